// The string list routines over the class library's TStringList.
#include "builtins/lists.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "builtins/listparams.h"
#include "builtins/textparams.h"

namespace tarvo::builtins {

namespace {

using classlib::TStringList;
using executor::TPSExec;
using executor::TPSValueRef;

// Makes [list] hold [lines] and nothing else, as a copy of a fresh list would: no objects,
// default text settings.
void ReplaceLines(TStringList& list, const std::vector<std::string>& lines) {
  TStringList fresh;
  fresh.BeginUpdate();
  for (const std::string& line : lines)
    fresh.Add(line);
  fresh.EndUpdate();
  list.Assign(&fresh);
  list.LineBreak = fresh.LineBreak;
  list.Delimiter = fresh.Delimiter;
  list.QuoteChar = fresh.QuoteChar;
  list.NameValueSeparator = fresh.NameValueSeparator;
}

bool ListCreateCall(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  // The old object, if any, stays with whoever else refers to it.
  ObjectSlot(params, 0) = executor::ObjectValue(new TStringList());
  return true;
}

bool ListCopyCall(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  ListCopy(RequiredList(params, 0), RequiredList(params, 1));
  return true;
}

bool ListAppendCall(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  TStringList* from = ListParam(params, 0);
  TStringList* to = ListParam(params, 1);
  if (from != nullptr && to != nullptr) ListCopy(*from, *to);
  return true;
}

bool ListReverseCall(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  if (TStringList* list = ListParam(params, 0)) ListReverse(*list);
  return true;
}

bool ListDelDuplicatesCall(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  ListDelDuplicates(RequiredList(params, 0));
  return true;
}

bool LstParseCall(TPSExec&, void*, std::span<const TPSValueRef> params, TPSValueRef) {
  const std::string text = TextParam(params, 1);
  const std::string delimiter = TextParam(params, 2);
  if (!text.empty())
    LstParse(RequiredList(params, 0), text, delimiter.empty() ? '\0' : delimiter[0]);
  return true;
}

constexpr TBuiltinRoutine kRoutines[] = {
    {"listCreate", "procedure listCreate(var Lst : TStringList);", ListCreateCall,
     "Makes Lst a new, empty string list (unsorted, duplicates allowed, compared without regard to "
     "case). The script owns it and frees it with Lst.Free when done; a list Lst referred to "
     "before is not freed."},
    {"listCopy", "procedure listCopy(var From, ToLst : TStringList)", ListCopyCall,
     "Appends every item of From, in order, to ToLst; ToLst is not emptied first. Both lists must "
     "exist."},
    {"listAppend", "procedure listAppend(var FromList, ToList : TStringList);", ListAppendCall,
     "Appends every item of FromList, in order, to ToList; does nothing when either list has not "
     "been created."},
    {"listReverse", "procedure listReverse(var Lst : TStringList);", ListReverseCall,
     "Reverses the order of the items of Lst. Objects attached to the items are dropped."},
    {"listDelDuplicates", "procedure listDelDuplicates(var TheList : TStringList);",
     ListDelDuplicatesCall,
     "Removes from TheList every item that an earlier item equals without regard to case, keeping "
     "the first of each; objects attached to the items are dropped."},
    {"lstParse",
     "procedure lstParse(var StrLst: TStringList; delimited_text: string; delimiter: Char);",
     LstParseCall,
     "Empties StrLst and fills it with the parts of delimited_text between the delimiter "
     "characters, untrimmed: 'a,,b' gives 'a', '' and 'b'; a delimiter at the end adds no empty "
     "item. An empty delimited_text leaves StrLst as it was."},
};

}  // namespace

std::span<const TBuiltinRoutine> ListRoutines() {
  return kRoutines;
}

void ListCopy(const TStringList& from, TStringList& to) {
  // Counted first, so that copying a list into itself ends.
  const int32_t count = from.Count();
  to.BeginUpdate();
  for (int32_t i = 0; i < count; ++i)
    to.Add(from.Strings(i));
  to.EndUpdate();
}

void ListReverse(TStringList& list) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(list.Count()));
  for (int32_t i = list.Count() - 1; i >= 0; --i)
    lines.push_back(list.Strings(i));
  ReplaceLines(list, lines);
}

void ListDelDuplicates(TStringList& list) {
  // Lines compare as a new list compares them (without regard to case). Sorting the line
  // numbers stably puts equal lines together, the first of each group being the one to keep:
  // n log n, where searching the kept lines for each line would be quadratic.
  const TStringList fresh;
  const auto n = static_cast<size_t>(list.Count());
  std::vector<int32_t> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    return fresh.CompareStrings(list.Strings(a), list.Strings(b)) < 0;
  });
  std::vector<bool> keep(n, false);
  for (size_t k = 0; k < n; ++k)
    if (k == 0 || fresh.CompareStrings(list.Strings(order[k - 1]), list.Strings(order[k])) != 0)
      keep[static_cast<size_t>(order[k])] = true;
  std::vector<std::string> kept;
  for (size_t i = 0; i < n; ++i)
    if (keep[i]) kept.push_back(list.Strings(static_cast<int32_t>(i)));
  ReplaceLines(list, kept);
}

void LstParse(TStringList& list, std::string_view text, char delimiter) {
  if (text.empty()) return;
  list.BeginUpdate();
  list.Clear();
  for (;;) {
    const size_t at = text.find(delimiter);
    if (at == std::string_view::npos) break;
    list.Add(text.substr(0, at));
    text.remove_prefix(at + 1);
  }
  if (!text.empty()) list.Add(text);
  list.EndUpdate();
}

}  // namespace tarvo::builtins
