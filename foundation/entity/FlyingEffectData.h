/*
 * Holds what a flying effect needs: a start position in the base record, a speed, the parent node
 * and the name of the effect at the end. Derived records can inherit the constructors and add
 * nothing.
 */
#pragma once
// Shared record of an effect flying under a parent node (tower projectiles, experience orbs).
#include <string>
#include <utility>

#include "foundation/entity/EntityData.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace hm {

class FlyingEffectData : public EntityData {
 public:
  FlyingEffectData() = default;
  FlyingEffectData(int entityId, pf::Vec3 position, float speed, pf::Transform* parent, std::string endeffect)
      : EntityData(entityId), t_parent(parent), speed(speed), endeffect(std::move(endeffect)) {
    // Set in the body because the base constructor takes only the id.
    m_Position = position;
  }

  pf::Transform* T_parent() const { return t_parent.Get(); }
  float Speed() const { return speed; }
  const std::string& EndEffect() const { return endeffect; }

  void Clear() override {
    EntityData::Clear();
    // Lets go of the parent, so a pooled record does not keep pointing at a node from its last
    // use; T_parent() gives null afterwards.
    t_parent.Reset();
    speed = 0;
    endeffect.clear();
  }

 private:
  pf::Ref<pf::Transform> t_parent;
  float speed = 0;
  std::string endeffect;
};

}  // namespace hm
