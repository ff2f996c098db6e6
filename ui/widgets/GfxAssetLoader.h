#pragma once
// Hosts one effect on a UI node, sorted orderInLayer above the nearest canvas at or above the
// node. Enabling registers it (with a non-blank path, a canvas and the node's own flag on): a
// one-shot effect is replaced and so plays again, a looping one that still exists is kept. A
// changed parent finds the canvas again and registers again. Disabling removes the effect only
// with isUnregisterOnDisable; destruction always does. Without the effect service nothing
// happens.
//
// Prefab type "GfxAssetLoader": "assetPath", "orderInLayer", "isUnregisterOnDisable".
#include <string>

#include "platform/canvas/Canvas.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hm {

class GfxAssetLoader : public pf::Component {
 public:
  std::string assetPath;
  int orderInLayer = 10;
  bool isUnregisterOnDisable = false;
  // The effect's id, -1 when none.
  int _effId = -1;
  pf::Ref<pf::Canvas> parentCanvas;
  // A registration is loading.
  bool isWaitLoad = false;

  // Finds the canvas again and sorts the effect again when it exists and nothing loads.
  void RefreshEffOrder();
  // Empty or white space only (also used by UIParticleAssetLoader).
  static bool IsBlank(const std::string& path);
  // Removes the current effect and takes the new path, registering it while the node is
  // active.
  void SetEffPath(const std::string& path);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnTransformParentChanged() override;

 private:
  void FindParentCanvas();
  void RegisterEff();
  void UnregisterEff();
  // The canvas's order (0 without one) + orderInLayer.
  int EffOrder() const;
};

}  // namespace hm
