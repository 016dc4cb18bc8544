// Token scanner, word lists and styles of the script highlighter.
#include "editor/scripttokens.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/executor/pshelpers.h"

namespace tarvo::editor {
namespace {

// Display data only: the list mixes language words with names of built-in routines and is not
// compared with the library. Sorted, upper case, for binary search.
constexpr std::array<std::string_view, 129> kKeywords = {"AND",
                                                         "APPLICATION",
                                                         "ARRAY",
                                                         "BACKSLASH",
                                                         "BASE64DECODE",
                                                         "BASE64ENCODE",
                                                         "BEGIN",
                                                         "BFDECRYPT",
                                                         "BFENCRYPT",
                                                         "BYTE",
                                                         "CARDINAL",
                                                         "CASE",
                                                         "CHANGEFILEEXT",
                                                         "CHAR",
                                                         "CLASS",
                                                         "CONST",
                                                         "DATETIMETOSTR",
                                                         "DATETOSTR",
                                                         "DEBUGLOG",
                                                         "DEBUGSAVE",
                                                         "DEBUGWRITE",
                                                         "DIRCOPY",
                                                         "DIRCREATE",
                                                         "DIRFORCE",
                                                         "DIRREMOVE",
                                                         "DIRSYNC",
                                                         "DLGASK",
                                                         "DLGCOLOR",
                                                         "DLGINPUT",
                                                         "DLGMESSAGE",
                                                         "DLGOPEN",
                                                         "DLGSAVE",
                                                         "DLGUSERPASS",
                                                         "DO",
                                                         "DOUBLE",
                                                         "ELSE",
                                                         "ELSEIF",
                                                         "END",
                                                         "EXIT",
                                                         "EXTRACTFILEDIR",
                                                         "EXTRACTFILEDRIVE",
                                                         "EXTRACTFILEEXT",
                                                         "EXTRACTFILENAME",
                                                         "EXTRACTFILEPATH",
                                                         "EXTRACTSHORTPATHNAME",
                                                         "FILECOPY",
                                                         "FILEDELETE",
                                                         "FILEEXEVERSION",
                                                         "FILEEXISTS",
                                                         "FILEEXISTSUTF8",
                                                         "FILELIST",
                                                         "FILELOG",
                                                         "FILERENAME",
                                                         "FLOAT",
                                                         "FOR",
                                                         "FUNCTION",
                                                         "IF",
                                                         "IMPLEMENTATION",
                                                         "INIREADINTEGER",
                                                         "INIREADLIST",
                                                         "INIREADSTRING",
                                                         "INIWRITEINTEGER",
                                                         "INIWRITELIST",
                                                         "INIWRITESTRING",
                                                         "INTEGER",
                                                         "INTERFACE",
                                                         "INTTOSTR",
                                                         "LISTAPPEND",
                                                         "LISTCREATE",
                                                         "LISTDELDUPLICATES",
                                                         "LISTREVERSE",
                                                         "LONG",
                                                         "LONGINT",
                                                         "LSTPARSE",
                                                         "MACRO",
                                                         "NETFTPGET",
                                                         "NETFTPPUT",
                                                         "NETGETIPS",
                                                         "NETHTTPGET",
                                                         "NETPING",
                                                         "NETSYNCTIME",
                                                         "NETTRACEROUTE",
                                                         "NOR",
                                                         "NOT",
                                                         "NOW",
                                                         "OR",
                                                         "PROCEDURE",
                                                         "PROGRAM",
                                                         "RANDOM",
                                                         "RANDOMIZE",
                                                         "REAL",
                                                         "RECORD",
                                                         "REPEAT",
                                                         "SELECT",
                                                         "SELF",
                                                         "SHELLOPEN",
                                                         "SHELLRUN",
                                                         "SHELLRUNWAIT",
                                                         "SHELLVERB",
                                                         "SHELLVERBPARAMS",
                                                         "SHORT",
                                                         "SHORTINT",
                                                         "SHOWMESSAGE",
                                                         "SLEEP",
                                                         "SNDMCISTRING",
                                                         "SNDPLAYSOUND",
                                                         "STRGETCOMPUTERNAME",
                                                         "STRGETTEMPPATH",
                                                         "STRGETUSERNAME",
                                                         "STRGETWINDOWSDIRECTORY",
                                                         "STRING",
                                                         "STRMAKETEMPFILE",
                                                         "STRPARSEURL",
                                                         "STRREPLACEALL",
                                                         "STRRETURNSYSTEMDIR",
                                                         "STRSTRIPCHAR",
                                                         "STRTOINT",
                                                         "STRURLDECODE",
                                                         "STRURLENCODE",
                                                         "SUBSTR",
                                                         "SYSWALLPAPER",
                                                         "THEN",
                                                         "TIMETOSTR",
                                                         "TSTRINGLIST",
                                                         "UNTIL",
                                                         "VAR",
                                                         "WHILE",
                                                         "WORD",
                                                         "WRITELN"};

// Searched after kKeywords, so a word put into both lists would show as a keyword. Entries must be
// upper case, because classifyWord looks words up in that form.
constexpr std::array<std::string_view, 36> kConstants = {"AL_BOTTOM",
                                                         "AL_CLIENT",
                                                         "AL_LEFT",
                                                         "AL_NONE",
                                                         "AL_RIGHT",
                                                         "AL_TOP",
                                                         "BS_DIALOG",
                                                         "BS_NONE",
                                                         "BS_SINGLE",
                                                         "BS_SIZEABLE",
                                                         "BS_SIZETOOLWIN",
                                                         "BS_TOOLWINDOW",
                                                         "CTBUTTON",
                                                         "CTEDIT",
                                                         "CTIMAGE",
                                                         "CTLABEL",
                                                         "HKEY_CLASSES_ROOT",
                                                         "HKEY_CURRENT_CONFIG",
                                                         "HKEY_CURRENT_USER",
                                                         "HKEY_LOCAL_MACHINE",
                                                         "HKEY_USERS",
                                                         "IR_DRAFT",
                                                         "IR_KERNEL",
                                                         "IR_LINEAR",
                                                         "IR_NEAREST",
                                                         "SCR_FILENAME",
                                                         "SCR_PATH",
                                                         "WP_CENTER",
                                                         "WP_FILL",
                                                         "WP_FIT",
                                                         "WP_STRETCH",
                                                         "WP_TILE",
                                                         "WT_HIDE",
                                                         "WT_MAX",
                                                         "WT_MIN",
                                                         "WT_SHOWNORMAL"};

// Every object word is also a constant, and constants win, so these never show as objects; the
// list stays so that a word added here alone gets the object style.
constexpr std::array<std::string_view, 9> kObjects = {"WP_CENTER",  "WP_FILL", "WP_FIT",
                                                      "WP_STRETCH", "WP_TILE", "WT_HIDE",
                                                      "WT_MAX",     "WT_MIN",  "WT_SHOWNORMAL"};

// A binary search in an unsorted list misses words without any sign, so the order is checked while
// compiling. The order is by character code: digits come before letters, "_" after the capitals,
// and a word before its longer forms, as with FILEEXISTS and FILEEXISTSUTF8.
static_assert(std::is_sorted(kKeywords.begin(), kKeywords.end()));
// This also catches a size that is too large for the list: the unfilled entries are empty views,
// which sort before the last word and break the order.
static_assert(std::is_sorted(kConstants.begin(), kConstants.end()));
static_assert(std::is_sorted(kObjects.begin(), kObjects.end()));

// Indexed by TokenKind.
constexpr std::array<TokenStyle, kTokenKindCount> kStyles = {{
    {"space", 0x000000, true, false, false},
    {"number", 0x000000, true, false, false},
    {"comment", 0x008000, false, false, false},
    {"identifier", 0x000000, false, false, false},
    {"keyword", 0x000080, false, false, false},
    {"constant", 0x800000, false, true, true},
    {"object", 0x800080, false, false, false},
    {"preprocessor", 0x408080, false, true, false},
    {"string", 0x0000FF, false, false, false},
    {"symbol", 0x808040, false, false, false},
}};

// Works for lists of different lengths, as the length is part of the array's type. [upper] must
// already be in upper case and [list] sorted.
template <std::size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view upper) {
  return std::binary_search(list.begin(), list.end(), upper);
}

// Compares with the ASCII range directly, so the result does not depend on the locale and bytes
// above 0x7F are accepted as input.
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
// Either byte ends a line, so CR LF, CR and LF texts all stop a string or line comment at the
// right place.
bool isLineBreak(char c) {
  return c == '\r' || c == '\n';
}
// Control characters count as space so that they never take a colour.
bool isSpace(char c) {
  // The cast matters where char is signed: the bytes of a multi-byte character would be negative
  // there and so count as space.
  return static_cast<unsigned char>(c) <= ' ';
}

// Walks the text once; adjacent space or symbol bytes are merged into one token so that a
// multi-byte character is never cut by the export's markup.
class Scanner {
 public:
  // Keeps a view of the text and a reference to the callback, not copies, so both must outlive the
  // scanner. scanTokens runs it within a single expression, which ensures that.
  Scanner(std::string_view text, const std::function<void(const Token&)>& onToken)
      : text_(text), onToken_(onToken) {}

