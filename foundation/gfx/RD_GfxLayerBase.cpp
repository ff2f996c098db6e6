/*
 * Caches the layer node's renderer and its starting sorting order in Init, then reads and writes
 * that renderer's order through the stored reference. Active and Deactive only record state and do
 * not look at whether Init succeeded.
 */
#include "foundation/gfx/RD_GfxLayerBase.h"

#include "platform/assets/ComponentFields.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/engine/Renderer.h"

namespace hm {

void RD_GfxLayerBase::RegisterType() {
  pf::ComponentFields::Register<RD_GfxLayerBase>("RD_GfxLayerBase")
      .Field("m_fLifeTime", &RD_GfxLayerBase::m_fLifeTime)
      .Field("m_bLoop", &RD_GfxLayerBase::m_bLoop);
}

void RD_GfxLayerBase::Init() {
  pf::Renderer* renderer = node() != nullptr ? node()->GetComponent<pf::Renderer>() : nullptr;
  m_kRenderer = renderer;
  if (renderer == nullptr) {
    pf::Log::Error("Can not found 'Render' Component.");
    return;
  }
  // Init has to run before an effect order is written: a repeat call would take the shifted order,
  // say 103 instead of 3, as the base.
  baseSortingOrder = renderer->sortingOrder;
  m_bIsInit = true;
}

void RD_GfxLayerBase::Active(float fStartTime) {
  m_fStartTime = fStartTime;
  m_fLastPlayTime = 0;
  m_bIsActive = true;
}

void RD_GfxLayerBase::Deactive() { m_bIsActive = false; }

int RD_GfxLayerBase::SortingOrder() const {
  const pf::Renderer* renderer = m_kRenderer.Get();
  return renderer != nullptr ? renderer->sortingOrder : 0;
}

void RD_GfxLayerBase::SetSortingOrder(int order) {
  if (pf::Renderer* renderer = m_kRenderer.Get()) renderer->sortingOrder = order;
}

}  // namespace hm
