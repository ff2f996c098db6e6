/*
 * Casts rays by testing each live box collider in turn. RaycastAll moves the ray into the
 * collider's local space, intersects it there, and turns the result back into a world point and
 * distance. Both Raycast forms run the full cast and use its first hit, so they cost as much as
 * RaycastAll.
 */
#include "platform/engine/Physics.h"

#include <algorithm>

#include "platform/core/Layers.h"
#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "platform/engine/BoxCollider.h"

namespace pf {

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
  std::vector<RaycastHit> hits;
  // Written as a negated comparison so that NaN is refused along with negative distances.
  if (!(maxDistance >= 0.0f)) return hits;
  for (BoxCollider* c : BoxCollider::Live()) {
    Node* n = c->node();
    if (!n || !n->activeInHierarchy() || c->destroyed()) continue;
    if ((layerMask & Layers::MaskOf(n->layer())) == 0) continue;
    // Into the collider's local space, where the box is axis-aligned.
    const Transform* t = n->transform();
    const Mat4 toLocal = t->worldToLocalMatrix();
    const Vec3 o = toLocal.MultiplyPoint3x4(ray.origin);
    const Vec3 d = toLocal.MultiplyVector(ray.direction);
    // A zero direction, from the ray itself or from the transform, would make the division by dl
    // below fail.
    if (d.sqrMagnitude() == 0.0f) continue;
    float localDistance = 0;
    // A negative size would give an inside-out box, so its absolute value is used.
    const Bounds box(c->center, Vec3(std::fabs(c->size.x), std::fabs(c->size.y), std::fabs(c->size.z)));
    // Local direction is not unit length when the node is scaled; the parameter along it is
    // the same along the world ray.
    const float dl = d.magnitude();
    if (!box.IntersectRay(Ray(o, d), localDistance)) continue;
    // On a node scaled by 2, a unit world direction has local length dl = 0.5; a local distance of
    // 3 then gives param 6, which is 6 world units along the ray.
    const float param = localDistance / dl;
    const Vec3 point = ray.origin + ray.direction * param;
    // Measured between points because param counts lengths of ray.direction, which need not be 1.
    const float distance = Vec3::Distance(ray.origin, point);
    if (distance > maxDistance) continue;
    hits.push_back({c, point, distance});
  }
  // Stable, so hits at equal distance keep the order of BoxCollider::Live().
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
  std::vector<RaycastHit> all = RaycastAll(ray, maxDistance, layerMask);
  if (all.empty()) return false;
  // The caller's hit is written only on success; a miss leaves it as it was.
  hit = all.front();
  return true;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
  RaycastHit hit;
  return Raycast(ray, hit, maxDistance, layerMask);
}

}  // namespace pf
