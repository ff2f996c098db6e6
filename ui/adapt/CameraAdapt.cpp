/*
 * Moves one number between a property set and the node's camera, in either direction; when no
 * camera is found, both sides stay as they are.
 */
#include "ui/adapt/CameraAdapt.h"

namespace hm {

void CameraAdapt::RegisterType() { RegisterAdapter<CameraAdapt>("CameraAdapt"); }

void CameraAdapt::ApplyConfig(const CameraAdaptConfig& config) {
  if (pf::Camera* camera = Adapted("CameraAdapt")) camera->orthographicSize = config.orthographicSize;
}

void CameraAdapt::CopyProperty(CameraAdaptConfig& config) {
  if (pf::Camera* camera = Adapted("CameraAdapt")) config.orthographicSize = camera->orthographicSize;
}

}  // namespace hm
