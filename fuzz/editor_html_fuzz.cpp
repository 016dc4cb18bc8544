// Feeds arbitrary text to the script highlighter's scanner and the HTML export: the tokens must
// cover the text exactly, and the exported page must give back the text once markup is removed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "editor/htmlexport.h"
#include "editor/scripttokens.h"

namespace {

using namespace tarvo::editor;

void checkCoverage(std::string_view text) {
  std::size_t next = 0;
  scanTokens(text, LexState::Code, [&](const Token& t) {
    if (t.start != next || t.length == 0) std::abort();
    next = t.start + t.length;
  });
  if (next != text.size()) std::abort();
}

std::string normaliseBreaks(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r')
      out += text[i];
    else if (i + 1 == text.size() || text[i + 1] != '\n')
      out += '\n';
  }
  return out;
}

// The text inside <pre> with tags dropped and the four entities the export writes decoded.
std::string plainBody(std::string_view html) {
  std::size_t from = html.find("<pre>") + 5;
  std::size_t to = html.rfind("</pre>");
  std::string out;
  for (std::size_t i = from; i < to; ++i) {
    if (html[i] == '<') {
      i = html.find('>', i);
      continue;
    }
    if (html[i] != '&') {
      out += html[i];
      continue;
    }
    std::size_t semi = html.find(';', i);
    std::string_view entity = html.substr(i, semi - i + 1);
    out += entity == "&amp;" ? '&' : entity == "&lt;" ? '<' : entity == "&gt;" ? '>' : '"';
    i = semi;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  checkCoverage(text);
  std::string html = exportHtml(text, "fuzz");
  if (plainBody(html) != normaliseBreaks(text)) std::abort();
  return 0;
}
