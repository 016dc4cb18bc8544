// Work kept for later and run in the order it was kept.
#pragma once

#include <optional>
#include <utility>
#include <vector>

namespace tarvo::executor {

// The first item is held in place: most queues keep one item, and then allocate nothing.
template <class T>
class TPSKeptQueue {
 public:
  bool empty() const { return !fFirst && fMore.empty(); }
  void push_back(T item) {
    if (empty()) {
      fFirst.emplace(std::move(item));
    } else {
      fMore.push_back(std::move(item));
    }
  }
  // Hands every item to [run], oldest first, until none is left: what [run] keeps meanwhile
  // runs after the items kept before it.
  template <class Run>
  void RunAll(Run&& run) {
    while (!empty()) {
      std::optional<T> first = std::exchange(fFirst, std::nullopt);
      std::vector<T> more = std::exchange(fMore, {});
      if (first) run(*first);
      for (T& item : more)
        run(item);
    }
  }

 private:
  std::optional<T> fFirst;
  std::vector<T> fMore;
};

}  // namespace tarvo::executor
