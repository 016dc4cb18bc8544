// The two listings the file and folder routines are built on: ListFiles (files below a folder,
// chosen by a filter) and ListTree (a whole tree for copying), written into any list of names.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tarvo::builtins {

// Where a listing puts its names: a script's string list or a plain vector.
class TNameList {
 public:
  virtual ~TNameList() = default;
  virtual void Add(const std::string& name) = 0;
  virtual void Clear() = 0;
};

class TNameVector : public TNameList {
 public:
  void Add(const std::string& name) override { Items.push_back(name); }
  void Clear() override { Items.clear(); }
  std::vector<std::string> Items;
};

// True when the file [name] passes [filter]: "*.*" (exactly) passes every file; any other
// filter passes a file whose extension, upper-cased, occurs anywhere in the upper-cased filter
// text. So "*.pas;*.pp" also passes ".P", and a name without extension passes only "*.*".
bool FilterMatches(std::string_view filter, std::string_view name);

// Appends [dir] (given a trailing delimiter) followed by the name of each file in [dir] that
// passes [filter], and with [recurse] those of every folder below. Folders are not appended. An
// error while listing empties [list] and makes the result false; an outer level then goes on
// with its remaining entries.
bool ListFiles(std::string_view dir, TNameList& list, std::string_view filter, bool recurse);

// Appends every file below [dir] at every depth, and each folder directly inside [dir] with a
// trailing delimiter. [dir] must not be empty.
bool ListTree(std::string_view dir, TNameList& list);

}  // namespace tarvo::builtins
