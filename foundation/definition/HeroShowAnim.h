#pragma once
// The effects of one hero-show animation key.
#include <string>
#include <vector>

#include "foundation/definition/HeroShowAnimEffectConfig.h"

namespace hm {

struct HeroShowAnim {
  std::string AnimName;
  std::vector<HeroShowAnimEffectConfig> EffectConfigs;
};

}  // namespace hm
