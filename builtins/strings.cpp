// Text routines of build scripts: cutting, case-blind replacing and stripping.
#include "builtins/strings.h"

#include <algorithm>

#include "builtins/textparams.h"
#include "engine/executor/pshelpers.h"

namespace tarvo::builtins {

namespace {

// Characters 0 to 32 are the blanks SubStr trims.
bool IsBlank(char c) {
  // The cast matters where char is signed: the byte 0xC3, which begins many accented letters in
  // UTF-8, would be -61 and count as a blank.
  return static_cast<unsigned char>(c) <= ' ';
}

bool SubStrCall(executor::TPSExec&, void*, std::span<const executor::TPSValueRef> params,
                executor::TPSValueRef result) {
  WriteResultText(result,
                  SubStr(TextParam(params, 0), executor::ReadInt32(params[1].Data, params[1].Type),
                         executor::ReadInt32(params[2].Data, params[2].Type)));
  return true;
}

bool ReplaceAllCall(executor::TPSExec&, void*, std::span<const executor::TPSValueRef> params,
                    executor::TPSValueRef result) {
  WriteResultText(result,
                  ReplaceAllText(TextParam(params, 0), TextParam(params, 1), TextParam(params, 2)));
  return true;
}

bool StripCharCall(executor::TPSExec&, void*, std::span<const executor::TPSValueRef> params,
                   executor::TPSValueRef result) {
  // The character parameter is read as a number and narrowed to one byte, so 45 becomes '-'.
  // StripChar compares bytes.
  const auto ch = static_cast<char>(executor::ReadUInt32(params[1].Data, params[1].Type));
  WriteResultText(result, StripChar(TextParam(params, 0), ch));
  return true;
}

// The functions read parameters by index, so the order in a declaration is part of the contract
// with its function.
constexpr TBuiltinRoutine kRoutines[] = {
    {"SubStr",
     "Function SubStr(Const Source: String; Const StartPos : Integer; Const EndPos : Integer) : "
     "String;",
     SubStrCall,
     "The characters of Source from position StartPos to EndPos, both included (positions count "
     "from 1), with blanks and control characters removed from both ends of the result. Empty when "
     "EndPos is before StartPos. Keep the positions inside the text: SubStr('  Hello World ', 1, "
     "8) is 'Hello'."},
    {"strReplaceAll", "function strReplaceAll(const S, OldPattern, NewPattern: string): string;",
     ReplaceAllCall,
     "S with every occurrence of OldPattern replaced by NewPattern, found without regard to case; "
     "the rest of S keeps its case and the inserted text is not searched again. An empty "
     "OldPattern leaves S as it is: strReplaceAll('C:\\Build\\build\\x', 'c:\\build', 'D:\\Out') "
     "is 'D:\\Out\\build\\x'."},
    {"strStripChar", "function strStripChar(text: string; ch: char): string;", StripCharCall,
     "The text with every character equal to ch removed (exact comparison); strStripChar('a-b-c', "
     "'-') is 'abc'."},
};

}  // namespace

std::span<const TBuiltinRoutine> StringRoutines() {
  return kRoutines;
}

// Clips the range, cuts it as a view and shrinks the view, copying just once at the end.
// SubStr("ab cd", 0, 3) gives first 1 and last 3, cuts "ab " and returns "ab".
std::string SubStr(std::string_view source, int startPos, int endPos) {
  // Clipping keeps positions outside the text from reading past it.
  const long long first = std::max(1, startPos);
  // The wider type keeps the length calculation below from overflowing, even when endPos is the
  // largest int.
  const long long last = std::min<long long>(endPos, static_cast<long long>(source.size()));
  // This also covers an empty source, where last is at most 0, and a start beyond the end. After
  // it, first - 1 is a valid index for substr.
  if (last < first) return {};
  std::string_view part =
      source.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
  // The empty check must come first, since front() needs a character. A part made of blanks alone
  // is used up here, and the second loop then does nothing.
  while (!part.empty() && IsBlank(part.front()))
    part.remove_prefix(1);
  while (!part.empty() && IsBlank(part.back()))
    part.remove_suffix(1);
  return std::string(part);
}

// Matches are looked up in upper-cased copies but the pieces are cut from s, so the offsets must
// agree: this relies on FastUppercase keeping the text's length.
std::string ReplaceAllText(std::string_view s, std::string_view oldPattern,
                           std::string_view newPattern) {
  // An empty pattern would match at done without moving it forward, and the loop below would never
  // end.
  if (oldPattern.empty()) return std::string(s);
  const std::string search = executor::FastUppercase(s);
  const std::string pattern = executor::FastUppercase(oldPattern);
  std::string out;
  size_t done = 0;
  // With s "aXbxc", pattern "x" and replacement "--", matches lie at 1 and 3, done becomes 2 and
  // then 4, and the result is "a--b--c".
  for (size_t at = search.find(pattern); at != std::string::npos; at = search.find(pattern, done)) {
    out.append(s.substr(done, at - done));
    out.append(newPattern);
    done = at + pattern.size();
  }
  // Adds what follows the last match, or the whole of s when there was none. If the last match
  // ends the text, done equals the size and substr gives an empty piece.
  out.append(s.substr(done));
  return out;
}

std::string StripChar(std::string_view text, char ch) {
  std::string out(text);
  // remove moves the kept characters to the front and returns their new end; without erase the
  // string would keep its old length with leftovers behind them.
  out.erase(std::remove(out.begin(), out.end(), ch), out.end());
  return out;
}

}  // namespace tarvo::builtins
