#pragma once
// An on/off switch, optionally one of a ToggleGroup. Its graphic (the check mark) shows
// through its renderer alpha while on.
#include "platform/canvas/Selectable.h"
#include "platform/canvas/UIEvent.h"

namespace pf {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:

  Ref<Graphic> graphic;
  UIEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  ToggleGroup* group() const { return group_.Get(); }
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class CanvasTypes;  // registers the private fields
  void Set(bool on, bool sendCallback);
  void InternalToggle();
  void PlayEffect();

  Ref<ToggleGroup> group_;
  bool isOn_ = false;
};

}  // namespace pf
