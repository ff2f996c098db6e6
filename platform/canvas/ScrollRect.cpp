/*
 * Moves the content by changing its anchored position, from three sources: pointer drags, scroll
 * events and the per-frame step in LateUpdate. Each of them measures the view and content boxes
 * afresh, asks CalculateOffset how far the content would stray past an edge, and applies the
 * result through SetContentAnchoredPosition. LateUpdate also compares the outcome with the
 * previous frame, and on a change refreshes the scrollbars and notifies listeners. The scrollbars
 * act in the other direction too, through listeners held between OnEnable and OnDisable.
 */
#include "platform/canvas/ScrollRect.h"

#include <cmath>

#include "platform/canvas/Canvas.h"
#include "platform/canvas/PointerEventData.h"
#include "platform/canvas/RectTransformUtility.h"
#include "platform/canvas/ScrollBounds.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"

namespace pf {
namespace {

float Get(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
void Set(Vec2& v, int axis, float x) { (axis == 0 ? v.x : v.y) = x; }

// Without a current world the delta is 0, which makes LateUpdate skip springing and inertia.
float UnscaledDelta() {
  World* w = World::Current();
  return w ? w->clock().unscaledDeltaTime() : 0.0f;
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.Get()) return v;
  return node() ? dynamic_cast<RectTransform*>(node()->transform()) : nullptr;
}

// Both boxes stay zero without a view, and the content box stays zero without content. The content
// box is widened to at least the view size, so it can be larger than the content's real rectangle.
void ScrollRect::UpdateBounds(Box& view, Box& box) const {
  view = {};
  box = {};
  RectTransform* vr = viewRect();
  RectTransform* c = content.Get();
  if (!vr) return;
  auto flat = [](Vec3 v) { return Vec2{v.x, v.y}; };
  const Bounds viewBounds = ScrollBounds::ViewBounds(*vr);
  view = {flat(viewBounds.min()), flat(viewBounds.max())};
  if (!c) return;
  Bounds contentBounds = ScrollBounds::RectBounds(*vr, *c);
  ScrollBounds::FitToView(contentBounds, viewBounds, c->pivot());
  box = {flat(contentBounds.min()), flat(contentBounds.max())};
}

// Returns the correction that brings the content back to the view's edges once it has moved by
// delta. With a view of 0..100 and a box of 10..210 on x, there is a gap of 10 at the left and the
// offset is -10. Gaps up to 0.001 are ignored so that rounding errors don't start a correction,
// and a disabled axis gets 0.
Vec2 ScrollRect::CalculateOffset(const Box& view, const Box& box, Vec2 delta) const {
  Vec2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  Vec2 min = box.min + delta, max = box.max + delta;
  if (horizontal) {
    const float minOffset = view.min.x - min.x, maxOffset = view.max.x - max.x;
    if (minOffset < -0.001f) offset.x = minOffset;
    else if (maxOffset > 0.001f) offset.x = maxOffset;
  }
  if (vertical) {
    const float minOffset = view.min.y - min.y, maxOffset = view.max.y - max.y;
    if (maxOffset > 0.001f) offset.y = maxOffset;
    else if (minOffset < -0.001f) offset.y = minOffset;
  }
  return offset;
}

float ScrollRect::NormalizedPosition(int axis) const {
  Box view, box;
  UpdateBounds(view, box);
  const float hidden = Get(box.size(), axis) - Get(view.size(), axis);
  // Nothing is hidden on this axis, so dividing would blow up. The answer is one of the two ends,
  // depending on which side of the view's lower edge the box starts.
  if (hidden <= 0.001f) return Get(view.min, axis) > Get(box.min, axis) ? 1.0f : 0.0f;
  // With a view of 0..100 and a box of -50..150, 100 units are hidden and 50 of them lie below the
  // view, giving 0.5.
  return (Get(view.min, axis) - Get(box.min, axis)) / hidden;
}

void ScrollRect::SetNormalizedPosition(Vec2 v) {
  SetNormalizedPosition(v.x, 0);
  SetNormalizedPosition(v.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  RectTransform* c = content.Get();
  if (!c) return;
  // Must run before UpdateBounds, so that the boxes are measured after the canvases have been
  // updated.
  Canvas::ForceUpdateCanvases();
  Box view, box;
  UpdateBounds(view, box);
  const float hidden = Get(box.size(), axis) - Get(view.size(), axis);
  // Where the box's lower edge has to be for this value. With a view starting at 0, 100 hidden and
  // a value of 0.5 that is -50; the anchored position then shifts by the distance from the current
  // lower edge.
  const float minPosition = Get(view.min, axis) - value * hidden;
  Vec2 anchored = c->anchoredPosition();
  const float target = Get(anchored, axis) + minPosition - Get(box.min, axis);
  if (std::fabs(Get(anchored, axis) - target) > 0.01f) {
    Set(anchored, axis, target);
    c->SetAnchoredPosition(anchored);
    // Drops the remaining speed on this axis, or inertia would carry the content away from the
    // position just set.
    Set(velocity_, axis, 0);
  }
}

void ScrollRect::SetContentAnchoredPosition(Vec2 position) {
  RectTransform* c = content.Get();
  if (!c) return;
  const Vec2 current = c->anchoredPosition();
  // A locked axis keeps its current position, whatever the caller worked out for it.
  if (!horizontal) position.x = current.x;
  if (!vertical) position.y = current.y;
  if (position != current) c->SetAnchoredPosition(position);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  // Stops a coasting list before any drag has begun.
  velocity_ = Vec2::zero();
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  RectTransform* vr = viewRect();
  if (eventData.button != InputButton::Left || !isActiveAndEnabled() || !vr || !content) return;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*vr, eventData.position, eventData.pressEventCamera(),
                                                                pointerStartLocal_))
    return;
  // OnDrag works from this pair of start points, pointer and content, for the whole drag.
  contentStartPosition_ = content->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  RectTransform* vr = viewRect();
  if (!dragging_ || eventData.button != InputButton::Left || !isActiveAndEnabled() || !vr || !content) return;
  Vec2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*vr, eventData.position, eventData.pressEventCamera(),
                                                                local))
    return;
  Box view, box;
  UpdateBounds(view, box);
  // Taken from the start of the drag rather than from the last event, so edge corrections made
  // along the way don't accumulate.
  Vec2 position = contentStartPosition_ + (local - pointerStartLocal_);
  const Vec2 offset = CalculateOffset(view, box, position - content->anchoredPosition());
  // Adding the offset puts the content exactly at the edge. Elastic movement then gives part of
  // the overshoot back: pulled 100 past the edge in a view of 100, the offset is -100, RubberDelta
  // about -35.5, and the content rests about 35.5 past the edge.
  position += offset;
  if (movementType == MovementType::Elastic) {
    if (offset.x != 0) position.x -= ScrollBounds::RubberDelta(offset.x, view.size().x);
    if (offset.y != 0) position.y -= ScrollBounds::RubberDelta(offset.y, view.size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
  if (!isActiveAndEnabled() || !content) return;
  Box view, box;
  UpdateBounds(view, box);
  Vec2 delta = eventData.scrollDelta;
  delta.y *= -1;
  if (vertical && !horizontal) {
    // With a single free axis, the stronger of the two scroll directions drives it, so a sideways
    // wheel also moves a vertical list.
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  Vec2 position = content->anchoredPosition() + delta * scrollSensitivity;
  // Only clamped movement is corrected here. An elastic overshoot is left for LateUpdate to spring
  // back.
  if (movementType == MovementType::Clamped) position += CalculateOffset(view, box, position - content->anchoredPosition());
  SetContentAnchoredPosition(position);
}

// Moves the content first, then measures again and reports, so the bars and listeners see this
// frame's final position.
void ScrollRect::LateUpdate() {
  RectTransform* c = content.Get();
  if (!c) return;
  Box view, box;
  UpdateBounds(view, box);
  const float dt = UnscaledDelta();
  Vec2 offset = CalculateOffset(view, box, Vec2::zero());
  if (dt > 0) {
    if (!dragging_ && (offset != Vec2::zero() || velocity_ != Vec2::zero())) {
      Vec2 position = c->anchoredPosition();
      for (int a = 0; a < 2; ++a) {
        if (movementType == MovementType::Elastic && Get(offset, a) != 0) {
          float speed = Get(velocity_, a);
          const float p = Get(position, a);
          // SmoothDamp updates speed as well as returning the position. Storing it in velocity_
          // lets the spring continue smoothly next frame and take over the speed of a fling that
          // hits the edge.
          Set(position, a, Mathf::SmoothDamp(p, p + Get(offset, a), speed, elasticity, dt));
          if (std::fabs(speed) < 1) speed = 0;
          Set(velocity_, a, speed);
        } else if (inertia) {
          // decelerationRate is the share of speed left after one second, so the slowdown doesn't
          // depend on frame rate: at 0.135, a speed of 1000 falls to 135 in a second. Speeds below
          // 1 are cut to 0, since decay alone would never end the movement.
          float v = Get(velocity_, a) * std::pow(decelerationRate, dt);
          if (std::fabs(v) < 1) v = 0;
          Set(velocity_, a, v);
          Set(position, a, Get(position, a) + v * dt);
        } else {
          Set(velocity_, a, 0);
        }
      }
      if (movementType == MovementType::Clamped) {
        UpdateBounds(view, box);
        position += CalculateOffset(view, box, position - c->anchoredPosition());
      }
      SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia) {
      const Vec2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
      // Blends the measured drag speed in gradually, 20% for a frame of 0.02 s, so that one jerky
      // frame doesn't decide the fling after release.
      velocity_ = Vec2::Lerp(velocity_, newVelocity, dt * 10);
    }
  }
  UpdateBounds(view, box);
  offset = CalculateOffset(view, box, Vec2::zero());
  // The boxes are compared as well as the position, because resizing the view or the content
  // changes the normalized position without moving the anchor.
  const bool changed = !hasPrev_ || c->anchoredPosition() != prevPosition_ || view.min != prevView_.min ||
                       view.max != prevView_.max || box.min != prevContent_.min || box.max != prevContent_.max;
  if (changed) {
    UpdateScrollbars(view, box, offset);
    onValueChanged.Invoke(normalizedPosition());
    prevPosition_ = c->anchoredPosition();
    prevView_ = view;
    prevContent_ = box;
    hasPrev_ = true;
  }
}

void ScrollRect::UpdateScrollbars(const Box& view, const Box& box, Vec2 offset) {
  // While this is set, the listeners added in OnEnable ignore the bars, so a refresh can't feed
  // back into the content position.
  updatingBars_ = true;
  if (Scrollbar* h = horizontalScrollbar.Get()) {
    // The handle shows the visible share of the content and shrinks during an overshoot: view 100,
    // content 400 and an offset of 20 give 80 / 400 = 0.2 instead of 0.25.
    h->SetSize(box.size().x > 0 ? Mathf::Clamp01((view.size().x - std::fabs(offset.x)) / box.size().x) : 1);
    h->SetValueWithoutNotify(horizontalNormalizedPosition());
  }
  if (Scrollbar* v = verticalScrollbar.Get()) {
    v->SetSize(box.size().y > 0 ? Mathf::Clamp01((view.size().y - std::fabs(offset.y)) / box.size().y) : 1);
    v->SetValueWithoutNotify(verticalNormalizedPosition());
  }
  updatingBars_ = false;
}

void ScrollRect::OnEnable() {
  if (Scrollbar* h = horizontalScrollbar.Get())
    hListener_ = h->onValueChanged.AddListener([this](float v) {
      if (!updatingBars_) SetHorizontalNormalizedPosition(v);
    });
  if (Scrollbar* v = verticalScrollbar.Get())
    vListener_ = v->onValueChanged.AddListener([this](float x) {
      if (!updatingBars_) SetVerticalNormalizedPosition(x);
    });
  // Forces a bar refresh and a notification in the next LateUpdate that has content, even if
  // nothing moved.
  hasPrev_ = false;
}

void ScrollRect::OnDisable() {
  // The listeners capture this, so they are taken off by the ids that OnEnable stored.
  if (Scrollbar* h = horizontalScrollbar.Get()) h->onValueChanged.RemoveListener(hListener_);
  if (Scrollbar* v = verticalScrollbar.Get()) v->onValueChanged.RemoveListener(vListener_);
  hListener_ = vListener_ = 0;
  dragging_ = false;
  velocity_ = Vec2::zero();
}

}  // namespace pf
