#pragma once
// Entity logic of a construction: soft hidden at its building kind's icon levels; selecting its
// cell moves it onto the outline layer, which it keeps when another cell is selected.
#include <memory>

#include "foundation/entity/ConstructData.h"
#include "foundation/entity/Entity.h"
#include "platform/framework/EventSubscription.h"

namespace pf {
class BaseEventArgs;
}  // namespace pf

namespace hm {

class ConstructLogic : public Entity {
 public:
  static constexpr int kOutlineLayer = 13;

  // Null for a record of another type.
  std::shared_ptr<ConstructData> Data() const { return std::dynamic_pointer_cast<ConstructData>(entityData); }

  void OnShow(const std::any& userData) override;
  void OnHide(bool isShutdown, const std::any& userData) override;

  bool isInIconType() const;
  void ShowOutLine();
  void HideOutLine();

 private:
  void OnCameraDistance(void* sender, pf::BaseEventArgs& e);
  void OnSelectMapTiled(void* sender, pf::BaseEventArgs& e);

  pf::EventSubscription m_kCameraDistance;
  pf::EventSubscription m_kSelectMapTiled;
};

}  // namespace hm
