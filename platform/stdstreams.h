// The process's standard input, output and error, written and read directly (not through the
// C library's buffers), so that programs the process starts continue where it left off.
#pragma once
#include <string>
#include <string_view>

namespace tarvo::platform {

// Opens the null device for each of the three standard streams that is closed, so that no
// file the process opens later takes its number and receives what was meant for the stream.
void GuardStandardStreams();

// Writes all of [text] to standard output or standard error. Returns 0, or the error number
// of a write that failed.
int WriteStandardOutput(std::string_view text);
int WriteStandardError(std::string_view text);

// Reads the next line of standard input into [line], without its LF or CR LF. False, with
// [line] empty, at the end of input (a read error counts as the end); a last line without a
// line end is still a line. Reads no byte past the line, so what follows stays for the next
// reader.
bool ReadStandardInputLine(std::string& line);

// Reads standard input to its end.
std::string ReadStandardInputAll();

}  // namespace tarvo::platform
