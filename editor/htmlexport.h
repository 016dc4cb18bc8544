// Turns script text into a complete HTML document coloured like the editor.
#pragma once

#include <string>
#include <string_view>

namespace tarvo::editor {

// The title an export uses when the text has no file name yet.
inline constexpr std::string_view kUntitledTitle = "Untitled";

// Returns a complete, well-formed HTML document that shows [text] (UTF-8) in a monospaced font
// with the highlighter's styles; [title] is written escaped into the document's title.
std::string exportHtml(std::string_view text, std::string_view title);

}  // namespace tarvo::editor
