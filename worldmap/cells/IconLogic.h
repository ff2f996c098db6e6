#pragma once
// Entity logic of a map icon: it faces the main camera every frame.
#include <memory>

#include "foundation/entity/Entity.h"
#include "foundation/entity/IconData.h"

namespace hm {

class IconLogic : public Entity {
 public:
  std::shared_ptr<IconData> m_data;

  void OnShow(const std::any& userData) override;
  void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
};

}  // namespace hm
