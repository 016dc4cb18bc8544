// TStrings: the abstract list of strings with an object each, and everything a list can do
// through its storage operations (text forms, name=value lines, files and streams).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/classlib/objects.h"
#include "platform/files.h"

namespace tarvo::classlib {

class TStream;

extern const executor::TPSClassInfo kStringsClass;

class TStrings : public TPersistent {
 public:
  const executor::TPSClassInfo& ClassInfo() const override { return kStringsClass; }

  // ---- storage: what a descendant provides ----
  virtual int32_t Count() const = 0;
  // Raises EStringListError for an index outside 0 .. Count - 1, as do all indexed members.
  virtual std::string Get(int32_t index) const = 0;
  // The default replaces the line through Delete and InsertObject, keeping its object.
  virtual void Put(int32_t index, std::string_view s);
  // A list without objects holds nil everywhere and ignores what it is given.
  virtual TObject* Objects(int32_t index) const;
  virtual void PutObject(int32_t index, TObject* object);
  // [index] may be Count, which appends.
  virtual void Insert(int32_t index, std::string_view s) = 0;
  virtual void Delete(int32_t index) = 0;
  virtual void Clear() = 0;

  // ---- operations built on the storage ----
  // Returns the index the string got.
  virtual int32_t Add(std::string_view s);
  virtual int32_t AddObject(std::string_view s, TObject* object);
  void Append(std::string_view s) { Add(s); }
  virtual void AddStrings(const TStrings& strings);
  // Another string list's lines and objects replace this list's.
  void Assign(const TPersistent* source) override;
  void InsertObject(int32_t index, std::string_view s, TObject* object);
  virtual void Exchange(int32_t index1, int32_t index2);
  virtual void Move(int32_t curIndex, int32_t newIndex);
  // Same count and the same strings, compared exactly.
  bool Equals(const TStrings& strings) const;

  // The index of the first string equal to [s] as CompareStrings sees it, or -1.
  virtual int32_t IndexOf(std::string_view s) const;
  // The index of the first "name=value" line whose name equals [name], or -1.
  int32_t IndexOfName(std::string_view name) const;
  int32_t IndexOfObject(const TObject* object) const;
  // Compares as the list's lookups do; the default ignores the case of ASCII letters.
  virtual int CompareStrings(std::string_view s1, std::string_view s2) const;

  // Changes between BeginUpdate and the matching EndUpdate are announced once, at the end.
  void BeginUpdate();
  void EndUpdate();

  // ---- text forms ----
  // Every line followed by LineBreak.
  virtual std::string GetText() const;
  // The lines of [text], which end at CR LF, LF or CR; a break at the very end adds no line.
  virtual void SetText(std::string_view text);
  // The lines separated by Delimiter; a line that holds a blank, a control character, the
  // delimiter or QuoteChar is quoted with QuoteChar, doubling the quote.
  std::string DelimitedText() const;
  // Splits at Delimiter and at blanks and control characters outside quotes.
  void SetDelimitedText(std::string_view text);
  // DelimitedText with the delimiter ',' and the quote '"', whatever the list's settings.
  std::string CommaText() const;
  void SetCommaText(std::string_view text);

  // ---- name=value lines ----
  // The part of line [index] before NameValueSeparator; empty when it has none.
  std::string Names(int32_t index) const;
  // The value of the first line named [name]; empty when there is none.
  std::string Values(std::string_view name) const;
  // Replaces the value of the line named [name], adding the line when there is none; an
  // empty [value] deletes the line.
  void SetValues(std::string_view name, std::string_view value);
  // The part of line [index] after NameValueSeparator; empty when it has none.
  std::string ValueFromIndex(int32_t index) const;
  void SetValueFromIndex(int32_t index, std::string_view value);

  // ---- files and streams ----
  // Reads the file as text (SetText's line ends); a missing or unreadable file raises
  // EFOpenError.
  virtual void LoadFromFile(const std::string& fileName);
  // Replaces the file with GetText; the old file stays whole when writing fails.
  virtual void SaveToFile(const std::string& fileName) const;
  // Reads [stream] from its position to its end as text.
  virtual void LoadFromStream(TStream& stream);
  virtual void SaveToStream(TStream& stream) const;

  // The line end of Text and of the files the list writes: the platform's.
  std::string LineBreak = std::string(platform::kLineBreak);
  char Delimiter = ',';
  char QuoteChar = '"';
  char NameValueSeparator = '=';

 protected:
  // Told when the first BeginUpdate starts (true) and the last EndUpdate ends (false).
  virtual void SetUpdateState(bool updating);
  int32_t UpdateCount() const { return FUpdateCount; }
  // Raises EStringListError for [index] outside 0 .. [count] - 1.
  static void CheckIndex(int32_t index, int32_t count);

 private:
  std::string DelimitedWith(char delimiter, char quote) const;
  void SetDelimitedWith(std::string_view text, char delimiter, char quote);

  int32_t FUpdateCount = 0;
};

// Compares the bytes of [a] and [b] with ASCII letters folded to upper case: <0, 0 or >0.
int CompareText(std::string_view a, std::string_view b);

}  // namespace tarvo::classlib
