// TStringList: storage, sorting, binary search and change events.
#include "engine/classlib/stringlist.h"

#include <algorithm>
#include <numeric>

#include "engine/classlib/errors.h"
#include "engine/executor/accessors.h"

namespace tarvo::classlib {

// Stores the lines with their object handles and keeps them in order when sorting is on. A change
// to a single line runs in a fixed sequence: Changing fires the event, indexes are checked against
// the list as it now is, the items and their memory charge are updated, and Changed fires. FSorted
// decides whether an added line goes to the end or to the place Find gives. Setting the whole text
// of a sorted list instead appends first and orders everything afterwards, inside one update. All
// ordering and matching goes through CompareStrings, so case sensitivity affects sorting,
// searching and duplicates alike.
constinit const executor::TPSClassInfo kStringListClass{"TStringList", &kStringsClass, {}};

namespace {

[[noreturn]] void SortedListError() {
  throw EStringListError("Operation not allowed on sorted list");
}

[[noreturn]] void DuplicateError() {
  throw EStringListError("String list does not allow duplicates");
}

// Items keep the handle of their object, so that one freed meanwhile reads as nil.
uint64_t ObjectHandle(const TObject* object) {
  return reinterpret_cast<uintptr_t>(executor::ObjectValue(object));
}

int CompareCase(std::string_view a, std::string_view b) {
  // Reduces the result to -1, 0 or 1. The comparison is by character code, so "B" comes before
  // "a".
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

std::string TStringList::Get(int32_t index) const {
  return Strings(index);
}

const std::string& TStringList::Strings(int32_t index) const {
  CheckIndex(index, Count());
  return FList[static_cast<size_t>(index)].FString;
}

void TStringList::Put(int32_t index, std::string_view s) {
  if (FSorted) SortedListError();
  CheckIndex(index, Count());
  Changing();
  // The OnChanging handler may have changed the list.
  CheckIndex(index, Count());
  // The reference is taken only after Changing, since a handler that alters the list could move or
  // remove the item.
  std::string& line = FList[static_cast<size_t>(index)].FString;
  // Only the text length changes, as the item's fixed part is already counted: replacing 5
  // characters with 8 raises the charge by 3.
  FCharge.Set(FCharge.Bytes() - line.size() + s.size());
  line = s;
  Changed();
}

TObject* TStringList::Objects(int32_t index) const {
  CheckIndex(index, Count());
  // A reference to an object that is gone reads as nil.
  return dynamic_cast<TObject*>(
      executor::ResolveObjectHandle(FList[static_cast<size_t>(index)].FObject));
}

void TStringList::PutObject(int32_t index, TObject* object) {
  CheckIndex(index, Count());
  Changing();
  CheckIndex(index, Count());
  FList[static_cast<size_t>(index)].FObject = ObjectHandle(object);
  Changed();
}

void TStringList::Insert(int32_t index, std::string_view s) {
  if (FSorted) SortedListError();
  CheckIndex(index, Count() + 1);
  InsertItem(index, s, nullptr);
}

void TStringList::Delete(int32_t index) {
  CheckIndex(index, Count());
  Changing();
  CheckIndex(index, Count());
  // The charge is lowered before the erase because it is worked out from the text about to go.
  FCharge.Remove(ItemBytes(FList[static_cast<size_t>(index)].FString));
  FList.erase(FList.begin() + index);
  Changed();
}

void TStringList::Clear() {
  if (FList.empty()) return;
  Changing();
  FList.clear();
  FCharge.Set(0);
  Changed();
}

int32_t TStringList::Add(std::string_view s) {
  return AddObject(s, nullptr);
}

int32_t TStringList::AddObject(std::string_view s, TObject* object) {
  if (FSorted) return AddSorted(s, object);
  // kAtEnd is passed rather than Count(), so the place is settled after OnChanging has run and
  // lines added by the handler stay in front.
  return InsertItem(kAtEnd, s, object);
}

int32_t TStringList::AddSorted(std::string_view s, TObject* object) {
  int32_t index = 0;
  // Find sets index even when it fails. Adding "b" to "a", "c" gives 1; with dupAccept, a line
  // equal to existing ones goes before the first of them.
  if (Find(s, index)) {
    switch (FDuplicates) {
      case TDuplicates::dupIgnore:
        return index;
      case TDuplicates::dupError:
        // This does not return, so control cannot run on into the dupAccept case.
        DuplicateError();
      case TDuplicates::dupAccept:
        break;
    }
  }
  InsertItem(index, s, object);
  return index;
}

int32_t TStringList::InsertItem(int32_t index, std::string_view s, TObject* object) {
  Changing();
  if (index == kAtEnd) index = Count();
  // Count() + 1 is the bound because inserting right after the last line is valid.
  CheckIndex(index, Count() + 1);
  FCharge.Add(ItemBytes(s));
  try {
    FList.insert(FList.begin() + index, TStringItem{std::string(s), ObjectHandle(object)});
  } catch (...) {
    // If copying the text or growing the vector throws, the charge is taken back, so FCharge still
    // matches the lines held.
    FCharge.Remove(ItemBytes(s));
    throw;
  }
  Changed();
  return index;
}

void TStringList::Exchange(int32_t index1, int32_t index2) {
  CheckIndex(index1, Count());
  CheckIndex(index2, Count());
  Changing();
  CheckIndex(index1, Count());
  CheckIndex(index2, Count());
  // Text and object move together, and the charge stays as it is because the same lines remain.
  std::swap(FList[static_cast<size_t>(index1)], FList[static_cast<size_t>(index2)]);
  Changed();
}

int32_t TStringList::IndexOf(std::string_view s) const {
  if (!FSorted) {
    for (size_t i = 0; i < FList.size(); ++i)
      if (CompareStrings(FList[i].FString, s) == 0) return static_cast<int32_t>(i);
    return -1;
  }
  int32_t index = 0;
  return Find(s, index) ? index : -1;
}

int TStringList::CompareStrings(std::string_view s1, std::string_view s2) const {
  return FCaseSensitive ? CompareCase(s1, s2) : CompareText(s1, s2);
}

bool TStringList::Find(std::string_view s, int32_t& index) const {
  // Finds the first line not less than the key. In "a", "b", "b", "d", searching "b" gives 1 and
  // true, "c" gives 3 and false, and "e" gives 4, the end, which must not be dereferenced.
  auto at = std::lower_bound(FList.begin(), FList.end(), s,
                             [this](const TStringItem& item, std::string_view key) {
                               return CompareStrings(item.FString, key) < 0;
                             });
  index = static_cast<int32_t>(at - FList.begin());
  return at != FList.end() && CompareStrings(at->FString, s) == 0;
}

void TStringList::Sort() {
  // Fewer than two lines are already in order, so no events fire.
  if (FList.size() < 2) return;
  Changing();
  SortItems();
  Changed();
}

void TStringList::SortItems() {
  std::stable_sort(FList.begin(), FList.end(), [this](const TStringItem& a, const TStringItem& b) {
    return CompareStrings(a.FString, b.FString) < 0;
  });
}

void TStringList::SetText(std::string_view text) {
  if (!FSorted) {
    TStrings::SetText(text);
    return;
  }
  BeginUpdate();
  // With the flag off, lines added meanwhile go to the end without a search or a duplicate check;
  // SortAppended applies both rules at once.
  FSorted = false;
  TStrings::SetText(text);
  FSorted = true;
  const bool complete = SortAppended();
  EndUpdate();
  // Raised only after EndUpdate, so the update is closed and the list is sorted again when the
  // caller sees the error.
  if (!complete) DuplicateError();
}

bool TStringList::SortAppended() {
  auto same = [this](const TStringItem& a, const TStringItem& b) {
    return CompareStrings(a.FString, b.FString) == 0;
  };
  switch (FDuplicates) {
    case TDuplicates::dupAccept:
      // One by one, each line goes before its equals: the newest equal comes first.
      std::reverse(FList.begin(), FList.end());
      // Stability turns the reversal into newest first: "B", "a", "b" reverses to "b", "a", "B"
      // and, ignoring case, sorts to "a", "b", "B".
      SortItems();
      return true;
    case TDuplicates::dupIgnore:
      SortItems();
      // The sort is stable, so the line kept from each run of equals is the one that was added
      // first.
      FList.erase(std::unique(FList.begin(), FList.end(), same), FList.end());
      Recount();
      return true;
    case TDuplicates::dupError:
      break;
  }
  // One by one, the first line equal to an earlier one raises, and the lines before it stay.
  std::vector<size_t> order(FList.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
    return CompareStrings(FList[a].FString, FList[b].FString) < 0;
  });
  size_t firstRepeat = FList.size();
  // Equal lines are neighbours in order, with the later one second. For "b", "a", "b", "a" the
  // order is 1, 3, 0, 2, the repeats are 3 and 2, and the smaller wins: the first two lines stay.
  for (size_t k = 1; k < order.size(); ++k)
    if (same(FList[order[k - 1]], FList[order[k]])) firstRepeat = std::min(firstRepeat, order[k]);
  FList.resize(firstRepeat);
  Recount();
  SortItems();
  // order still has the original length, so equality means that nothing was cut off.
  return firstRepeat == order.size();
}

void TStringList::SetSorted(bool sorted) {
  if (sorted == FSorted) return;
  if (sorted) Sort();
  FSorted = sorted;
}

void TStringList::SetCaseSensitive(bool caseSensitive) {
  if (caseSensitive == FCaseSensitive) return;
  // The flag is set first because the sort below compares by it.
  FCaseSensitive = caseSensitive;
  if (FSorted) Sort();
}

void TStringList::SetUpdateState(bool updating) {
  if (updating) {
    // Fires directly, without the UpdateCount test that Changing and Changed use to stay silent
    // during an update.
    Fire(OnChanging);
  } else {
    Fire(OnChange);
  }
}

void TStringList::Changing() {
  if (UpdateCount() == 0) Fire(OnChanging);
}

void TStringList::Changed() {
  if (UpdateCount() == 0) Fire(OnChange);
}

uint64_t TStringList::ItemBytes(std::string_view s) {
  // Adding, removing and recounting must share this formula, or the charge would drift from the
  // lines held.
  return sizeof(TStringItem) + s.size();
}

void TStringList::Recount() {
  uint64_t bytes = 0;
  for (const TStringItem& item : FList)
    bytes += ItemBytes(item.FString);
  FCharge.Set(bytes);
}

void TStringList::Fire(const executor::TPSEventHandler& handler) {
  // A list its own handler freed says nothing more on its way out.
  if (!handler || Freed()) return;
  // The argument holds the address of this variable, which therefore has to live until the event
  // call returns.
  void* sender = executor::ObjectValue(this);
  const executor::TPSValueRef args[] = {
      {&sender, executor::PlainType(executor::TPSBaseType::Class)}};
  executor::FireEvent(handler, args);
}

}  // namespace tarvo::classlib
