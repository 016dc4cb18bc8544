// The dialogs on a terminal, for runs without a desktop: texts are printed, answers read as lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvo::platform {

// The descriptors a terminal dialog talks through; the standard ones unless a test says else.
struct TConsole {
  int In = 0;
  int Out = 1;
  int Err = 2;
};

// Every dialog below asks only when [io].In is a terminal. Otherwise nobody can answer, so it
// gives its cancel result at once and says so on [io].Err; a run must never wait on a pipe or
// a closed input. The end of input at a terminal cancels as well.

// Prints [text]; at a terminal, waits for Enter.
void ConsoleMessage(const TConsole& io, std::string_view text);

// Asks [text] until the answer is y or n (any case, whole words allowed); an empty line is
// Yes, as Enter is in the window. Gives kResultYes, kResultNo, or kResultCancel at the end of
// input; kResultNo without a terminal.
int ConsoleAsk(const TConsole& io, std::string_view text);

// Shows [caption] and reads one line after the prompt [title]; empty when cancelled.
std::string ConsoleInput(const TConsole& io, std::string_view caption, std::string_view title);

// Reads a user name and a password (without echo), an empty line keeping the value held
// before. True when both were read; otherwise both become empty.
bool ConsoleUserPass(const TConsole& io, std::string& username, std::string& password);

// Reads a file name after [title]; empty when cancelled.
std::string ConsoleOpen(const TConsole& io, std::string_view title);

// As ConsoleOpen, adding [defaultExt] to a name without an extension.
std::string ConsoleSave(const TConsole& io, std::string_view title, std::string_view defaultExt);

// Reads a colour written as six hexadecimal digits RRGGBB (a leading # allowed) and gives its
// colour value; kColorWhite when cancelled.
uint32_t ConsoleColor(const TConsole& io, std::string_view title);

// [name] with [defaultExt] (with or without its dot) added when the file part of [name] has
// no extension; [name] unchanged when either is empty.
std::string AddDefaultExtension(std::string_view name, std::string_view defaultExt);

}  // namespace tarvo::platform
