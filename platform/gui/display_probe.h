// Finds, before Qt starts, the windowing platforms on which a dialog can really reach a person;
// Qt ends the whole process when none of the platforms it tries can be opened.
#pragma once

#include <string>
#include <string_view>

namespace tarvo::platform {

// Whether a window system of the given kind answers now.
using TDisplayCheck = bool (*)(std::string_view platform);

// The platform list [requested] (Qt's "name;name" form, empty for the default "xcb;wayland")
// reduced to entries that can show a window: xcb and wayland entries only when [reachable]
// says so, offscreen and minimal never (their dialogs would wait unseen), others as given.
// Empty when nothing is left.
std::string ReachablePlatforms(std::string_view requested, TDisplayCheck reachable);

// Connects to the X server named by $DISPLAY ("xcb") or the Wayland compositor named by
// $WAYLAND_DISPLAY ("wayland..."), through the client libraries Qt's own plugins use; false
// for other names, on failure, or when no answer comes within a few seconds.
bool DisplayAnswers(std::string_view platform);

}  // namespace tarvo::platform
