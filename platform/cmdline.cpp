// Windows command-line splitting, so script command lines mean the same on every platform.
#include "platform/cmdline.h"

namespace tarvo::platform {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

size_t SkipBlanks(std::string_view text, size_t pos) {
  while (pos < text.size() && IsBlank(text[pos]))
    ++pos;
  return pos;
}

// The program name knows no escapes: a quoted name may hold blanks, nothing else is special.
size_t ReadProgram(std::string_view text, size_t pos, std::string& out) {
  if (text[pos] == '"') {
    const size_t close = text.find('"', pos + 1);
    const size_t end = close == std::string_view::npos ? text.size() : close;
    out.assign(text.substr(pos + 1, end - pos - 1));
    return end == text.size() ? end : end + 1;
  }
  const size_t start = pos;
  while (pos < text.size() && !IsBlank(text[pos]))
    ++pos;
  out.assign(text.substr(start, pos - start));
  return pos;
}

// Reads one argument from [pos], which is not a blank; returns the position after it.
size_t ReadArgument(std::string_view text, size_t pos, std::string& out) {
  bool quoted = false;
  while (pos < text.size() && (quoted || !IsBlank(text[pos]))) {
    const char c = text[pos];
    if (c == '\\') {
      size_t slashes = 0;
      while (pos < text.size() && text[pos] == '\\') {
        ++slashes;
        ++pos;
      }
      if (pos < text.size() && text[pos] == '"') {
        out.append(slashes / 2, '\\');
        if (slashes % 2 == 1) {
          out += '"';
          ++pos;
        }
      } else {
        out.append(slashes, '\\');
      }
    } else if (c == '"') {
      if (quoted && pos + 1 < text.size() && text[pos + 1] == '"') {
        out += '"';
        pos += 2;
      } else {
        quoted = !quoted;
        ++pos;
      }
    } else {
      out += c;
      ++pos;
    }
  }
  return pos;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
  std::vector<std::string> args;
  size_t pos = SkipBlanks(commandLine, 0);
  if (pos == commandLine.size()) return args;
  pos = ReadProgram(commandLine, pos, args.emplace_back());
  for (pos = SkipBlanks(commandLine, pos); pos < commandLine.size();
       pos = SkipBlanks(commandLine, pos))
    pos = ReadArgument(commandLine, pos, args.emplace_back());
  return args;
}

}  // namespace tarvo::platform
