#pragma once
// A trial stage: one inner array per column of its cell strip.
#include <cstdint>
#include <vector>

#include "foundation/config/ConfigBase.h"

namespace hm {

struct TrialMapConfig : ConfigBase {
  static constexpr RefAttribute Attribute{"activity", "trial_map"};

  std::vector<std::vector<int32_t>> data{};
  std::vector<double> enterPoints{};
  std::vector<int32_t> need_gird_num{};

  template <class V>
  void Visit(V& v) {
    ConfigBase::Visit(v);
    v("data", data);
    v("enterPoints", enterPoints);
    v("need_gird_num", need_gird_num);
  }
};

}  // namespace hm
