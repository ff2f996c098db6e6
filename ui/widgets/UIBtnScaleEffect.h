#pragma once
// Shrinks its target (m_kTarget, else its own rectangle) to pointerScale while pressed and
// back to its base scale on release. Each scale step advances by the clock's fixed time step
// once per frame. Enabling or disabling puts the base scale back and ends a running step.
#include "platform/canvas/EventHandlers.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "ui/widgets/PressScaleStep.h"

namespace hm {

class UIBtnScaleEffect : public pf::Component, public pf::IPointerDownHandler, public pf::IPointerUpHandler {
 public:
  pf::Ref<pf::RectTransform> m_kTarget;
  float _downDuration = 0.02f;
  float _upDuration = 0.03f;
  float pointerScale = 0.9f;
  pf::Vec3 baseScle = pf::Vec3::one();

  bool stepRunning() const { return step_.running(); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnPointerDown(pf::PointerEventData& eventData) override;
  void OnPointerUp(pf::PointerEventData& eventData) override;

 private:
  pf::Transform* Target() const;
  void Restore();
  PressScaleStep step_;
};

}  // namespace hm
