#pragma once
// Ray casts against the box colliders of active nodes. A collider takes part when its layer
// (its node's) is in the layer mask; hits are sorted by distance from the ray's origin. A ray
// that starts inside a box hits it at distance 0.
#include <vector>

#include "platform/core/Math.h"

namespace pf {

class BoxCollider;
class Transform;

struct RaycastHit {
  BoxCollider* collider = nullptr;
  Vec3 point;
  float distance = 0;
  Transform* transform() const;
};

class Physics {
 public:
  static constexpr float kInfinity = Mathf::Infinity;
  // Every layer but "Ignore Raycast" (2).
  static constexpr int DefaultRaycastLayers = ~(1 << 2);
  static constexpr int AllLayers = -1;

  // The nearest hit within maxDistance; false without one.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = DefaultRaycastLayers);
  static bool Raycast(const Ray& ray, float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers);
  // Every hit within maxDistance, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                            int layerMask = DefaultRaycastLayers);
};

}  // namespace pf
