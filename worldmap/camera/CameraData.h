#pragma once
// The settings of the world camera rig, set in the scene: zoom range and standard view, pinch
// speed, the distance from the rig to its focus point and the named camera poses. Prefab type
// "CameraData"; "cameraAnimate" is a list of {animName, cameraView, cameraofffset,
// cameraQuater (Euler [x, y, z] or [x, y, z, w]), moveTime, backtime}.
#include <vector>

#include "platform/core/Component.h"
#include "worldmap/camera/AnimateData.h"

namespace hm {

class CameraData : public pf::Component {
 public:
  static void RegisterType();

  // Farthest and nearest view distance of free zooming.
  int maxView = -45;
  int minView = 0;
  // Zooming stops on it when it crosses it.
  int defaultView = 0;
  // A second pinch speed the rig does not read.
  float pc_slideSpeed = 20;
  // Multiplier of the pinch value.
  float slideSpeed = 20;
  // Distance from the rig to its focus point.
  int cameraofffset = 20;
  std::vector<AnimateData> cameraAnimate;
};

}  // namespace hm
