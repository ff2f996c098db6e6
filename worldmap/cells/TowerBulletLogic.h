#pragma once
// Entity logic of a tower projectile: it flies along the arc towards its target, faster every
// frame of scaled time, and ends with its hit effect within 0.5 units of the target or as soon
// as the target is gone.
#include <memory>

#include "foundation/entity/Entity.h"
#include "foundation/entity/TowerBulletData.h"

namespace hm {

class TowerBulletLogic : public Entity {
 public:
  static constexpr float kHitDistance = 0.5f;
  static constexpr float kFlightShare = 0.5f;  // of the elapsed flight time, per frame

  std::shared_ptr<TowerBulletData> m_data;
  float timer = 0;

  void OnInit(const std::any& userData) override;
  void OnShow(const std::any& userData) override;
  void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

  // The hit effect (lifetime 1 s) where the projectile is.
  void PlayEndEffect();

 private:
  void End();
};

}  // namespace hm
