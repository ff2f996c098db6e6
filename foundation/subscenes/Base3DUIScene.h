#pragma once
// The component on the root object of a 3D UI sub-scene, in its least form: the camera pose
// records the world camera rig reads on entering and leaving such a scene.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace hm {

class Base3DUIScene : public pf::Component {
 public:
  // A camera pose of the scene, set in the scene.
  struct CameraData {
    // The UI position the pose belongs to; "MainUI" is the pose used on entry.
    std::string m_kUIPositionName;
    // Kept with the pose.
    pf::Ref<pf::Transform> m_kRoot;
    // World position and world rotation of the pose; a destroyed node reads as none.
    pf::Ref<pf::Transform> m_CameraPos;
    // Vertical field of view in degrees, clip distances.
    float m_fFOV = 60;
    float m_fNearClipPlane = 0.3f;
    float m_fFarClipPlane = 1000;

    // The same pose with the field of view multiplied by fFOVRatio.
    static CameraData Clone(const CameraData& kSource, float fFOVRatio) {
      CameraData copy = kSource;
      copy.m_fFOV = kSource.m_fFOV * fFOVRatio;
      return copy;
    }
  };

  // The world camera pose recorded on entry: the rig's world position and local rotation and
  // the main camera's field of view and clip planes.
  struct Locate {
    pf::Vec3 m_Position;
    pf::Quat m_Rotate;
    float m_fFOV = 60;
    float m_fNearClipPlane = 0.3f;
    float m_fFarClipPlane = 1000;
  };
};

}  // namespace hm
