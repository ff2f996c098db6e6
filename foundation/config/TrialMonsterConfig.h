/*
 * Ties a trial monster row to its one own field, team_id, which stays 0 when the member is absent.
 */
#pragma once
// A trial monster.
#include <cstdint>

#include "foundation/config/ConfigBase.h"

namespace hm {

struct TrialMonsterConfig : ConfigBase {
  static constexpr RefAttribute Attribute{"activity", "trial_monster"};

  int32_t team_id{};

  template <class V>
  void Visit(V& v) {
    ConfigBase::Visit(v);
    v("team_id", team_id);
  }
};

}  // namespace hm
