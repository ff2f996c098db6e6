#pragma once
// A named camera pose of the rig, or a remembered pose to return to (then animName is empty,
// cameraView is the view distance left, cameraofffset the rig position left, cameraQuater the
// rig rotation left and moveTime 0).
#include <string>

#include "platform/core/Math.h"

namespace hm {

struct AnimateData {
  std::string animName;
  // View distance of the pose; 0 keeps the current one.
  float cameraView = 0;
  // Offset from the target point to the rig position.
  pf::Vec3 cameraofffset;
  // Rotation of the rig.
  pf::Quat cameraQuater;
  // Seconds to reach the pose and to return from it.
  float moveTime = 0;
  float backtime = 0;
};

}  // namespace hm
