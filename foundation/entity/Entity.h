#pragma once
// Base of every game entity logic: keeps the record it was shown with and places the object
// at the record's pose; soft hiding parks the object away without ending the entity.
#include <any>
#include <memory>

#include "foundation/entity/EntityData.h"
#include "platform/framework/EntityLogic.h"

namespace hm {

class Entity : public pf::EntityLogic {
 public:
  // True while the entity stands at its own position.
  bool SoftShow = true;

  // userData is a std::shared_ptr<EntityData>; anything else counts as no record.
  void OnShow(const std::any& userData) override;
  // Moves the object to the record's position (show) or to GameDef::HidePosition (hide).
  virtual void SoftHideOrShow(bool show);

  const std::shared_ptr<EntityData>& Data() const { return entityData; }

 protected:
  std::shared_ptr<EntityData> entityData;
};

}  // namespace hm
