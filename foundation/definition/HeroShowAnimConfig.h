#pragma once
// The hero-show animation configuration asset read by hero display models.
#include <string>
#include <vector>

#include "foundation/definition/HeroShowAnim.h"
#include "foundation/definition/HeroShowSceneEffectConfig.h"
#include "platform/core/Math.h"

namespace hm {

struct HeroShowAnimConfig {
  std::vector<std::string> ACPathList;  // animator controller asset paths
  std::vector<HeroShowAnim> Configs;
  std::vector<HeroShowSceneEffectConfig> SceneEffectgConfigs;
  pf::Vec2 HPBar_Offset;  // where the model's hit-point bar sits
};

}  // namespace hm
