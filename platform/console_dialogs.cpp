// Terminal dialogs: plain prompts on standard output, answers read line by line.
#include "platform/console_dialogs.h"

#include <unistd.h>

#include <optional>

#include "platform/dialog_results.h"
#include "platform/terminal.h"

namespace tarvo::platform {
namespace {

constexpr size_t kColorDigits = 6;

// One write call may take only part of the text, so the rest is sent in further rounds. An error
// or a count of zero ends the output silently; callers are not told.
void Write(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n <= 0) return;
    text.remove_prefix(static_cast<size_t>(n));
  }
}

// One line without its line end; nothing at the end of input or on a read error.
std::optional<std::string> ReadLine(int fd) {
  std::string line;
  char c = 0;
  ssize_t n = 0;
  // Reading byte by byte takes nothing beyond the line feed, so input typed ahead stays in the
  // descriptor for the next prompt.
  while ((n = read(fd, &c, 1)) == 1 && c != '\n')
    line += c;
  // Here n is 1 only when a line feed ended the loop. A bare Enter therefore gives an empty
  // string, while end of input gives nullopt, and callers treat the two differently. Text cut
  // short by the end of input still counts as a line.
  if (n != 1 && line.empty()) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::optional<std::string> Prompt(const TConsole& io, std::string_view prompt) {
  Write(io.Out, prompt);
  return ReadLine(io.In);
}

// True when a person can answer; otherwise reports on the error output what [subject] gives.
bool CanAsk(const TConsole& io, std::string_view subject, std::string_view outcome) {
  if (IsTerminal(io.In)) return true;
  std::string note = "No terminal to answer \"";
  note += subject;
  note += "\": ";
  note += outcome;
  note += '\n';
  Write(io.Err, note);
  return false;
}

// Changes ASCII letters only, whatever the locale; other bytes pass through.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<uint32_t> ParseColor(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != kColorDigits) return std::nullopt;
  uint32_t rgb = 0;
  for (char c : text) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    // Six digits of four bits fill 24 bits, so the shift loses nothing.
    rgb = rgb << 4 | static_cast<uint32_t>(digit);
  }
  // For "#FF8000" the arguments are 0xFF, 0xFF80 and 0xFF8000; the channel is the low byte of
  // each.
  return ColorFromRgb(rgb >> 16, rgb >> 8, rgb);
}

// No terminal, end of input and an empty line all come back as the same empty string.
std::string ReadFileName(const TConsole& io, std::string_view title) {
  if (!CanAsk(io, title, "cancelled")) return "";
  Write(io.Out, std::string(title) + "\n");
  return Prompt(io, "File name: ").value_or("");
}

}  // namespace

void ConsoleMessage(const TConsole& io, std::string_view text) {
  Write(io.Out, std::string(text) + "\n");
  if (IsTerminal(io.In)) Prompt(io, "[Enter] ");
}

int ConsoleAsk(const TConsole& io, std::string_view text) {
  if (!CanAsk(io, text, "answered No")) return kResultNo;
  Write(io.Out, std::string(text) + "\n");
  for (;;) {
    const std::optional<std::string> answer = Prompt(io, "[Y/n] ");
    // Leaving at end of input keeps the loop from asking forever; any unknown word asks again.
    if (!answer) return kResultCancel;
    const std::string word = Lower(*answer);
    if (word.empty() || word == "y" || word == "yes") return kResultYes;
    if (word == "n" || word == "no") return kResultNo;
  }
}

std::string ConsoleInput(const TConsole& io, std::string_view caption, std::string_view title) {
  if (!CanAsk(io, caption, "cancelled")) return "";
  Write(io.Out, std::string(caption) + "\n");
  return Prompt(io, std::string(title) + " ").value_or("");
}

bool ConsoleUserPass(const TConsole& io, std::string& username, std::string& password) {
  std::optional<std::string> user;
  std::optional<std::string> pass;
  if (CanAsk(io, "Enter your Username and Password", "cancelled")) {
    user = Prompt(io, username.empty() ? "Username: " : "Username [" + username + "]: ");
    if (user) {
      // Lives only to the end of this block, so echo is back on before the line feed below is
      // written.
      TEchoOff quiet(io.In);
      pass = Prompt(io, "Password: ");
    }
    Write(io.Out, "\n");  // the Enter after the password was not echoed
  }
  // The caller's strings change only from here on, once both reads are over, so a name without a
  // password is never kept.
  if (!user || !pass) {
    username.clear();
    password.clear();
    return false;
  }
  if (!user->empty()) username = *user;
  if (!pass->empty()) password = *pass;
  return true;
}

std::string ConsoleOpen(const TConsole& io, std::string_view title) {
  return ReadFileName(io, title);
}

std::string ConsoleSave(const TConsole& io, std::string_view title, std::string_view defaultExt) {
  // A cancelled prompt gives an empty name, which stays empty instead of turning into a bare
  // extension.
  return AddDefaultExtension(ReadFileName(io, title), defaultExt);
}

uint32_t ConsoleColor(const TConsole& io, std::string_view title) {
  if (!CanAsk(io, title, "cancelled")) return kColorWhite;
  Write(io.Out, std::string(title) + "\n");
  for (;;) {
    const std::optional<std::string> answer = Prompt(io, "Colour (RRGGBB): ");
    if (!answer || answer->empty()) return kColorWhite;
    if (const std::optional<uint32_t> color = ParseColor(*answer)) return *color;
  }
}

std::string AddDefaultExtension(std::string_view name, std::string_view defaultExt) {
  if (!defaultExt.empty() && defaultExt.front() == '.') defaultExt.remove_prefix(1);
  if (name.empty() || defaultExt.empty()) return std::string(name);
  // Only the part after the last slash is searched for a dot: "/tmp/v1.2/report" with ".txt"
  // becomes "/tmp/v1.2/report.txt". A dot anywhere in that part counts, so ".profile" stays as it
  // is.
  const size_t slash = name.find_last_of('/');
  const std::string_view file = slash == std::string_view::npos ? name : name.substr(slash + 1);
  if (file.find('.') != std::string_view::npos) return std::string(name);
  return std::string(name) + "." + std::string(defaultExt);
}

}  // namespace tarvo::platform
