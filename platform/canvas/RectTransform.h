#pragma once
// The transform of UI nodes: a rectangle placed relative to the parent's rectangle by
// anchors (fractions of the parent's rectangle), a pivot (fraction of its own), an anchored
// position (pivot offset from the anchor point) and a size delta (size beyond the anchors'
// span). The local position stays the one stored truth: the anchored position is read from
// it, and changing a rectangle re-places the nodes anchored to it so that their anchored
// positions hold.
#include <array>

#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace pf {

class RectTransform : public Transform {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

  RectTransform() = default;
  RectTransform(const RectTransform& other) = default;

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 sizeDelta() const { return sizeDelta_; }
  Vec2 anchoredPosition() const;
  Vec3 anchoredPosition3D() const;
  // Lower-left and upper-right corners relative to the anchors.
  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  // Own rectangle in local space (its origin is the pivot).
  Rect rect() const;

  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 v);
  void SetSizeDelta(Vec2 v);
  void SetAnchoredPosition(Vec2 v);
  void SetAnchoredPosition3D(Vec3 v);
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);
  // Size along one axis, keeping the anchors (the size delta absorbs the difference).
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors to one edge of the parent, at inset from it, with the given size.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // Bottom left, top left, top right, bottom right.
  std::array<Vec3, 4> GetLocalCorners() const;
  std::array<Vec3, 4> GetWorldCorners() const;

  // The parent's rectangle, or an empty one at the origin when the parent is no RectTransform.
  Rect parentRect() const;

 private:
  friend class CanvasTypes;  // registers the private fields
  template <typename F>
  void Change(F&& mutate);
  Vec2 AnchorReference(const Rect& parent) const;
  void Place(Vec2 anchored);

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100, 100};
};

}  // namespace pf
