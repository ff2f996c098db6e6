#pragma once
// Hosts one effect drawn by the canvas particle renderer: enabling registers it under the node
// (a looping effect that still exists is kept, a one-shot one replaced), and once it exists the
// pf::UIParticle found in the effect refreshes its particle list. An enable while a load runs
// waits for that load; destruction removes the effect, a loading one included. Without the
// effect service or with a blank path nothing happens.
//
// Prefab type "UIParticleAssetLoader": "assetPath".
#include <string>

#include "platform/canvas/UIParticle.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hm {

class UIParticleAssetLoader : public pf::Component {
 public:
  std::string assetPath;
  // The effect's id, -1 when none.
  int _effId = -1;
  pf::Ref<pf::UIParticle> _uiParticle;
  // A registration is loading.
  bool isWaitLoad = false;

  void OnEnable() override;
  void OnDestroy() override;
};

}  // namespace hm
