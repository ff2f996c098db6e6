#pragma once
// A content rectangle moved inside a viewport by dragging and scrolling, with inertia after a
// fling and, per movement type, free, clamped or elastic (rubber-band) edges. Bounds are
// measured in the viewport's local space; the normalized position runs 0..1 per axis
// (0 is the left / bottom edge). Movement settles in LateUpdate, on unscaled time.
#include "platform/canvas/EventHandlers.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Scrollbar.h"
#include "platform/canvas/UIEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace pf {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };


  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // its own rectangle when empty
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1.0f;
  Ref<Scrollbar> horizontalScrollbar;
  Ref<Scrollbar> verticalScrollbar;
  UIEvent<Vec2> onValueChanged;

  Vec2 velocity() const { return velocity_; }
  void SetVelocity(Vec2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = Vec2::zero(); }
  Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vec2 v);
  float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
  float verticalNormalizedPosition() const { return NormalizedPosition(1); }
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
  bool dragging() const { return dragging_; }

  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnScroll(PointerEventData& eventData) override;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  struct Box {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
  };
  RectTransform* viewRect() const;
  void UpdateBounds(Box& view, Box& contentBox) const;
  Vec2 CalculateOffset(const Box& view, const Box& contentBox, Vec2 delta) const;
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(float value, int axis);
  void SetContentAnchoredPosition(Vec2 position);
  void UpdateScrollbars(const Box& view, const Box& contentBox, Vec2 offset);
  void Notify();

  Vec2 velocity_;
  bool dragging_ = false;
  Vec2 pointerStartLocal_;
  Vec2 contentStartPosition_;
  Vec2 prevPosition_;
  Box prevView_, prevContent_;
  bool hasPrev_ = false;
  int hListener_ = 0, vListener_ = 0;
  bool updatingBars_ = false;
};

}  // namespace pf
