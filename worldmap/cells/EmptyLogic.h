#pragma once
// Entity logic of a bare object on the map (models, smoke, defend effects): it stands at the
// record's world position.
#include <memory>

#include "foundation/entity/EmptyData.h"
#include "foundation/entity/Entity.h"

namespace hm {

class EmptyLogic : public Entity {
 public:
  std::shared_ptr<EmptyData> m_data;

  void OnShow(const std::any& userData) override;
};

}  // namespace hm
