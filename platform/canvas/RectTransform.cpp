/*
 * Derives rectangles and anchored positions from anchors, pivot, size delta and the parent's
 * rectangle; only the local position is stored for placement. A setter that alters the shape
 * therefore runs through Change, which records the anchored positions of this node and its
 * dependents, applies the change, and places them again. Size changes then queue layout and reach
 * the handlers. Setters that also move the node call Place after Change, because Change restores
 * the old anchored position.
 */
#include "platform/canvas/RectTransform.h"

#include <vector>

#include "platform/canvas/LayoutRebuilder.h"
#include "platform/canvas/RectSizeChangedHandler.h"
#include "platform/core/Node.h"

namespace pf {
namespace {

Vec2 Lerp2(Vec2 a, Vec2 b, Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

RectTransform* AsRect(Transform* t) { return dynamic_cast<RectTransform*>(t); }

// Anchored positions of the nodes whose placement depends on rt's rectangle: its direct
// RectTransform children, and below children that stretch with it, theirs too.
struct Saved {
  RectTransform* rt;
  Vec2 anchored;
  Vec2 size;
};

void NotifySizeChanged(RectTransform& rt) {
  if (Node* n = rt.node())
    for (IRectSizeChangedHandler* h : n->GetComponents<IRectSizeChangedHandler>()) h->OnRectTransformDimensionsChange();
}
void Collect(const RectTransform& rt, std::vector<Saved>& out) {
  const Node* n = rt.node();
  if (!n) return;
  for (int i = 0; i < n->childCount(); ++i) {
    RectTransform* child = AsRect(n->GetChild(i)->transform());
    if (!child) continue;
    out.push_back({child, child->anchoredPosition(), child->rect().size()});
    // A child whose anchors coincide keeps its size when the parent's changes, so nothing below it
    // needs saving.
    if (child->anchorMin() != child->anchorMax()) Collect(*child, out);
  }
}

}  // namespace

// Without a RectTransform parent this is an empty rectangle at the origin: anchors then have no
// effect and the size is the size delta.
Rect RectTransform::parentRect() const {
  const RectTransform* p = AsRect(parent());
  return p ? p->rect() : Rect{};
}

// The point anchored positions count from, in the parent's space. For a parent 200 wide with pivot
// 0.5 (x from -100 to 100), both anchors at 1 give x = 100.
Vec2 RectTransform::AnchorReference(const Rect& parent) const {
  Vec2 anchor = Lerp2(anchorMin_, anchorMax_, pivot_);
  return parent.position() + Vec2::Scale(parent.size(), anchor);
}

Vec2 RectTransform::anchoredPosition() const {
  return Vec2(localPosition()) - AnchorReference(parentRect());
}

Vec3 RectTransform::anchoredPosition3D() const {
  Vec2 a = anchoredPosition();
  return {a.x, a.y, localPosition().z};
}

// The pivot is the origin of the result. Parent width 200, anchors 0 to 1 and size delta -20 give
// width 180, and with pivot 0.5 x starts at -90.
Rect RectTransform::rect() const {
  const Rect p = parentRect();
  const Vec2 size = Vec2::Scale(p.size(), anchorMax_ - anchorMin_) + sizeDelta_;
  return {-Vec2::Scale(pivot_, size), size};
}

Vec2 RectTransform::offsetMin() const { return anchoredPosition() - Vec2::Scale(sizeDelta_, pivot_); }

Vec2 RectTransform::offsetMax() const {
  return anchoredPosition() + Vec2::Scale(sizeDelta_, Vec2::one() - pivot_);
}

void RectTransform::Place(Vec2 anchored) {
  const Vec2 ref = AnchorReference(parentRect());
  const Vec3 lp = localPosition();
  SetLocalPosition({ref.x + anchored.x, ref.y + anchored.y, lp.z});
}

template <typename F>
void RectTransform::Change(F&& mutate) {
  std::vector<Saved> saved;
  Collect(*this, saved);
  // Read before the mutation: afterwards the same local position would give another anchored
  // position, as the reference point has moved.
  const Vec2 own = anchoredPosition();
  const Rect before = rect();
  mutate();
  Place(own);
  for (const Saved& s : saved) s.rt->Place(s.anchored);
  // A change that leaves the size alone, such as a new pivot, still places the nodes again but
  // queues no layout and notifies no one.
  if (rect().size() != before.size()) {
    LayoutRebuilder::MarkLayoutForRebuild(this);
    NotifySizeChanged(*this);
    for (const Saved& s : saved)
      if (s.rt->rect().size() != s.size) NotifySizeChanged(*s.rt);
  }
}

void RectTransform::SetAnchorMin(Vec2 v) {
  Change([&] { anchorMin_ = v; });
}
void RectTransform::SetAnchorMax(Vec2 v) {
  Change([&] { anchorMax_ = v; });
}
// Both anchors change in one step, so handlers do not see the size that one of them alone would
// give.
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  Change([&] {
    anchorMin_ = min;
    anchorMax_ = max;
  });
}
void RectTransform::SetPivot(Vec2 v) {
  Change([&] { pivot_ = v; });
}
void RectTransform::SetSizeDelta(Vec2 v) {
  Change([&] { sizeDelta_ = v; });
}

// Moving does not alter the rectangle's size, so it needs neither Change nor a notification.
void RectTransform::SetAnchoredPosition(Vec2 v) { Place(v); }

void RectTransform::SetAnchoredPosition3D(Vec3 v) {
  Place({v.x, v.y});
  Vec3 lp = localPosition();
  SetLocalPosition({lp.x, lp.y, v.z});
}

void RectTransform::SetOffsetMin(Vec2 v) {
  // Keeps offsetMax: the size and the pivot point move together.
  const Vec2 offset = v - offsetMin();
  // With pivot 0.5, raising offsetMin by 10 shrinks the size by 10 and moves the pivot point by 5,
  // which leaves the far corner in place.
  const Vec2 anchored = anchoredPosition() + Vec2::Scale(offset, Vec2::one() - pivot_);
  Change([&] { sizeDelta_ = sizeDelta_ - offset; });
  Place(anchored);
}

void RectTransform::SetOffsetMax(Vec2 v) {
  const Vec2 offset = v - offsetMax();
  // The mirror case: the pivot point moves by the pivot's share of the growth, so offsetMin stays.
  const Vec2 anchored = anchoredPosition() + Vec2::Scale(offset, pivot_);
  Change([&] { sizeDelta_ = sizeDelta_ + offset; });
  Place(anchored);
}

// The size delta is what the anchors do not already span: size 150 in a parent 200 wide with
// anchors 0 to 1 gives -50.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = static_cast<int>(axis);
  const Vec2 parentSize = parentRect().size();
  Vec2 sd = sizeDelta_;
  const float span = i == 0 ? parentSize.x * (anchorMax_.x - anchorMin_.x) : parentSize.y * (anchorMax_.y - anchorMin_.y);
  (i == 0 ? sd.x : sd.y) = size - span;
  SetSizeDelta(sd);
}