  // First finishes a comment left open by the text before, then scans token by token. The state
  // returned is the one to pass in with the text that follows. A scanner is good for one run, as
  // its position is not reset.
  LexState run(LexState state) {
    state = finishOpen(state);
    while (pos_ < text_.size())
      state = scanOne();
    // The last token is still held back in pending_ at this point and would otherwise be lost.
    flush();
    return state;
  }

 private:
  // Reads a NUL past the end, so that looking one or two characters ahead needs no length check.
  // NUL matches none of the characters that callers compare with.
  char at(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }

  // Takes the next [length] bytes as [kind] and moves the position past them. The token is held in
  // pending_, not reported at once, so that a following one of the same kind can join it: three
  // blanks arrive as one Space token of length 3.
  void emit(TokenKind kind, std::size_t length) {
    bool mergeable = kind == TokenKind::Space || kind == TokenKind::Symbol;
    // Only space and symbol tokens grow. Two comments side by side, as in "{a}{b}", stay two
    // tokens.
    if (pending_.length != 0 && !(mergeable && pending_.kind == kind)) flush();
    // The start has to be taken before pos_ moves on below; later pieces that join the token
    // change its length only.
    if (pending_.length == 0) pending_ = {pos_, 0, kind};
    pending_.length += length;
    pos_ += length;
  }

