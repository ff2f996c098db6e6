/*
 * Holds the ordered layer names behind a mutex. A layer's draw position is its index, so "Line" is
 * 2 in the built-in list and may differ once the list is replaced.
 */
#include "platform/engine/SortingLayers.h"

#include <algorithm>
#include <mutex>

#include "platform/core/Log.h"

namespace pf {
namespace {

struct Table {
  std::mutex mutex;
  std::vector<std::string> names = Builtin();
  static std::vector<std::string> Builtin() { return {"Default", "Ground", "Line", "Road"}; }
};

Table& T() {
  static Table* t = new Table();
  return *t;
}

}  // namespace

int SortingLayers::GetLayerValueFromName(std::string_view name) {
  std::lock_guard lock(T().mutex);
  const auto& n = T().names;
  auto it = std::find(n.begin(), n.end(), name);
  return it == n.end() ? -1 : static_cast<int>(it - n.begin());
}

std::vector<std::string> SortingLayers::Names() {
  std::lock_guard lock(T().mutex);
  return T().names;
}

void SortingLayers::SetNames(std::vector<std::string> names) {
  // Filtered before the lock is taken, which is then held only for the swap.
  std::vector<std::string> out;
  for (auto& n : names) {
    if (n.empty() || std::find(out.begin(), out.end(), n) != out.end()) {
      Log::Warning(Cat("[SortingLayers] Sorting layer name '", n, "' is empty or repeated; dropped."));
      continue;
    }
    out.push_back(std::move(n));
  }
  // Goes to the front only when missing: {Road, Line} becomes {Default, Road, Line}, while {Road,
  // Default} keeps its order.
  if (std::find(out.begin(), out.end(), kDefault) == out.end()) out.insert(out.begin(), kDefault);
  std::lock_guard lock(T().mutex);
  T().names = std::move(out);
}

void SortingLayers::Reset() {
  std::lock_guard lock(T().mutex);
  T().names = Table::Builtin();
}

}  // namespace pf
