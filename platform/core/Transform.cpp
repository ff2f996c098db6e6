/*
 * Holds the local position, rotation and scale as the source and derives the world matrix and
 * world rotation from them on demand. A local setter marks the transform and its descendants
 * dirty, and a world getter calls Refresh, which updates the ancestors first. World setters
 * convert their argument into the parent's space and go through the local setters, so the caches
 * are invalidated along one path. Hierarchy calls forward to the node and do nothing or return an
 * empty result when there is none.
 */
#include "platform/core/Transform.h"

#include "platform/core/Log.h"
#include "platform/core/Node.h"

namespace pf {

// The cached world values are not copied: dirty_ starts out true, so the copy computes them under
// its own parent at the first read.
Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

void Transform::MarkDirty() {
  if (dirty_) return;  // a dirty transform's descendants are dirty already
  dirty_ = true;
  if (!node()) return;
  for (auto& ch : node()->children_) ch->transform_->MarkDirty();
}

void Transform::Refresh() const {
  if (!dirty_) return;
  Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
  Transform* p = parent();
  if (p) {
    // The parent goes first so that no clean transform sits below a dirty one. Otherwise the early
    // return in MarkDirty would stop at the dirty parent and this cache would go stale.
    p->Refresh();
    localToWorld_ = p->localToWorld_ * local;
    // Rotation is chained on its own instead of being extracted from the matrix, which also
    // contains scale.
    worldRotation_ = p->worldRotation_ * localRotation_;
  } else {
    localToWorld_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

void Transform::SetLocalPosition(Vec3 p) {
  localPosition_ = p;
  MarkDirty();
}

void Transform::SetLocalRotation(Quat q) {
  localRotation_ = q.normalized();
  MarkDirty();
}

void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkDirty();
}

void Transform::SetLocalPositionAndRotation(Vec3 p, Quat q) {
  localPosition_ = p;
  localRotation_ = q.normalized();
  MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
  Refresh();
  return localToWorld_;
}

Vec3 Transform::position() const { return localToWorldMatrix().GetPosition(); }

Quat Transform::rotation() const {
  Refresh();
  return worldRotation_;
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  // Reads the local scales directly and needs no Refresh: 2 under a parent of 3 under a root of
  // 0.5 gives 3.
  for (Transform* p = parent(); p; p = p->parent()) s = Vec3::Scale(s, p->localScale_);
  return s;
}

void Transform::SetPosition(Vec3 p) {
  Transform* par = parent();
  // Under an unrotated parent at x = 10 with scale 2, world x = 14 is stored as local x = 2.
  SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quat q) {
  Transform* par = parent();
  // World rotation is parent * local, so the parent's inverse goes on the left.
  SetLocalRotation(par ? Quat::Inverse(par->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
  Transform* par = parent();
  if (!par) return SetLocalPositionAndRotation(p, q);
  SetLocalPositionAndRotation(par->InverseTransformPoint(p), Quat::Inverse(par->rotation()) * q);
}

void Transform::SetForward(Vec3 dir) {
  // A vector shorter than about 1e-6 gives no usable heading, so the rotation is left as it is.
  if (dir.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quat::LookRotation(dir, Vec3::up()));
}

Vec3 Transform::InverseTransformPoint(Vec3 p) const {
  return Mat4::Inverse(localToWorldMatrix()).MultiplyPoint3x4(p);
}

Vec3 Transform::InverseTransformVector(Vec3 v) const {
  return Mat4::Inverse(localToWorldMatrix()).MultiplyVector(v);
}

void Transform::Translate(Vec3 delta, bool worldSpace) {
  // A local delta is rotated but not scaled, so its length is kept in world units.
  SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(Vec3 eulerDegrees, bool worldSpace) {
  Quat q = Quat::Euler(eulerDegrees);
  if (worldSpace) {
    // Multiplying on the left turns about the world axes; on the right, as below, about the
    // transform's own axes.
    SetRotation(q * rotation());
  } else {
    SetLocalRotation(localRotation_ * q);
  }
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
  Quat q = Quat::AngleAxis(degrees, axis);
  // Rotates the offset from the point and adds it back: 180 degrees about y around x = 1 takes x =
  // 3 to x = -1.
  SetPositionAndRotation(point + q * (position() - point), q * rotation());
}

void Transform::LookAt(Vec3 worldTarget, Vec3 worldUp) {
  Vec3 dir = worldTarget - position();
  if (dir.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quat::LookRotation(dir, worldUp));
}

Transform* Transform::parent() const {
  Node* n = node();
  return n && n->parent_ ? n->parent_->transform_ : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (!node()) return;
  if (parent && !parent->node()) {
    Log::Error("[Transform.SetParent] parent has no node");
    return;
  }
  node()->SetParent(parent ? parent->node() : nullptr, worldPositionStays);
}

int Transform::childCount() const { return node() ? node()->childCount() : 0; }

Transform* Transform::GetChild(int index) const {
  Node* c = node() ? node()->GetChild(index) : nullptr;
  return c ? c->transform() : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
  Node* c = node() ? node()->Find(path) : nullptr;
  return c ? c->transform() : nullptr;
}

Transform* Transform::root() const {
  Node* r = node() ? node()->root() : nullptr;
  return r ? r->transform() : nullptr;
}

int Transform::GetSiblingIndex() const { return node() ? node()->GetSiblingIndex() : 0; }
void Transform::SetSiblingIndex(int index) {
  if (node()) node()->SetSiblingIndex(index);
}
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

bool Transform::IsChildOf(const Transform& parent) const {
  return node() && parent.node() && node()->IsChildOf(*parent.node());
}

}  // namespace pf
