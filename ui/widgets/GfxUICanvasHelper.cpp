/*
 * Derives the node's canvas and raycaster settings from those above it. Refresh forgets the known
 * parents first, because SetUp returns at once while parentCanvas is set. The loaders are
 * re-sorted last, since they take their order from the canvas that SetUp has just added or
 * changed.
 */
#include "ui/widgets/GfxUICanvasHelper.h"

#include "platform/core/Node.h"
#include "ui/widgets/GfxAssetLoader.h"
#include "ui/widgets/WidgetServices.h"

namespace hm {

void GfxUICanvasHelper::Start() { Refresh(); }

void GfxUICanvasHelper::OnTransformParentChanged() { Refresh(); }

void GfxUICanvasHelper::Refresh() {
  parentCanvas.Reset();
  parentGr.Reset();
  SetUp();
  for (GfxAssetLoader* loader : node()->GetComponentsInChildren<GfxAssetLoader>(true)) loader->RefreshEffOrder();
}

void GfxUICanvasHelper::SetUp() {
  pf::Node* n = node();
  if (!n->activeSelf() || !n->activeInHierarchy() || parentCanvas) return;
  pf::Node* parent = n->parent();
  // The search starts at the parent, so the node's own canvas is not taken for the one above.
  pf::Canvas* above = parent != nullptr ? parent->GetComponentInParent<pf::Canvas>() : nullptr;
  if (above == nullptr) return;
  parentCanvas = above;

  pf::Canvas* own = n->GetComponent<pf::Canvas>();
  // An existing canvas is reused, so repeated refreshes do not add more.
  if (own == nullptr) own = n->AddComponent<pf::Canvas>();
  canvas = own;
  own->overrideSorting = true;
  if (!own->worldCamera) own->worldCamera = above->worldCamera ? above->worldCamera : WidgetServices::UICamera();
  own->SetSortingLayerName(above->sortingLayerName());
  // A canvas above at 20 gives 120 with the default offset of 100.
  own->sortingOrder = above->renderSortingOrder() + sortingOrder;

  if (!canRay) return;
  if (!parentGr) parentGr = parent->GetComponentInParent<pf::GraphicRaycaster>();
  pf::GraphicRaycaster* aboveGr = parentGr.Get();
  if (aboveGr == nullptr) return;
  pf::GraphicRaycaster* ownGr = n->GetComponent<pf::GraphicRaycaster>();
  if (ownGr == nullptr) ownGr = n->AddComponent<pf::GraphicRaycaster>();
  gr = ownGr;
  ownGr->ignoreReversedGraphics = aboveGr->ignoreReversedGraphics;
  ownGr->blockingObjects = aboveGr->blockingObjects;
  ownGr->blockingMask = aboveGr->blockingMask;
}

}  // namespace hm
