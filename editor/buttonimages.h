// The 22 x 22 pictures of the window's actions, menus and tabs, drawn at start-up.
#pragma once

class QIcon;

namespace tarvo::editor {

// The picture with number [index]; numbers without a drawing give a blank picture.
QIcon buttonImage(int index);

}  // namespace tarvo::editor
