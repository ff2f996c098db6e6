#pragma once
// A road ribbon entity: builds the ribbon through its record's points on show, at (0, 0.1, 0).
#include <memory>

#include "foundation/entity/Entity.h"
#include "foundation/entity/RoadData.h"

namespace hm {

class RoadLogic : public Entity {
 public:
  static constexpr pf::Vec3 kPosition{0, 0.1f, 0};

  std::shared_ptr<RoadData> m_data;

  void OnShow(const std::any& userData) override;
  void ReBuildMesh();
};

}  // namespace hm
