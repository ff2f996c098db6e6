#pragma once
// Entity logic of an occupation effect: it hides itself 3 s of scaled time after its show.
#include "foundation/entity/Entity.h"

namespace hm {

class OccupyEffectLogic : public Entity {
 public:
  static constexpr float kDuration = 3.0f;

  void OnShow(const std::any& userData) override;
  void OnUpdate(float elapseSeconds, float realElapseSeconds) override;

  // Hides its own entity now.
  void Hide();

 private:
  float m_fElapsed = 0;
};

}  // namespace hm
