// The INI routines over TBigIniFile. Every text argument passes through the engine's short
// strings, so each is cut to its first 255 characters.
#include "builtins/inifiles.h"

#include <optional>
#include <string>

#include "builtins/listparams.h"
#include "builtins/paths.h"
#include "builtins/textparams.h"
#include "platform/files.h"
#include "platform/replacefile.h"
#include "support/bigini.h"

namespace tarvo::builtins {

namespace {

using executor::TPSExec;
using executor::TPSValueRef;
using support::TBigIniFile;

// The cut only shortens: a text of 300 bytes keeps its first 255, while one of 255 or fewer passes
// unchanged. File names, sections, variables, values and defaults all come through here, so two
// section names that differ only after that point address the same section.
std::string ShortParam(std::span<const TPSValueRef> params, size_t index) {
  std::string text = TextParam(params, index);
  if (text.size() > TBigIniFile::kMaxShortString) text.resize(TBigIniFile::kMaxShortString);
  return text;
}

// Integers are read directly and do not pass through the short string cut.
int32_t IntParam(std::span<const TPSValueRef> params, size_t index) {
  return executor::ReadInt32(params[index].Data, params[index].Type);
}

// The file name, which unlike the other texts is never cut: the cut name would name another
// file, which a write would then overwrite.
std::string IniFileName(std::span<const TPSValueRef> params) {
  std::string name = TextParam(params, 0);
  if (name.size() > TBigIniFile::kMaxShortString)
    throw executor::Exception("INI file name longer than " +
                              std::to_string(TBigIniFile::kMaxShortString) + " characters");
  name = NativePath(name);
  // Reading a FIFO would wait for a writer; a device holds no settings.
  if (platform::PathExists(name) && !platform::IsRegularFile(name))
    throw executor::Exception("Not an INI file: " + name);
  return name;
}

// Opens the file named by the first parameter, runs [step] on it and writes the file back when
// it changed. The write happens here rather than in the engine's destructor so that a failure
// reaches the script; after a failed step the destructor still writes what did change. A
// writing step holds the file's lock from the read to the write, so that two processes
// updating one file do not lose each other's changes.
template <typename Step>
void WithIniFile(std::span<const TPSValueRef> params, bool writes, Step step) {
  const std::string name = IniFileName(params);
  std::optional<platform::TFileLock> lock;
  if (writes) lock.emplace(name);
  TBigIniFile ini(name);
  step(ini);
  ini.UpdateFile();
}

bool IniReadString(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef result) {
  WithIniFile(params, false, [&](TBigIniFile& ini) {
    WriteResultText(result, ini.ReadString(ShortParam(params, 1), ShortParam(params, 2),
                                           ShortParam(params, 3)));
  });
  return true;
}

bool IniWriteString(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  WithIniFile(params, true, [&](TBigIniFile& ini) {
    ini.WriteString(ShortParam(params, 1), ShortParam(params, 2), ShortParam(params, 3));
  });
  return true;
}

bool IniReadInteger(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef result) {
  WithIniFile(params, false, [&](TBigIniFile& ini) {
    executor::WriteInt(
        result.Data, result.Type,
        ini.ReadInteger(ShortParam(params, 1), ShortParam(params, 2), IntParam(params, 3)));
  });
  return true;
}

bool IniWriteInteger(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  WithIniFile(params, true, [&](TBigIniFile& ini) {
    ini.WriteInteger(ShortParam(params, 1), ShortParam(params, 2), IntParam(params, 3));
  });
  return true;
}

bool IniWriteList(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  const classlib::TStringList& list = RequiredList(params, 2);
  support::TStrings items;
  items.reserve(static_cast<size_t>(list.Count()));
  for (int32_t i = 0; i < list.Count(); ++i)
    items.push_back(list.Strings(i));
  WithIniFile(params, true,
              [&](TBigIniFile& ini) { ini.WriteNumberedList(ShortParam(params, 1), items); });
  return true;
}

bool IniReadList(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  classlib::TStringList& list = RequiredList(params, 3);
  support::TStrings items;
  WithIniFile(params, false, [&](TBigIniFile& ini) {
    ini.ReadNumberedList(ShortParam(params, 1), items, ShortParam(params, 2));
  });
  list.BeginUpdate();
  for (const std::string& item : items)
    list.Add(item);
  list.EndUpdate();
  return true;
}

constexpr TBuiltinRoutine kRoutines[] = {
    {"iniReadString",
     "function iniReadString(const filename, section, variable, default : String) : String;",
     IniReadString,
     "The value of the key variable in section of the INI file filename (names matched without "
     "regard to case), or default when the file, section or key is missing."},
    {"iniWriteString",
     "Procedure iniWriteString(const filename, section, variable, Value : String);", IniWriteString,
     "Sets the key variable in section of the INI file filename to Value, creating the file, "
     "section or key as needed; the file is written only when it changes. An empty variable "
     "removes the whole section. A file that cannot be written stops the script with a run-time "
     "error."},
    {"iniReadInteger",
     "function iniReadInteger(const filename, section, variable : String; Default : Integer) : "
     "Integer;",
     IniReadInteger,
     "The integer value of the key variable in section of filename; a value starting with '0x' is "
     "read as hexadecimal. Default when the key is missing or its value is no integer."},
    {"iniWriteInteger",
     "Procedure iniWriteInteger(const filename, section, variable: String; Value : Integer);",
     IniWriteInteger,
     "Sets the key variable in section of filename to the decimal text of Value, as iniWriteString "
     "does."},
    {"iniWriteList",
     "Procedure iniWriteList(const filename, section : String; Var Lst : TStringList);",
     IniWriteList,
     "Writes the items of Lst to section of filename as the key Count and the keys 1, 2, ... "
     "Count, replacing the section's old numbered keys; the file is rewritten only when the "
     "section changes."},
    {"iniReadList",
     "Procedure iniReadList(const filename, section : String; Default : string; var lst : "
     "TStringList);",
     IniReadList,
     "Appends to lst the items that iniWriteList stored in section of filename (keys 1 to Count); "
     "an item that is missing gives Default. lst is not emptied first, and a missing file or "
     "section appends nothing."},
};

}  // namespace

std::span<const TBuiltinRoutine> IniRoutines() {
  return kRoutines;
}

}  // namespace tarvo::builtins
