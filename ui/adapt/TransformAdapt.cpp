/*
 * Applies a stored pose and active flag to the node, or reads them back, and can hold the pose by
 * applying it again in LateUpdate.
 */
#include "ui/adapt/TransformAdapt.h"

namespace hm {

void TransformAdapt::RegisterType() { RegisterAdapter<TransformAdapt>("TransformAdapt"); }

void TransformAdapt::ApplyConfig(const TransformAdaptConfig& config) {
  pf::Transform* t = Adapted("TransformAdapt");
  if (!t) return;
  // There is no opt-out flag as in RectTransformAdapt: a set left at its defaults switches the
  // node on.
  node()->SetActive(config.isActive);
  t->SetLocalPosition(config.localPosition);
  t->SetLocalEulerAngles(config.localEulerAngles);
  t->SetLocalScale(config.localScale);
}

void TransformAdapt::CopyProperty(TransformAdaptConfig& config) {
  pf::Transform* t = Adapted("TransformAdapt");
  if (!t) return;
  config.isActive = node()->activeSelf();
  config.localPosition = t->localPosition();
  config.localEulerAngles = t->localEulerAngles();
  config.localScale = t->localScale();
}

void TransformAdapt::LateUpdate() {
  // The null test comes first, so a late frame without a current set does nothing.
  if (auto& config = CurrentConfig(); config && config->updateApply) ApplyConfig(*config);
}

}  // namespace hm
