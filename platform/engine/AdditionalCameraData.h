#pragma once
// The render pipeline's data of one camera, on the camera's node: which layers' volumes it
// takes, whether it draws post-processing and shadows. Prefab type "AdditionalCameraData":
// "volumeLayerMask", "renderPostProcessing", "renderShadows".
#include "platform/core/Component.h"

namespace pf {

class AdditionalCameraData : public Component {
 public:
  static void RegisterType();

  int volumeLayerMask = 1;  // the "Default" layer
  bool renderPostProcessing = false;
  bool renderShadows = true;
};

}  // namespace pf
