#pragma once
// A position 0..1 along a track, with a handle that covers `size` of it and can be dragged.
// numberOfSteps above 1 snaps the value to that many positions.
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/Selectable.h"
#include "platform/canvas/UIEvent.h"

namespace pf {

class Scrollbar : public Selectable, public IInitializePotentialDragHandler, public IBeginDragHandler,
                  public IDragHandler {
 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };


  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  UIEvent<float> onValueChanged;

  float value() const { return value_; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float size() const { return size_; }
  void SetSize(float s);
  int numberOfSteps() const { return numberOfSteps_; }
  void SetNumberOfSteps(int steps);

  void OnPointerDown(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEnable() override { UpdateVisuals(); }

  void UpdateVisuals();

 private:
  friend class CanvasTypes;  // registers the private fields
  void Set(float v, bool sendCallback);
  float Snap(float v) const;
  int axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
  bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

  float value_ = 0;
  float size_ = 0.2f;
  int numberOfSteps_ = 0;
  Vec2 offset_;
};

}  // namespace pf
