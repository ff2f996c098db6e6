#pragma once
// Adapts the node's layout rectangle: the node's active flag when useIsActive, then anchor
// min, anchor max, size delta, anchored position (x, y), local Euler angles, local scale and
// pivot. Prefab type "RectTransformAdapt".
#include "platform/canvas/RectTransform.h"
#include "ui/adapt/AdaptBase.h"
#include "ui/adapt/RectTransformAdaptConfig.h"

namespace hm {

class RectTransformAdapt : public AdaptBase<RectTransformAdaptConfig, pf::RectTransform> {
 public:
  static void RegisterType();

  void ApplyConfig(const RectTransformAdaptConfig& config) override;
  // Every field but useIsActive; the anchored position with z 0.
  void CopyProperty(RectTransformAdaptConfig& config) override;
};

}  // namespace hm
