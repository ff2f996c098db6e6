#pragma once
// One effect of a hero-show animation: started StartFrame seconds after the animation starts,
// at the node BonePath under the model.
#include <string>

namespace hm {

struct HeroShowAnimEffectConfig {
  std::string BonePath;
  float StartFrame = 0;
  std::string EffectPath;
  float Duration = 0;
};

}  // namespace hm
