#pragma once
// Entity logic of a world-map monster: it stands on the ground (y 0.1) turned as its record
// says, is soft hidden at the "monster" icon levels, shows a selection ring while its guid is
// the selected troop and drives its model's animator.
#include <memory>

#include "foundation/entity/Entity.h"
#include "foundation/entity/MonsterData.h"
#include "platform/core/Ref.h"
#include "platform/framework/EventSubscription.h"

namespace pf {
class Animator;
class BaseEventArgs;
}  // namespace pf

namespace hm {

class MonsterLogic : public Entity {
 public:
  static constexpr float kGroundY = 0.1f;
  static constexpr const char* kLevelKey = "monster";

  pf::Ref<pf::Animator> animator;
  // Entity id of the selection ring, 0 none.
  int m_selecteffect = 0;

  // Null for a record of another type.
  std::shared_ptr<MonsterData> Data() const { return std::dynamic_pointer_cast<MonsterData>(entityData); }

  void OnInit(const std::any& userData) override;
  void OnShow(const std::any& userData) override;
  void OnHide(bool isShutdown, const std::any& userData) override;

  bool isInIconType() const;
  // Animator control; nothing without an animator.
  void SetIdle();
  void SetRun();
  void SetAttack();

 private:
  void OnCameraDistance(void* sender, pf::BaseEventArgs& e);
  void OnSelectMapTroop(void* sender, pf::BaseEventArgs& e);
  void HideSelectEffect();

  pf::EventSubscription m_kCameraDistance;
  pf::EventSubscription m_kSelectMapTroop;
};

}  // namespace hm
