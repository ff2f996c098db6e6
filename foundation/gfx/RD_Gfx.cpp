/*
 * Drives one effect by passing start, stop and sorting order on to its layers. Init must come
 * before SetVisible and OnUpdate have any effect, and the two flags make repeated Init, Active and
 * Deactive calls harmless. Layer references that have become null are skipped.
 */
#include "foundation/gfx/RD_Gfx.h"

#include "foundation/entry/GameEntry.h"
#include "foundation/time/TimeComponent.h"
#include "platform/assets/ComponentFields.h"
#include "platform/canvas/UIParticle.h"
#include "platform/core/Node.h"

namespace hm {

void RD_Gfx::RegisterType() {
  RD_GfxLayerBase::RegisterType();
  pf::ComponentFields::Register<RD_Gfx>("RD_Gfx")
      .Field("m_fLifeTime", &RD_Gfx::m_fLifeTime)
      .Field("m_fDuration", &RD_Gfx::m_fDuration)
      .Field("m_kGfxLayers", &RD_Gfx::m_kGfxLayers);
}

// Without a time component the time reads as 0.
float RD_Gfx::ProcessTime() {
  const TimeComponent* time = GameEntry::TimeComp();
  return time != nullptr ? time->GetProcessTime() : 0.0f;
}

void RD_Gfx::Init() {
  if (m_bIsInit) return;
  for (const auto& layer : m_kGfxLayers)
    if (RD_GfxLayerBase* l = layer.Get()) l->Init();
  m_bIsInit = true;
}

// The time is read once, so all layers start at the same moment.
void RD_Gfx::Active() {
  if (m_bIsActive) return;
  m_fStartTime = ProcessTime();
  m_fLastUpdateTime = m_fStartTime;
  for (const auto& layer : m_kGfxLayers)
    if (RD_GfxLayerBase* l = layer.Get()) l->Active(m_fStartTime);
  m_bIsActive = true;
}

void RD_Gfx::Deactive() {
  if (!m_bIsActive) return;
  m_fLastUpdateTime = 0;
  for (const auto& layer : m_kGfxLayers)
    if (RD_GfxLayerBase* l = layer.Get()) l->Deactive();
  m_bIsActive = false;
}

// Layers keep their relative order: with order 15, a layer whose base is 2 gets 17.
void RD_Gfx::SetSortingOrder(int order) {
  m_iSortingOrder = order;
  for (const auto& layer : m_kGfxLayers)
    if (RD_GfxLayerBase* l = layer.Get()) l->SetSortingOrder(order + l->baseSortingOrder);
}

bool RD_Gfx::Visible() const { return node() != nullptr && node()->activeSelf(); }

// Showing a hidden effect that was stopped starts it again with a new start time. Before Init the
// call is ignored.
void RD_Gfx::SetVisible(bool visible) {
  pf::Node* n = node();
  if (!m_bIsInit || n == nullptr || visible == n->activeSelf()) return;
  if (visible) {
    Active();
  } else {
    Deactive();
  }
  n->SetActive(visible);
}

void RD_Gfx::UseUIParticle(pf::Vec3 scale) {
  pf::Node* n = node();
  if (n == nullptr) return;
  auto* particle = n->GetComponent<pf::UIParticle>();
  if (particle == nullptr) particle = n->AddComponent<pf::UIParticle>();
  particle->scale = scale;
  particle->RefreshParticles();
}

void RD_Gfx::OnUpdate() {
  if (!m_bIsInit || !m_bIsActive) return;
  m_fLastUpdateTime = ProcessTime();
  ++m_iUpdateCount;
}

}  // namespace hm
