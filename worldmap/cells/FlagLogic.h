#pragma once
// Entity logic of a cell's banner: it stands at the banner's world position and is parked when
// the entity service hides it.
#include <memory>

#include "foundation/entity/FlagData.h"
#include "foundation/entity/ParkedEntity.h"

namespace hm {

class FlagLogic : public ParkedEntity {
 public:
  std::shared_ptr<FlagData> data;
  const std::shared_ptr<FlagData>& Data() const { return data; }

  void OnShow(const std::any& userData) override;
};

}  // namespace hm
