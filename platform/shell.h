// Asks the desktop to perform a verb ("open", "edit", ...) on a document, the way a file manager
// would.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvo::platform {

// The editor commands a user chose through the environment; empty when not set.
struct TShellEnvironment {
  std::string Visual;
  std::string Editor;
};

// Reads $VISUAL and $EDITOR.
TShellEnvironment ReadShellEnvironment();

// The program and arguments that perform [verb] on [file]: "edit" (any case) runs the user's
// editor ($VISUAL, else $EDITOR, each split at blanks) with the file and then [params] split
// at blanks; every other verb, the empty one included, hands the file to xdg-open, which
// takes no further arguments. Empty when [file] is empty.
std::vector<std::string> ShellVerbCommand(std::string_view verb, std::string_view file,
                                          std::string_view params, const TShellEnvironment& env);

// Starts the command of ShellVerbCommand without a shell and returns at once; the program is
// not waited for (a background thread reaps it) and every failure is ignored.
void ShellVerb(std::string_view verb, std::string_view file, std::string_view params = {});

}  // namespace tarvo::platform
