#pragma once
// Gives a UI subtree a canvas of its own that sorts sortingOrder above the nearest canvas
// above its node (on that canvas's sorting layer, with its camera, or the UI camera), and with
// canRay a raycaster set like the parent's; then re-sorts every GfxAssetLoader of the subtree.
// Runs at Start and on every parent change, while the node is active; adds nothing without a
// canvas above it.
//
// Prefab type "GfxUICanvasHelper": "sortingOrder", "canRay".
#include "platform/canvas/Canvas.h"
#include "platform/canvas/GraphicRaycaster.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace hm {

class GfxUICanvasHelper : public pf::Component {
 public:
  int sortingOrder = 100;
  bool canRay = true;
  // Its own canvas and raycaster, once added.
  pf::Ref<pf::Canvas> canvas;
  pf::Ref<pf::GraphicRaycaster> gr;
  // The nearest canvas and raycaster above its node.
  pf::Ref<pf::Canvas> parentCanvas;
  pf::Ref<pf::GraphicRaycaster> parentGr;

  void Start() override;
  void OnTransformParentChanged() override;

 private:
  void Refresh();
  void SetUp();
};

}  // namespace hm
