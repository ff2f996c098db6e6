#pragma once
// Adapts the reference resolution and the width/height match of the node's canvas scaler.
// Prefab type "CanvasAdapt".
#include "platform/canvas/CanvasScaler.h"
#include "ui/adapt/AdaptBase.h"
#include "ui/adapt/CanvasAdaptConfig.h"

namespace hm {

class CanvasAdapt : public AdaptBase<CanvasAdaptConfig, pf::CanvasScaler> {
 public:
  static void RegisterType();

  void ApplyConfig(const CanvasAdaptConfig& config) override;
  void CopyProperty(CanvasAdaptConfig& config) override;
};

}  // namespace hm
