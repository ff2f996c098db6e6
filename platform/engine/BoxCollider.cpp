/*
 * Tracks the enabled box colliders in one process-wide list and works out their world-space
 * bounds. OnEnable appends the collider and OnDisable takes it out again, so the raw pointers in
 * the list rely on that pairing.
 */
#include "platform/engine/BoxCollider.h"

#include <algorithm>

#include "platform/assets/ComponentFields.h"
#include "platform/core/Transform.h"

namespace pf {
namespace {
std::vector<BoxCollider*>& LiveList() {
  static std::vector<BoxCollider*> list;
  return list;
}
}  // namespace

void BoxCollider::RegisterType() {
  ComponentFields::Register<BoxCollider>("BoxCollider")
      .Field("enabled",
             [](BoxCollider& c, const nlohmann::json& v) {
               bool on = true;
               if (!ComponentFields::Read(v, on)) return false;
               c.SetEnabled(on);
               return true;
             })
      .Field("center", &BoxCollider::center)
      .Field("size", &BoxCollider::size)
      .Field("isTrigger", &BoxCollider::isTrigger);
}

const std::vector<BoxCollider*>& BoxCollider::Live() { return LiveList(); }

void BoxCollider::OnEnable() { LiveList().push_back(this); }

void BoxCollider::OnDisable() {
  auto& v = LiveList();
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

Bounds BoxCollider::bounds() const {
  const Transform* t = transform();
  // Without a transform the local box is returned unchanged.
  if (!t) return Bounds(center, size);
  const Vec3 h = size * 0.5f;
  // Starts as a point at the transformed centre, so the world origin is not pulled into the box.
  Bounds b(t->TransformPoint(center), Vec3::zero());
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i pick the sign per axis: i = 5 gives +x, -y, +z.
    const Vec3 corner(center.x + ((i & 1) ? h.x : -h.x), center.y + ((i & 2) ? h.y : -h.y),
                      center.z + ((i & 4) ? h.z : -h.z));
    b.Encapsulate(t->TransformPoint(corner));
  }
  return b;
}

}  // namespace pf
