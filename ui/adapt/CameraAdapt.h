#pragma once
// Adapts the orthographic size of the node's camera. Prefab type "CameraAdapt".
#include "platform/engine/Camera.h"
#include "ui/adapt/AdaptBase.h"
#include "ui/adapt/CameraAdaptConfig.h"

namespace hm {

class CameraAdapt : public AdaptBase<CameraAdaptConfig, pf::Camera> {
 public:
  static void RegisterType();

  void ApplyConfig(const CameraAdaptConfig& config) override;
  void CopyProperty(CameraAdaptConfig& config) override;
};

}  // namespace hm