  void flush() {
    if (pending_.length != 0) onToken_(pending_);
    // A length of 0 stands for "nothing pending", so an empty token is never reported and a second
    // flush does nothing.
    pending_.length = 0;
  }

  // Emits the comment that starts at the current position and returns the state after it:
  // [state] when [closer] is missing from the rest of the text, Code otherwise.
  LexState comment(std::string_view closer, TokenKind kind, LexState state) {
    // The search starts at pos_, which is the opening bracket for a new comment and the start of
    // the text for one carried over. For "{a}b" it finds 2, and the token is 2 + 1 - 0 = 3 bytes
    // long.
    std::size_t end = text_.find(closer, pos_);
    if (end == std::string_view::npos) {
      // Without a closer the rest of the text belongs to the comment. For an empty text this emits
      // a length of 0, which reports nothing and still hands the open state on.
      emit(kind, text_.size() - pos_);
      return state;
    }
    emit(kind, end + closer.size() - pos_);
    return LexState::Code;
  }

  // Continues what the previous text left open. Each state has to look for its own closer: a "}"
  // does not end a comment opened with "(*", nor the other way round. The kind is taken from the
  // state because the opening characters are not in this text.
  LexState finishOpen(LexState state) {
    switch (state) {
      case LexState::Code:
        return state;
      case LexState::BraceComment:
        return comment("}", TokenKind::Comment, state);
      case LexState::Directive:
        return comment("}", TokenKind::Preprocessor, state);
      case LexState::ParenComment:
        return comment("*)", TokenKind::Comment, state);
    }
    return state;
  }

  // Returns the position after the run of bytes that [member] accepts, or [from] itself when the
  // first one is refused.
  std::size_t runOf(std::size_t from, bool (*member)(char)) const {
    std::size_t end = from;
    while (end < text_.size() && member(text_[end]))
      ++end;
    return end;
  }

  // Called only when the current byte is a word character, so the word has at least one byte and
  // the scan moves forward.
  void word() {
    std::size_t end = runOf(pos_, isWordChar);
    std::string_view w = text_.substr(pos_, end - pos_);
    // The view points into the scanned text, so it stays valid while the word is classified, and
    // its size is the length in the text.
    emit(classifyWord(w), w.size());
  }

  // Letters are taken along with the digits, so "1e5" and "12abc" are one number each.
  void number() {
    std::size_t end = runOf(pos_, isWordChar);
    // The point belongs to the number only when a digit follows: "3.14" is one token, while in
    // "1..5" the number ends after "1" and the two points become a symbol. That keeps ranges
    // readable.
    if (at(end) == '.' && isDigit(at(end + 1))) end = runOf(end + 1, isWordChar);
    emit(TokenKind::Number, end - pos_);
  }

