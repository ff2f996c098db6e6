#pragma once
// A* search over any node type with caller-supplied estimate (h), step cost (d) and neighbour
// (getRound) functions, bounded to 999 expansions. There is no closed set: a node that has left
// the open list comes back when a cheaper way to it is found. Among open nodes of equal f the
// one added earliest is expanded first. Main thread only.
#include <functional>
#include <limits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Log.h"

namespace hm {

template <typename T, typename Hash = std::hash<T>, typename Eq = std::equal_to<T>>
class SimpleAStar {
 public:
  using Handler1 = std::function<float(const T& currentTile, const T& endTile)>;
  using Handler2 = std::function<float(const T& currentTile, const T& neighborTile)>;
  using Handler3 = std::function<std::vector<T>(const T& currentTile)>;

  static constexpr int kBudget = 999;

  bool FindPath(const T& start, const T& end, std::vector<T>& result) const {
    return FindPath(start, end, h, d, getRound, result);
  }

  static bool FindPath(const T& start, const T& end, const Handler1& h, const Handler2& d,
                       const Handler3& getRound, std::vector<T>& result) {
    result.clear();
    if (!h || !d || !getRound) {
      pf::Log::Error("[SimpleAStar] FindPath without h, d or getRound");
      return false;
    }
    constexpr float kInf = std::numeric_limits<float>::infinity();
    std::vector<T> open{start};
    std::unordered_set<T, Hash, Eq> inOpen{start};
    std::unordered_map<T, float, Hash, Eq> g{{start, 0.0f}};
    std::unordered_map<T, float, Hash, Eq> f{{start, h(start, end)}};
    std::unordered_map<T, T, Hash, Eq> cameFrom;
    const Eq eq;
    int budget = kBudget;
    while (!open.empty()) {
      size_t best = 0;
      float bestF = f.at(open[0]);
      for (size_t i = 1; i < open.size(); ++i) {
        const float fi = f.at(open[i]);
        if (fi < bestF) best = i, bestF = fi;
      }
      const T current = open[best];
      if (eq(current, end)) {
        result = GeneratePath(cameFrom, current);
        return true;
      }
      open.erase(open.begin() + static_cast<std::ptrdiff_t>(best));
      inOpen.erase(current);
      const float gCurrent = g.at(current);
      for (const T& neighbour : getRound(current)) {
        auto gi = g.try_emplace(neighbour, kInf).first;
        f.try_emplace(neighbour, kInf);
        const float tentative = gCurrent + d(current, neighbour);
        if (tentative < gi->second) {
          cameFrom.insert_or_assign(neighbour, current);
          gi->second = tentative;
          f[neighbour] = tentative + h(neighbour, end);
          if (inOpen.insert(neighbour).second) open.push_back(neighbour);
        }
      }
      if (--budget <= 0) return false;
    }
    return false;
  }

  // From the start node to current, both included.
  static std::vector<T> GeneratePath(const std::unordered_map<T, T, Hash, Eq>& cameFrom,
                                     const T& current) {
    std::vector<T> reversed{current};
    // Each node appears once on a path; the bound stops a malformed map from looping.
    while (reversed.size() <= cameFrom.size()) {
      auto it = cameFrom.find(reversed.back());
      if (it == cameFrom.end()) break;
      reversed.push_back(it->second);
    }
    return std::vector<T>(reversed.rbegin(), reversed.rend());
  }

  Handler1 h;
  Handler2 d;
  Handler3 getRound;
};

}  // namespace hm
