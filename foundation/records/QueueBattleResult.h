#pragma once
// Battle results waiting to be shown on one cell.
#include <utility>
#include <vector>

#include "foundation/records/BattleResult.h"

namespace hm {

class QueueBattleResult {
 public:
  QueueBattleResult(float time, std::vector<BattleResult> results)
      : LastActionTime(time), Results(std::move(results)) {}

  float LastActionTime = 0;  // seconds
  std::vector<BattleResult> Results;
};

}  // namespace hm
