#pragma once
// A scene effect of the hero-show configuration.
#include <string>

namespace hm {

struct HeroShowSceneEffectConfig {
  std::string OriginPoint;
  std::string EffectPath;
};

}  // namespace hm
