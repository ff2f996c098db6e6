#pragma once
// An effect that an animation event can spawn.
#include <string>

#include "platform/core/CloneMap.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace hm {

struct AnimatorData {
  std::string EffectPath;  // asset path
  pf::Ref<pf::Transform> Root;  // parent of the effect
  int Duration = 0;  // seconds
  bool NeedBatch = false;

  void Remap(const pf::CloneMap& map) { map.Remap(Root); }
};

}  // namespace hm
