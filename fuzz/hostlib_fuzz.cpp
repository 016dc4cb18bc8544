// Runs scripts made from the input against the whole host library: string lists with script
// event handlers that free, change and refill lists while the list is in the middle of a
// change, streams, bit sets, collections, Free and use after Free, the list routines, and the
// file, folder, INI and debug routines on a scratch folder. Every statement is well typed, so
// the input decides what runs rather than whether it compiles; each one sits in its own try
// block, so a failing statement does not end the script. Runs end within an instruction
// budget and a limit on script memory.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/executor/debugexec.h"
#include "engine/executor/scriptmemory.h"
#include "host/runtime.h"
#include "platform/machine.h"

namespace {

constexpr int kInstructionBudget = 200000;
constexpr uint64_t kScriptMemoryLimit = uint64_t{256} << 20;
constexpr size_t kMaxStatements = 48;
int steps;

// Reads choices from the input; an exhausted input keeps choosing 0.
class TChooser {
 public:
  TChooser(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool More() const { return at_ < size_; }
  size_t Pick(size_t n) { return at_ < size_ ? data_[at_++] % n : 0; }
  template <size_t N>
  std::string_view From(const std::string_view (&options)[N]) {
    return options[Pick(N)];
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

constexpr std::string_view kLists[] = {"L1", "L2"};
// In a handler, also the list that fired the event.
constexpr std::string_view kHandlerLists[] = {"L1", "L2", "TStringList(Sender)"};
bool inHandler = false;
constexpr std::string_view kStreams[] = {"S1", "S2"};
constexpr std::string_view kTexts[] = {
    "''",
    "'a'",
    "'B'",
    "'a'#13#10'b'#10'a'",
    "'x=1'#13#10'y=2'",
    "'[s]'#10'k=v'",
    "'c,a,b'",
    "StringOfChar('z', 300)",
    "#0'q'",
    "';'",
};
constexpr std::string_view kNumbers[] = {"-1", "0", "1", "2", "3", "100"};
// Names in the scratch folder only (or no name at all).
constexpr std::string_view kFiles[] = {"f1.txt", "f2.ini", "d/f3.txt", "d", "d2", "", "d\\f4.ini"};
// The scratch folder, made once; the fuzzer's own paths (corpus, artifacts) stay relative to
// the folder it started in.
std::string scratch;
constexpr std::string_view kHandlers[] = {"@H1", "@H2", "nil"};
constexpr std::string_view kBools[] = {"True", "False"};

// Statement templates: {L} list, {V} list variable (for a var parameter), {S} stream, {T} text, {N}
// number, {F} file, {H} handler, {B} Boolean, {D} the scratch folder.
constexpr std::string_view kStatements[] = {
    "{L}.Free;",
    "{L}.Add({T});",
    "{L}.Insert({N}, {T});",
    "{L}.Delete({N});",
    "{L}.Clear;",
    "{L}.Sort;",
    "{L}.Sorted := {B};",
    "{L}.Duplicates := dupError;",
    "{L}.Duplicates := dupAccept;",
    "{L}.Text := {T};",
    "{L}.CommaText := {T};",
    "{L}.Exchange({N}, {N});",
    "{L}.Strings[{N}] := {T};",
    "{L}.Objects[{N}] := {L};",
    "{L}.AddObject({T}, {S});",
    "{L}.OnChange := {H};",
    "{L}.OnChanging := {H};",
    "{L}.Assign({L});",
    "{L}.AddStrings({L});",
    "{L}.BeginUpdate;",
    "{L}.EndUpdate;",
    "{L}.SaveToFile({F});",
    "{L}.LoadFromFile({F});",
    "{L}.SaveToStream({S});",
    "{L}.LoadFromStream({S});",
    "N := {L}.IndexOf({T});",
    "T := {L}.Values[{T}];",
    "listReverse({V});",
    "listDelDuplicates({V});",
    "listCopy({V}, {V});",
    "listAppend({V}, {V});",
    "lstParse({V}, {T}, ',');",
    "{S}.Free;",
    "{S}.Write({T}, {N});",
    "{S}.Position := {N};",
    "{S}.Size := {N};",
    "{S}.SaveToFile({F});",
    "{S}.LoadFromFile({F});",
    "N := {S}.CopyFrom({S}, {N});",
    "B.Size := {N};",
    "B.Bits[{N}] := {B};",
    "N := B.OpenBit;",
    "It := C.Add;",
    "It.Free;",
    "C.Clear;",
    "It.Index := {N};",
    "fileCopy({F}, {F}, {B});",
    "fileRename({F}, {F});",
    "fileDelete({F});",
    "fileLog({F}, {T});",
    "fileList({D}, '*', {V}, {B});",
    "dirCreate({F});",
    "dirForce({D} + '/d/e');",
    "dirRemove({F});",
    "dirCopy({F}, {F});",
    "dirSync({F}, {F});",
    "dirMaster({F}, {F});",
    "iniWriteString({F}, 's', {T}, {T});",
    "T := iniReadString({F}, 's', {T}, 'none');",
    "iniWriteList({F}, 's', {V});",
    "iniReadList({F}, 's', '', {V});",
    "debugWrite({T});",
    "debugSave({F});",
    "Free{W};",
    "New{W};",
};

std::string Fill(std::string_view pattern, TChooser& in) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '{' || i + 2 >= pattern.size() || pattern[i + 2] != '}') {
      out += pattern[i];
      continue;
    }
    switch (pattern[i + 1]) {
      case 'L':
        out += inHandler ? in.From(kHandlerLists) : in.From(kLists);
        break;
      case 'V':
        out += in.From(kLists);
        break;
      case 'S':
        out += in.From(kStreams);
        break;
      case 'T':
        out += in.From(kTexts);
        break;
      case 'N':
        out += in.From(kNumbers);
        break;
      case 'F': {
        const std::string_view name = in.From(kFiles);
        out += name.empty() ? std::string("''") : "'" + scratch + "/" + std::string(name) + "'";
        break;
      }
      case 'D':
        out += "'" + scratch + "'";
        break;
      case 'H':
        out += in.From(kHandlers);
        break;
      case 'B':
        out += in.From(kBools);
        break;
      case 'W':
        out += std::to_string(in.Pick(4));
        break;
    }
    i += 2;
  }
  return out;
}

std::string Statements(TChooser& in, size_t count) {
  std::string out;
  for (size_t i = 0; i < count && in.More(); ++i)
    out += "  try " + Fill(kStatements[in.Pick(std::size(kStatements))], in) + " except end;\n";
  return out;
}

// The script: two handlers made of a few statements each (a depth count keeps them from
// nesting without end), then the main statements. Every object a statement makes replaces
// one it frees first, and the end frees everything left, so nothing outlives the run.
std::string MakeScript(TChooser& in) {
  inHandler = true;
  std::string h1 = Statements(in, 1 + in.Pick(3));
  std::string h2 = Statements(in, 1 + in.Pick(3));
  inHandler = false;
  std::string body = Statements(in, kMaxStatements);
  return "var L1, L2: TStringList; S1, S2: TMemoryStream; B: TBits; C: TCollection;\n"
         "  It: TCollectionItem; Depth, N: Integer; T: String;\n"
         "procedure Free0; begin try L1.Free; except end; end;\n"
         "procedure Free1; begin try L2.Free; except end; end;\n"
         "procedure Free2; begin try S1.Free; except end; end;\n"
         "procedure Free3; begin try S2.Free; except end; end;\n"
         "procedure New0; begin Free0; L1 := TStringList.Create; end;\n"
         "procedure New1; begin Free1; L2 := TStringList.Create; end;\n"
         "procedure New2; begin Free2; S1 := TMemoryStream.Create; end;\n"
         "procedure New3; begin Free3; S2 := TMemoryStream.Create; end;\n"
         "procedure H2(Sender: TObject); forward;\n"
         "procedure H1(Sender: TObject);\nbegin\n  Depth := Depth + 1;\n  if Depth < 4 then\n"
         "  begin\n" +
         h1 +
         "  end;\n  Depth := Depth - 1;\nend;\n"
         "procedure H2(Sender: TObject);\nbegin\n  Depth := Depth + 1;\n  if Depth < 4 then\n"
         "  begin\n" +
         h2 +
         "  end;\n  Depth := Depth - 1;\nend;\n"
         "begin\n  New0; New1; New2; New3;\n  B := TBits.Create;\n  C := TCollection.Create;\n" +
         body +
         "  Free0; Free1; Free2; Free3;\n  try B.Free; except end;\n"
         "  try C.Free; except end;\nend.\n";
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t at; (at = text.find('\n', start)) != std::string::npos; start = at + 1)
    lines.push_back(text.substr(start, at - start));
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The file routines work in a folder of their own, never in the one the fuzzer started in.
  const std::filesystem::path folder =
      std::filesystem::path(tarvo::platform::TempFolder()) /
      ("tarvo-hostlib-fuzz-" + std::to_string(std::random_device()()));
  if (!std::filesystem::create_directory(folder)) std::abort();
  scratch = folder.string();
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
  });
  tarvo::executor::SetScriptMemoryLimit(kScriptMemoryLimit);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarvo;
  TChooser in(data, size);
  const std::string script = MakeScript(in);
  if (std::getenv("TARVO_FUZZ_PRINT") != nullptr) std::fputs(script.c_str(), stderr);
  // One host for every run, as the editor keeps one: each run compiles afresh.
  static host::TfrmRuntime host;
  host.sysScript.Exec().OnStep = [](executor::TPSExec& e) {
    if (++steps > kInstructionBudget) e.Stop();
  };
  steps = 0;
  host.RunSource(Lines(script));
  // Every statement is well typed: a script that does not compile is a fault of this file.
  if (!host.LastCompileOk()) {
    std::fputs(script.c_str(), stderr);
    std::fputs(host.MessagesAsText().c_str(), stderr);
    __builtin_trap();
  }
  return 0;
}
