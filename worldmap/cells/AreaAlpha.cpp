/*
 * Eases a material float a fixed fraction per update towards a shared record's value. OnShow takes
 * the record but leaves cur_exchange alone, so a reused entity continues from its last value.
 */
#include "worldmap/cells/AreaAlpha.h"

#include <cmath>

#include "platform/core/Node.h"
#include "platform/engine/Material.h"
#include "platform/engine/MeshRenderer.h"

namespace hm {

void AreaAlpha::OnInit(const std::any& userData) {
  ParkedEntity::OnInit(userData);
  _meshrender = pf::Ref<pf::MeshRenderer>(node()->GetComponentInChildren<pf::MeshRenderer>(true));
  cur_exchange = 0;
  node()->SetActive(true);
}

void AreaAlpha::OnShow(const std::any& userData) {
  _lineData.reset();
  ParkedEntity::OnShow(userData);
  const auto* data = std::any_cast<std::shared_ptr<EntityData>>(&userData);
  if (data) _lineData = std::dynamic_pointer_cast<AreaAlphaData>(*data);
}

void AreaAlpha::OnUpdate(float elapseSeconds, float realElapseSeconds) {
  ParkedEntity::OnUpdate(elapseSeconds, realElapseSeconds);
  if (!_lineData) return;
  const float target = _lineData->Exchange;
  // Within 0.01 the value stays put without snapping to the target. The negated test also stops on
  // a NaN target, which would otherwise stick in cur_exchange.
  if (!(std::fabs(cur_exchange - target) > kSettled)) return;
  cur_exchange += (target - cur_exchange) * kEase;
  if (pf::MeshRenderer* renderer = _meshrender.Get())
    if (pf::Material* material = renderer->material()) material->SetFloat("_exchange", cur_exchange);
}

}  // namespace hm
