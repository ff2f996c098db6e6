/*
 * Ties a roaming monster row's members to typed fields, base members first; the four numbers read
 * 0 when absent, and a null in one fails the row.
 */
#pragma once
// A roaming experience monster of the trial.
#include <cstdint>
#include <string>

#include "foundation/config/ConfigBase.h"

namespace hm {

struct TrialSpecialMonsterConfig : ConfigBase {
  static constexpr RefAttribute Attribute{"activity", "trial_special_monster"};

  int32_t type{};
  int32_t level{};
  int32_t exp{};
  int32_t interval{};
  std::string model{};

  template <class V>
  void Visit(V& v) {
    ConfigBase::Visit(v);
    v("type", type);
    v("level", level);
    v("exp", exp);
    v("interval", interval);
    v("model", model);
  }
};

}  // namespace hm
