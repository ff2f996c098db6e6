/*
 * Keeps one registered effect under its node across enables. OnEnable decides whether to keep,
 * replace or request it, the callback picks up the particle component when loading ends, and
 * OnDestroy gives the effect back.
 */
#include "ui/widgets/UIParticleAssetLoader.h"

#include "foundation/entry/GameEntry.h"
#include "foundation/gfx/GfxComponent.h"
#include "foundation/gfx/RD_Gfx.h"
#include "platform/core/Node.h"
#include "ui/widgets/GfxAssetLoader.h"

namespace hm {

void UIParticleAssetLoader::OnEnable() {
  GfxComponent* gfx = GameEntry::GfxComponent();
  if (gfx == nullptr || GfxAssetLoader::IsBlank(assetPath)) return;
  RD_Gfx* effect = gfx->FindGfxData(_effId);
  // A one-shot effect is dropped here so that enabling plays it afresh; clearing the local pointer
  // lets the code go on to register a new one.
  if (effect != nullptr && _effId > 0 && !effect->Loop()) {
    gfx->UnregisterGfx(_effId);
    _effId = -1;
    effect = nullptr;
  }
  if (effect != nullptr || isWaitLoad) return;
  pf::Ref<UIParticleAssetLoader> self(this);
  _effId = gfx->RegisterGfx(assetPath, transform(), [self](int id) {
    UIParticleAssetLoader* me = self.Get();
    GfxComponent* registry = GameEntry::GfxComponent();
    // Ignores a load whose id is no longer the current one, such as one given up in OnDestroy.
    if (me == nullptr || registry == nullptr || id != me->_effId) return;
    me->isWaitLoad = false;
    RD_Gfx* created = registry->FindGfxData(id);
    me->_uiParticle = created != nullptr ? created->node()->GetComponentInChildren<pf::UIParticle>(true) : nullptr;
    if (pf::UIParticle* particle = me->_uiParticle.Get()) particle->RefreshParticles();
  });
  isWaitLoad = true;
}

void UIParticleAssetLoader::OnDestroy() {
  GfxComponent* gfx = GameEntry::GfxComponent();
  if (gfx != nullptr && _effId > 0) gfx->UnregisterGfx(_effId);
  _effId = -1;
  isWaitLoad = false;
}

}  // namespace hm
