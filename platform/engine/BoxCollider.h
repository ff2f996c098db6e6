#pragma once
// A box that ray casts hit: centre and size in the node's local space (so it turns and scales
// with the node). Only enabled colliders on active nodes take part. Prefab type "BoxCollider":
// "enabled", "center", "size", "isTrigger".
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace pf {

class BoxCollider : public Component {
 public:
  static void RegisterType();

  Vec3 center;
  Vec3 size = Vec3::one();
  bool isTrigger = false;

  // World-space box around the collider.
  Bounds bounds() const;

  // Enabled colliders on active nodes, in the order they were enabled.
  static const std::vector<BoxCollider*>& Live();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace pf