  // A string ends at its closing quote or, unterminated, at the line end.
  void string() {
    // Starts after the opening quote, which would otherwise be taken for the closing one. A
    // doubled quote needs no special case: 'it''s' becomes two strings side by side, both in the
    // same style.
    std::size_t end = pos_ + 1;
    while (end < text_.size() && text_[end] != '\'' && !isLineBreak(text_[end]))
      ++end;
    // The closing quote is part of the token, but a line break is not and is scanned next as
    // space. No state is carried over, so an unterminated string never colours the next line.
    if (at(end) == '\'') ++end;
    emit(TokenKind::String, end - pos_);
  }

  // Stops before the line break, so the comment needs no open state and scanning goes on in Code.
  void lineComment() {
    std::size_t end = pos_;
    while (end < text_.size() && !isLineBreak(text_[end]))
      ++end;
    emit(TokenKind::Comment, end - pos_);
  }

  // Scans one token at the current position, which must lie inside the text, and returns the state
  // after it. Every branch takes at least one byte; without that the loop in run would not end.
  LexState scanOne() {
    char c = text_[pos_];
    char next = at(pos_ + 1);
    if (c == '{') {
      // "{$" opens a directive, which gets its own state as well as its own kind, so that its
      // colour carries on when the closing bracket is in a later text.
      bool directive = next == '$';
      return comment("}", directive ? TokenKind::Preprocessor : TokenKind::Comment,
                     directive ? LexState::Directive : LexState::BraceComment);
    }
    // The comment openers are tested before the final symbol branch, which would otherwise take
    // "(" and "/" as plain symbols. A "(" without "*" after it falls through to that branch.
    if (c == '(' && next == '*') return comment("*)", TokenKind::Comment, LexState::ParenComment);
    if (c == '/' && next == '/')
      lineComment();
    else if (c == '\'')
      string();
    else if (isDigit(c))
      number();
    else if (isWordChar(c))
      word();
    else if (isSpace(c))
      emit(TokenKind::Space, 1);
    else
      emit(TokenKind::Symbol, 1);
    // Only the bracketed comments above can stay open at the end of a text; the other tokens end
    // within it.
    return LexState::Code;
  }

  std::string_view text_;
  // Called from flush only, in the order of the text. The tokens touch each other and together
  // cover every byte, so a caller can colour the text by their lengths alone.
  const std::function<void(const Token&)>& onToken_;
  // Always the first byte not yet given to a token; emit is the only method that moves it.
  std::size_t pos_ = 0;
  // The token being built. It ends where pos_ stands, which is why a mergeable piece can join it
  // by adding its length.
  Token pending_{0, 0, TokenKind::Space};
};

}  // namespace

// The kind's numeric value is the index into kStyles, so a new kind needs its entry at the same
// place in that table. A value outside the table throws std::out_of_range instead of reading past
// it.
const TokenStyle& tokenStyle(TokenKind kind) {
  return kStyles.at(static_cast<std::size_t>(kind));
}

// ASCII letters, digits and the underscore. Bytes of multi-byte characters are refused and scanned
// as symbols, where neighbouring ones merge: the two UTF-8 bytes of an accented letter stay in one
// token.
bool isWordChar(char c) {
  return isDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

TokenKind classifyWord(std::string_view word) {
  // The lists hold upper case only, so the word is converted first; "begin" and "Begin" both find
  // BEGIN. The copy must live as long as the lookups, since they take a view of it.
  std::string upper = executor::FastUppercase(word);
  if (contains(kKeywords, upper)) return TokenKind::Keyword;
  // The order of the tests settles words that are in several lists: WP_FILL is in both kConstants
  // and kObjects and comes out as a constant.
  if (contains(kConstants, upper)) return TokenKind::Constant;
  if (contains(kObjects, upper)) return TokenKind::Object;
  return TokenKind::Identifier;
}

// To scan a text in pieces, pass LexState::Code with the first one and then each returned state
// with the next: "{ a" returns BraceComment, and "b } c" scanned with it starts with the comment
// "b }". Token positions count from the start of the given piece.
LexState scanTokens(std::string_view text, LexState state,
                    const std::function<void(const Token&)>& onToken) {
  return Scanner(text, onToken).run(state);
}

}  // namespace tarvo::editor
