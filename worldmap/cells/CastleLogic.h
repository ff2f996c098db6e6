#pragma once
// Entity logic of a player city on the map: soft hidden at its building kind's icon levels.
#include <memory>

#include "foundation/entity/CastleData.h"
#include "foundation/entity/Entity.h"
#include "platform/framework/EventSubscription.h"

namespace pf {
class BaseEventArgs;
}  // namespace pf

namespace hm {

class CastleLogic : public Entity {
 public:
  // The show record; null for a record of another type.
  std::shared_ptr<CastleData> data;
  const std::shared_ptr<CastleData>& Data() const { return data; }

  void OnShow(const std::any& userData) override;
  void OnHide(bool isShutdown, const std::any& userData) override;

  bool isInIconType() const;

 private:
  void OnCameraDistance(void* sender, pf::BaseEventArgs& e);

  pf::EventSubscription m_kCameraDistance;
};

}  // namespace hm