// Pins both anchors of one axis to the edge, replacing any stretch there; the other axis keeps its
// values.
void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const bool vertical = edge == Edge::Top || edge == Edge::Bottom;
  const bool end = edge == Edge::Top || edge == Edge::Right;
  const float anchor = end ? 1.0f : 0.0f;
  Vec2 amin = anchorMin_, amax = anchorMax_, sd = sizeDelta_;
  Vec2 anchored = anchoredPosition();
  if (vertical) {
    amin.y = amax.y = anchor;
    sd.y = size;
    // Inset 10, size 40 and pivot 0.5 give -30 from the top edge, or 30 from the bottom one, as y
    // grows upwards.
    anchored.y = end ? -inset - size * (1 - pivot_.y) : inset + size * pivot_.y;
  } else {
    amin.x = amax.x = anchor;
    sd.x = size;
    anchored.x = end ? -inset - size * (1 - pivot_.x) : inset + size * pivot_.x;
  }
  Change([&] {
    anchorMin_ = amin;
    anchorMax_ = amax;
    sizeDelta_ = sd;
  });
  Place(anchored);
}

// Corners run from lower left to upper left, upper right and lower right.
std::array<Vec3, 4> RectTransform::GetLocalCorners() const {
  const Rect r = rect();
  return {Vec3(r.xMin(), r.yMin(), 0), Vec3(r.xMin(), r.yMax(), 0), Vec3(r.xMax(), r.yMax(), 0),
          Vec3(r.xMax(), r.yMin(), 0)};
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
  auto c = GetLocalCorners();
  const Mat4& m = localToWorldMatrix();
  for (auto& p : c) p = m.MultiplyPoint3x4(p);
  return c;
}

}  // namespace pf
