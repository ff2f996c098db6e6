/*
 * Turns a graphic grey by giving it its own copy of a material that is loaded on first use. The
 * state is a component on the graphic's node: SetGray records the wish, Request starts the load,
 * and Apply runs at once or when the load succeeds. OnDestroy hands the loaded asset back to the
 * UI service.
 */
#include "ui/extensions/GrayMaterialState.h"

#include <string>

#include "foundation/entry/GameEntry.h"
#include "platform/canvas/Graphic.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/engine/Material.h"
#include "platform/framework/UIComponent.h"

namespace hm {
namespace {

GrayMaterialState* StateOf(pf::Graphic* graphic, bool create) {
  pf::Node* n = graphic->node();
  if (n == nullptr) return nullptr;
  for (GrayMaterialState* s : n->GetComponents<GrayMaterialState>())
    if (s != nullptr) return s;
  return create ? n->AddComponent<GrayMaterialState>() : nullptr;
}

void Release(pf::Object* asset) {
  if (asset == nullptr) return;
  if (pf::UIComponent* ui = GameEntry::UI()) ui->UnloadAsset(asset);
}

}  // namespace

void GrayMaterialState::SetGray(pf::Graphic* graphic, bool value) {
  if (graphic == nullptr) return;
  if (!value) {
    graphic->material = nullptr;
    graphic->SetVerticesDirty();
    // Looks without creating, as a graphic that was never grey needs no state. A load in progress
    // continues, but its success callback sees the cleared flag and only stores the asset.
    if (GrayMaterialState* s = StateOf(graphic, false)) s->m_bWantGray = false;
    return;
  }
  GrayMaterialState* s = StateOf(graphic, true);
  if (s == nullptr) return;
  s->m_kGraphic = graphic;
  s->m_bWantGray = true;
  if (s->m_kAsset) s->Apply();
  else s->Request();
}

void GrayMaterialState::Request() {
  // Grey on, off and on again during one load starts no second request; the callback reads the
  // latest wish.
  if (m_bLoading) return;
  pf::UIComponent* ui = GameEntry::UI();
  if (ui == nullptr) {
    pf::Log::Warning("[GrayMaterialState] No UI service: the grey material cannot load.");
    return;
  }
  // Set before the request, so a callback that runs immediately can clear it.
  m_bLoading = true;
  pf::Ref<GrayMaterialState> self(this);
  pf::LoadAssetCallbacks callbacks;
  callbacks.LoadAssetSuccessCallback = [self](const std::string&, pf::Object* asset, float, const std::any&) {
    GrayMaterialState* s = self.Get();
    if (s == nullptr) {
      // The component was destroyed during the load, so nobody else would release the asset.
      Release(asset);
      return;
    }
    s->m_bLoading = false;
    if (dynamic_cast<pf::Material*>(asset) == nullptr) {
      pf::Log::Warning(pf::Cat("[GrayMaterialState] Not a material: ", kGrayMaterial));
      Release(asset);
      return;
    }
    s->m_kAsset = asset;
    if (s->m_bWantGray) s->Apply();
  };
  callbacks.LoadAssetFailureCallback = [self](const std::string&, pf::LoadResourceStatus, const std::string& message,
                                              const std::any&) {
    pf::Log::Warning(pf::Cat("[GrayMaterialState] Can not load ", kGrayMaterial, ": ", message));
    if (GrayMaterialState* s = self.Get()) s->m_bLoading = false;
  };
  ui->LoadAssetAsync(kGrayMaterial, callbacks);
}

void GrayMaterialState::Apply() {
  pf::Graphic* graphic = m_kGraphic.Get();
  auto* source = dynamic_cast<pf::Material*>(m_kAsset.Get());
  if (graphic == nullptr || source == nullptr) return;
  if (!m_kCopy) {
    m_kCopy = pf::Material::InstanceOf(*source);
    m_kCopy->instanceOwner = graphic->GetInstanceID();
  }
  graphic->material = m_kCopy;
  graphic->SetVerticesDirty();
}

void GrayMaterialState::OnDestroy() {
  // The pointer is saved before the reset, and the copy is dropped before its source is released.
  pf::Object* asset = m_kAsset.Get();
  m_kAsset.Reset();
  m_kCopy.reset();
  Release(asset);
}

void GrayMaterialState::OnCloned(const pf::CloneMap&) {
  // A copy starts without a load of its own to release.
  m_kGraphic.Reset();
  m_kAsset.Reset();
  m_kCopy.reset();
  m_bWantGray = false;
  m_bLoading = false;
}

}  // namespace hm
