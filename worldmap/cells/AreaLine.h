#pragma once
// One border piece of a territory cell, turned to the bearing of its side. By the record's
// loop type it stands plain, flashes once (HighLight: brightens from 0 to 1, dims to 0.5,
// then settles at 1 with the material's own alpha) or pulses between 1 and 0.5 for as long as
// it is shown (Loop), through the material float "_exchange" and the alpha of "_MainColor".
// Parked when hidden.
#include <memory>
#include <vector>

#include "foundation/entity/AreaLineData.h"
#include "foundation/entity/ParkedEntity.h"
#include "platform/core/Ref.h"

namespace pf {
class MeshRenderer;
}

namespace hm {

class AreaLine : public ParkedEntity {
 public:
  static constexpr float kEase = 0.1f;
  static constexpr float kReached = 0.001f;
  // The material's own alpha while no renderer gave one.
  static constexpr float kDefaultAlpha = 0.3f;

  std::shared_ptr<AreaLineData> _lineData;
  // Every mesh renderer below the node.
  std::vector<pf::Ref<pf::MeshRenderer>> _render;
  float cur_exchange = 0;
  float cur_colora = 0;
  float target_exchange = 0;
  // Animation legs left; negative runs for ever.
  int looptime = 0;
  float oldcolora = kDefaultAlpha;

  void OnInit(const std::any& userData) override;
  void OnShow(const std::any& userData) override;
  void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

  // cur_exchange and every renderer's "_exchange".
  void setExchangeValue(float value);
  // cur_colora and every renderer's "_MainColor" alpha, the colour kept.
  void setColorAValue(float value);
};

}  // namespace hm
