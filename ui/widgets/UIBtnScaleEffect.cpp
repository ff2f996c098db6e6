/*
 * Plays a press and release scale on a button. Awake has to read the base scale before OnEnable
 * writes it back, and Update drives whichever step was started last.
 */
#include "ui/widgets/UIBtnScaleEffect.h"

#include "platform/core/Node.h"

namespace hm {

pf::Transform* UIBtnScaleEffect::Target() const {
  if (pf::RectTransform* t = m_kTarget.Get()) return t;
  return node() ? node()->transform() : nullptr;
}

void UIBtnScaleEffect::Awake() {
  if (pf::Transform* t = Target()) baseScle = t->localScale();
}

void UIBtnScaleEffect::Restore() {
  step_.Stop();
  if (pf::Transform* t = Target()) t->SetLocalScale(baseScle);
}

void UIBtnScaleEffect::OnEnable() { Restore(); }
void UIBtnScaleEffect::OnDisable() { Restore(); }

void UIBtnScaleEffect::OnPointerDown(pf::PointerEventData&) {
  step_.Start(Target(), baseScle, 1, pointerScale, _downDuration);
}
void UIBtnScaleEffect::OnPointerUp(pf::PointerEventData&) {
  // Starts from pointerScale whatever the present scale is: by default it runs from 0.9 to 1 times
  // the base in 0.03.
  step_.Start(Target(), baseScle, pointerScale, 1, _upDuration);
}

void UIBtnScaleEffect::Update() { step_.Update(Target(), baseScle); }

}  // namespace hm
