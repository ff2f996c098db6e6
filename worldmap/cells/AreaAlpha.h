#pragma once
// Tinted fill of a territory cell: eases its material float "_exchange" towards the record's
// Exchange, read every frame, so a change of the record in place shows without a new show.
// Parked when hidden.
#include <memory>

#include "foundation/entity/AreaAlphaData.h"
#include "foundation/entity/ParkedEntity.h"
#include "platform/core/Ref.h"

namespace pf {
class MeshRenderer;
}

namespace hm {

class AreaAlpha : public ParkedEntity {
 public:
  static constexpr float kEase = 0.05f;
  static constexpr float kSettled = 0.01f;

  std::shared_ptr<AreaAlphaData> _lineData;
  // The first mesh renderer below the node.
  pf::Ref<pf::MeshRenderer> _meshrender;
  float cur_exchange = 0;

  void OnInit(const std::any& userData) override;
  void OnShow(const std::any& userData) override;
  void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
};

}  // namespace hm
