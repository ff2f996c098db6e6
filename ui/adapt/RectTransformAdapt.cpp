/*
 * Copies a layout rectangle's placement to and from a property set, together with the node's
 * active flag. Both directions do nothing when the node's rectangle is not found.
 */
#include "ui/adapt/RectTransformAdapt.h"

namespace hm {

void RectTransformAdapt::RegisterType() { RegisterAdapter<RectTransformAdapt>("RectTransformAdapt"); }

void RectTransformAdapt::ApplyConfig(const RectTransformAdaptConfig& config) {
  pf::RectTransform* rect = Adapted("RectTransformAdapt");
  if (!rect) return;
  // With useIsActive off the node's active state is left alone, so other code can go on showing
  // and hiding it.
  if (config.useIsActive) node()->SetActive(config.isActive);
  rect->SetAnchorMin(config.anchorMin);
  rect->SetAnchorMax(config.anchorMax);
  rect->SetSizeDelta(config.sizeDelta);
  rect->SetAnchoredPosition({config.anchoredPosition.x, config.anchoredPosition.y});
  rect->SetLocalEulerAngles(config.localEulerAngles);
  rect->SetLocalScale(config.localScale);
  rect->SetPivot(config.pivot);
}

void RectTransformAdapt::CopyProperty(RectTransformAdaptConfig& config) {
  pf::RectTransform* rect = Adapted("RectTransformAdapt");
  if (!rect) return;
  // Recorded even while useIsActive is off, so switching that flag on later applies the state
  // captured here.
  config.isActive = node()->activeSelf();
  config.anchorMin = rect->anchorMin();
  config.anchorMax = rect->anchorMax();
  config.sizeDelta = rect->sizeDelta();
  config.localPosition = rect->localPosition();
  const pf::Vec2 anchored = rect->anchoredPosition();
  config.anchoredPosition = {anchored.x, anchored.y, 0};
  config.localEulerAngles = rect->localEulerAngles();
  config.localScale = rect->localScale();
  config.pivot = rect->pivot();
}

}  // namespace hm
