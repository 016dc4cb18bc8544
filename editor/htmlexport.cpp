// HTML export of highlighted script text.
#include "editor/htmlexport.h"

#include <fmt/format.h>

#include "editor/scripttokens.h"

namespace tarvo::editor {
namespace {

// The page keeps the editor's look: window background, black Courier New text, 13 pixels.
constexpr std::string_view kPageStyle =
    "body { background-color: #FFFFFF; margin: 0; }\n"
    "pre { color: #000000; font-family: 'Courier New', monospace; font-size: 13px; "
    "margin: 8px; }\n";

// CSS class names are the style names, which are plain lower-case words.
std::string styleRules() {
  std::string css;
  for (int k = 0; k < kTokenKindCount; ++k) {
    const TokenStyle& ts = tokenStyle(static_cast<TokenKind>(k));
    if (ts.usesDefault) continue;
    css += fmt::format(".{} {{ color: #{:06X};", ts.name, ts.rgb);
    if (ts.bold) css += " font-weight: bold;";
    if (ts.italic) css += " font-style: italic;";
    css += " }\n";
  }
  return css;
}

// Escapes markup characters; every line break (CR LF, CR or LF) becomes one LF. The scanner
// never splits a CR LF pair between two tokens.
void appendEscaped(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\r':
        if (i + 1 == text.size() || text[i + 1] != '\n') out += '\n';
        break;
      default:
        out += c;
    }
  }
}

std::string highlightedBody(std::string_view text) {
  std::string body;
  body.reserve(text.size() * 2);
  scanTokens(text, LexState::Code, [&](const Token& t) {
    std::string_view piece = text.substr(t.start, t.length);
    const TokenStyle& ts = tokenStyle(t.kind);
    if (ts.usesDefault) {
      appendEscaped(body, piece);
      return;
    }
    body += fmt::format("<span class=\"{}\">", ts.name);
    appendEscaped(body, piece);
    body += "</span>";
  });
  return body;
}

}  // namespace

std::string exportHtml(std::string_view text, std::string_view title) {
  std::string escapedTitle;
  appendEscaped(escapedTitle, title);
  return fmt::format(
      "<!DOCTYPE html>\n"
      "<html>\n"
      "<head>\n"
      "<meta charset=\"utf-8\">\n"
      "<title>{}</title>\n"
      "<style>\n{}{}</style>\n"
      "</head>\n"
      "<body>\n"
      "<pre>{}</pre>\n"
      "</body>\n"
      "</html>\n",
      escapedTitle, kPageStyle, styleRules(), highlightedBody(text));
}

}  // namespace tarvo::editor
