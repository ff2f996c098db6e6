#pragma once
// The element pet that follows a troop: placed beside it by the troop's heading and eased
// towards that place every frame.
#include <memory>
#include <string>

#include "foundation/entity/Entity.h"
#include "foundation/entity/TroopPetData.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace pf {
class Animator;
class Transform;
}  // namespace pf

namespace hm {

class TroopPetLogic : public Entity {
 public:
  // Easing per frame (not scaled by time) of the position and of the rotation.
  static constexpr float kMoveFactor = 0.05f;
  static constexpr float kTurnFactor = 0.02f;

  float arcAngle = 180.4f;
  float distance = 1.5f;
  float pethigh = 0.5f;

  // Sets the trigger when the model has a controller; the record keeps it in any case.
  void SetAnimator(const std::string& name);
  void ResetAnimator(const std::string& name);
  void PlayMoveEffect() {}
  void PlayRunEffect() {}
  void RemoveEffect() {}

  pf::Animator* Animator() const { return _animator.Get(); }
  const std::shared_ptr<TroopPetData>& PetData() const { return petData; }
  pf::Vec3 Offset() const { return _offset; }
  // The place beside the troop: its forward direction scaled by distance, turned by arcAngle
  // about the vertical axis, at height pethigh.
  pf::Vec3 PlaceOffset(const pf::Transform& troop) const;

 protected:
  void OnInit(const std::any& userData) override;
  void OnShow(const std::any& userData) override;
  void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

 private:
  pf::Transform* TroopTransform() const;

  std::shared_ptr<TroopPetData> petData;
  pf::Ref<pf::Animator> _animator;
  pf::Vec3 _offset{};
};

}  // namespace hm
