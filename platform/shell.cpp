// Document verbs on Linux: xdg-open for the desktop's associations, the user's editor for "edit".
#include "platform/shell.h"

#include <algorithm>
#include <cstdlib>

#include "platform/process.h"

namespace tarvo::platform {
namespace {

// Turns a verb on a document into an argument vector and starts it detached. ShellVerb reads the
// environment afresh on each call and passes it to ShellVerbCommand, which reads no variables
// itself, so its result depends on its arguments alone. An edit without an editor set falls back
// to the desktop opener.
constexpr const char* kDesktopOpener = "xdg-open";

void AppendWords(std::vector<std::string>& out, std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t start = text.find_first_not_of(" \t", pos);
    if (start == std::string_view::npos) break;
    // The last word has no blank after it, so find_first_of gives npos and min turns that into the
    // text's end. Quotes have no meaning here: "vim -c 'a b'" becomes four words.
    const size_t end = std::min(text.find_first_of(" \t", start), text.size());
    out.emplace_back(text.substr(start, end - start));
    pos = end;
  }
}

bool IsEditVerb(std::string_view verb) {
  constexpr std::string_view kEdit = "edit";
  if (verb.size() != kEdit.size()) return false;
  for (size_t i = 0; i < verb.size(); ++i) {
    const char c = verb[i];
    const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (lower != kEdit[i]) return false;
  }
  return true;
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

TShellEnvironment ReadShellEnvironment() {
  return {Variable("VISUAL"), Variable("EDITOR")};
}

std::vector<std::string> ShellVerbCommand(std::string_view verb, std::string_view file,
                                          std::string_view params, const TShellEnvironment& env) {
  std::vector<std::string> argv;
  if (file.empty()) return argv;
  if (IsEditVerb(verb)) AppendWords(argv, env.Visual.empty() ? env.Editor : env.Visual);
  if (argv.empty()) {
    // xdg-open takes exactly one argument, so parameters cannot travel with it.
    argv = {kDesktopOpener, std::string(file)};
    return argv;
  }
  // Added whole, so a file name with blanks stays one argument; only the editor command and params
  // are split.
  argv.emplace_back(file);
  AppendWords(argv, params);
  return argv;
}

void ShellVerb(std::string_view verb, std::string_view file, std::string_view params) {
  StartDetached(ShellVerbCommand(verb, file, params, ReadShellEnvironment()));
}

}  // namespace tarvo::platform
