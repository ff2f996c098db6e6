/*
 * Keeps one registration with the effect service, known by its id, with isWaitLoad covering the
 * time from the request to the load callback. Enabling, a new parent and a new path all lead to
 * RegisterEff, which leaves a pending load or a living looping effect alone. The sorting order is
 * applied when the load reports back, and again by RefreshEffOrder.
 */
#include "ui/widgets/GfxAssetLoader.h"

#include <algorithm>
#include <cctype>

#include "foundation/entry/GameEntry.h"
#include "foundation/gfx/GfxComponent.h"
#include "foundation/gfx/RD_Gfx.h"
#include "platform/core/Node.h"

namespace hm {

bool GfxAssetLoader::IsBlank(const std::string& path) {
  // An empty path passes too, as all_of holds for an empty range. The cast is needed because
  // isspace is undefined for negative char values.
  return std::all_of(path.begin(), path.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

void GfxAssetLoader::Awake() { FindParentCanvas(); }

void GfxAssetLoader::OnEnable() { RegisterEff(); }

void GfxAssetLoader::OnDisable() {
  if (isUnregisterOnDisable) UnregisterEff();
}

void GfxAssetLoader::OnDestroy() { UnregisterEff(); }

void GfxAssetLoader::OnTransformParentChanged() {
  // Must come first: FindParentCanvas keeps a canvas it already has.
  parentCanvas.Reset();
  FindParentCanvas();
  RegisterEff();
}

void GfxAssetLoader::FindParentCanvas() {
  if (!parentCanvas) parentCanvas = node()->GetComponentInParent<pf::Canvas>(true);
}

int GfxAssetLoader::EffOrder() const {
  const pf::Canvas* canvas = parentCanvas.Get();
  return (canvas != nullptr ? canvas->renderSortingOrder() : 0) + orderInLayer;
}

void GfxAssetLoader::RegisterEff() {
  FindParentCanvas();
  GfxComponent* gfx = GameEntry::GfxComponent();
  if (gfx == nullptr || IsBlank(assetPath) || !parentCanvas || !node()->activeSelf()) return;
  RD_Gfx* effect = gfx->FindGfxData(_effId);
  if (effect != nullptr && _effId > 0 && !effect->Loop()) {
    gfx->UnregisterGfx(_effId);
    _effId = -1;
    isWaitLoad = false;
    effect = nullptr;
  }
  if (effect != nullptr || isWaitLoad) return;
  // Loading may end after this component is gone, so the callback holds a Ref and checks it
  // instead of using a bare this.
  pf::Ref<GfxAssetLoader> self(this);
  _effId = gfx->RegisterGfx(assetPath, transform(), [self](int id) {
    GfxAssetLoader* me = self.Get();
    GfxComponent* registry = GameEntry::GfxComponent();
    // Drops a late report for an earlier registration: if _effId is now 7, a callback for 5
    // changes nothing.
    if (me == nullptr || registry == nullptr || id != me->_effId) return;
    me->isWaitLoad = false;
    if (RD_Gfx* created = registry->FindGfxData(id)) created->SetSortingOrder(me->EffOrder());
  });
  isWaitLoad = true;
}

void GfxAssetLoader::UnregisterEff() {
  GfxComponent* gfx = GameEntry::GfxComponent();
  if (gfx != nullptr && _effId > 0) gfx->UnregisterGfx(_effId);
  _effId = -1;
  isWaitLoad = false;
}

void GfxAssetLoader::RefreshEffOrder() {
  // Looked up even when one is known, because GfxUICanvasHelper may just have added a nearer
  // canvas. While a load is pending, its callback applies the order instead.
  parentCanvas = node()->GetComponentInParent<pf::Canvas>(true);
  GfxComponent* gfx = GameEntry::GfxComponent();
  RD_Gfx* effect = gfx != nullptr ? gfx->FindGfxData(_effId) : nullptr;
  if (effect != nullptr && !isWaitLoad) effect->SetSortingOrder(EffOrder());
}

void GfxAssetLoader::SetEffPath(const std::string& path) {
  // Clears the id and the wait flag; otherwise RegisterEff would see the old looping effect or
  // pending load and return without using the new path.
  UnregisterEff();
  assetPath = path;
  if (node()->activeInHierarchy()) RegisterEff();
}

}  // namespace hm
