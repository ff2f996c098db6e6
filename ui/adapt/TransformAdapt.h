#pragma once
// Adapts the node's transform: the node's active flag (always), then local position, Euler
// angles and scale; with updateApply the current set is applied again every late frame.
// Prefab type "TransformAdapt".
#include "platform/core/Transform.h"
#include "ui/adapt/AdaptBase.h"
#include "ui/adapt/TransformAdaptConfig.h"

namespace hm {

class TransformAdapt : public AdaptBase<TransformAdaptConfig, pf::Transform> {
 public:
  static void RegisterType();

  void ApplyConfig(const TransformAdaptConfig& config) override;
  // The node's active flag and the three vectors.
  void CopyProperty(TransformAdaptConfig& config) override;

  void LateUpdate() override;
};

}  // namespace hm
