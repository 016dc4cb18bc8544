// TStringList: the string list that stores its lines, keeps them sorted on request, finds
// them by binary search and announces its changes through OnChanging and OnChange.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/classlib/strings.h"
#include "engine/executor/scriptmemory.h"

namespace tarvo::classlib {

extern const executor::TPSClassInfo kStringListClass;

// What a sorted list does with a string it holds already.
enum class TDuplicates : uint8_t { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
 public:
  TStringList() = default;
  TStringList(const TStringList&) = delete;
  TStringList& operator=(const TStringList&) = delete;

  const executor::TPSClassInfo& ClassInfo() const override { return kStringListClass; }

  int32_t Count() const override { return static_cast<int32_t>(FList.size()); }
  std::string Get(int32_t index) const override;
  // The line itself, without a copy; valid until the list changes.
  const std::string& Strings(int32_t index) const;
  // Raises EStringListError on a sorted list, whose order the list keeps itself.
  void Put(int32_t index, std::string_view s) override;
  TObject* Objects(int32_t index) const override;
  void PutObject(int32_t index, TObject* object) override;
  // Raises EStringListError on a sorted list.
  void Insert(int32_t index, std::string_view s) override;
  void Delete(int32_t index) override;
  void Clear() override;

  // On a sorted list, adds at the place that keeps the order, following Duplicates.
  int32_t Add(std::string_view s) override;
  int32_t AddObject(std::string_view s, TObject* object) override;
  void Exchange(int32_t index1, int32_t index2) override;
  // On a sorted list a binary search; otherwise the first match from the start.
  int32_t IndexOf(std::string_view s) const override;
  int CompareStrings(std::string_view s1, std::string_view s2) const override;
  // On a sorted list the same lines as adding them one by one, sorted at once in n log n.
  void SetText(std::string_view text) override;

  // Binary search for [s] in a sorted list: true when found, [index] then the first line
  // equal to [s], otherwise the place where [s] would go. Meaningless on an unsorted list.
  virtual bool Find(std::string_view s, int32_t& index) const;
  // Sorts the lines with CompareStrings; lines that compare equal keep their order.
  virtual void Sort();

  TDuplicates Duplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates duplicates) { FDuplicates = duplicates; }
  bool Sorted() const { return FSorted; }
  // Sorting on makes the list sort itself now and keep that order.
  void SetSorted(bool sorted);
  bool CaseSensitive() const { return FCaseSensitive; }
  // A sorted list sorts itself again by the new comparison.
  void SetCaseSensitive(bool caseSensitive);

  // Fired with the list as sender before a change and after it; inside BeginUpdate and
  // EndUpdate only once each.
  executor::TPSEventHandler OnChanging;
  executor::TPSEventHandler OnChange;

 protected:
  void SetUpdateState(bool updating) override;
  void Changing();
  void Changed();

 private:
  struct TStringItem {
    std::string FString;
    uint64_t FObject;  // the object's handle, 0 for none
  };

  // Inserts at [index] (kAtEnd: after the last line as the list is once OnChanging has run);
  // the index of the new line.
  static constexpr int32_t kAtEnd = -1;
  int32_t InsertItem(int32_t index, std::string_view s, TObject* object);
  // Adds on a sorted list as Duplicates says; the index of the line, new or already there.
  int32_t AddSorted(std::string_view s, TObject* object);
  void SortItems();
  // Brings freshly appended lines into the order and under the Duplicates rule that adding
  // them one by one to the sorted list would have given; false when dupError stopped it.
  bool SortAppended();
  void Fire(const executor::TPSEventHandler& handler);
  // What a line takes, as counted against the script memory limit.
  static uint64_t ItemBytes(std::string_view s);
  // Counts the lines afresh after a change of many at once.
  void Recount();

  std::vector<TStringItem> FList;
  executor::TScriptMemoryCharge FCharge;  // for the lines in FList
  TDuplicates FDuplicates = TDuplicates::dupIgnore;
  bool FSorted = false;
  bool FCaseSensitive = false;
};

}  // namespace tarvo::classlib
