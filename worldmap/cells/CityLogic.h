#pragma once
// Entity logic of a city; its record is read through Data.
#include <memory>

#include "foundation/entity/CityData.h"
#include "foundation/entity/Entity.h"

namespace hm {

class CityLogic : public Entity {
 public:
  // Null for a record of another type.
  std::shared_ptr<CityData> Data() const { return std::dynamic_pointer_cast<CityData>(entityData); }
};

}  // namespace hm
