/*
 * Carries the settings EffectLogic reads when it shows an effect and while it runs. With a parent,
 * the inherited position is an offset from that parent; without one, it is the place itself.
 */
#pragma once
// A timed effect under a parent node.
#include "foundation/entity/EntityData.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace hm {

class EffectData : public EntityData {
 public:
  EffectData() = default;
  EffectData(int entityId, pf::Vec3 position, float lifetime, pf::Transform* parent, bool needbatch,
             int deltaSortingOrder)
      : EntityData(entityId),
        t_parent(parent),
        needbatch(needbatch),
        lifetime(lifetime),
        deltaSortingOrder(deltaSortingOrder) {
    m_Position = position;
  }

  // May be null, so EffectLogic tests the result on each use.
  pf::Transform* T_parent() const { return t_parent.Get(); }
  bool NeedBatch() const { return needbatch; }
  float Lifetime() const { return lifetime; }
  int DeltaSortingOrder() const { return deltaSortingOrder; }

  void Clear() override {
    EntityData::Clear();
    t_parent.Reset();
    needbatch = false;
    lifetime = 0;
    deltaSortingOrder = 0;
  }

 private:
  pf::Ref<pf::Transform> t_parent;
  bool needbatch = false;
  // Only a value above 0 makes EffectLogic hide the effect; with 0 it stays until something else
  // hides it.
  float lifetime = 0;  // seconds
  int deltaSortingOrder = 0;
};

}  // namespace hm
