#pragma once
// The battle-state marker a cell shows for a side that has no troop entity of its own: a hero
// model playing "battle", or for a tie one of the two tie triggers by the side it stands on. It
// hides itself at its end time (real time since start-up).
#include <memory>
#include <string>

#include "foundation/entity/Entity.h"
#include "foundation/entity/TroopStateData.h"
#include "platform/core/Ref.h"

namespace pf {
class Animator;
}  // namespace pf

namespace hm {

class TroopStateLogic : public Entity {
 public:
  // iswin of a tie.
  static constexpr int kTie = 3;
  // Delay of the tie trigger for a marker on the negative side (or exactly in line).
  static constexpr float kTieDelay = 0.7f;

  void SetAnimator(const std::string& name);
  void ResetAnimator(const std::string& name);

  pf::Animator* Animator() const { return _animator.Get(); }
  float ActionTime() const { return actiontime; }
  const std::string& ActionName() const { return actionname; }

 protected:
  void OnInit(const std::any& userData) override;
  void OnShow(const std::any& userData) override;
  void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

 private:
  float lastMoveTime = 0;
  std::shared_ptr<TroopStateData> petData;
  pf::Ref<pf::Animator> _animator;
  float actiontime = 0;
  std::string actionname;
};

}  // namespace hm
