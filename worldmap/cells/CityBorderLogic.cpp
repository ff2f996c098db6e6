/*
 * Applies a border record's yaw and colour to a prefab whose renderers are collected once in
 * OnInit and reused at each show.
 */
#include "worldmap/cells/CityBorderLogic.h"

#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "platform/engine/Material.h"
#include "platform/engine/MeshRenderer.h"

namespace hm {

void CityBorderLogic::OnInit(const std::any& userData) {
  ParkedEntity::OnInit(userData);
  // Emptied first so that a repeated init does not list the renderers twice.
  _meshs.clear();
  for (pf::MeshRenderer* r : node()->GetComponentsInChildren<pf::MeshRenderer>(true)) _meshs.emplace_back(r);
}

void CityBorderLogic::OnShow(const std::any& userData) {
  _lineData.reset();
  ParkedEntity::OnShow(userData);
  const auto* data = std::any_cast<std::shared_ptr<EntityData>>(&userData);
  if (data) _lineData = std::dynamic_pointer_cast<CityBorderData>(*data);
  // A record of another type ends the show here, before rotation or colour is touched.
  if (!_lineData) return;
  transform()->SetLocalRotation(pf::Quat::Euler(0, _lineData->Quaternion(), 0));
  for (const pf::Ref<pf::MeshRenderer>& r : _meshs)
    if (pf::MeshRenderer* renderer = r.Get())
      if (pf::Material* material = renderer->material()) material->SetColor("_MainColor", _lineData->LineColor());
}

}  // namespace hm
