// The per-user folders (desktop, documents, configuration and the like) by their shell-folder
// names, read from the XDG base and user directories.
#pragma once
#include <string>
#include <string_view>

namespace tarvo::platform {

// The folder stored for the shell-folder name [name] (any case: "Desktop", "Personal",
// "My Music", "AppData", ...), without a trailing delimiter; empty for a name without one.
std::string UserFolder(std::string_view name);

}  // namespace tarvo::platform
