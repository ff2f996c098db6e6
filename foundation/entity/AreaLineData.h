/*
 * Carries what a territory edge is shown with: a position, a yaw angle, an asset path and a loop
 * type, the last three readable through getters and reset by Clear.
 */
#pragma once
// Territory edge line; the quaternion is the yaw angle in degrees.
#include <string>
#include <utility>

#include "foundation/entity/EntityData.h"
#include "foundation/entity/LineLoopType.h"

namespace hm {

class AreaLineData : public EntityData {
 public:
  AreaLineData() = default;
  AreaLineData(int entityId, pf::Vec3 position, float quaternion, std::string path, LineLoopType loopType)
      : EntityData(entityId), _quaternion(quaternion), path(std::move(path)), needloop(loopType) {
    // The position goes to the base, while the angle stays in _quaternion; the inherited rotation
    // is not derived from it here.
    m_Position = position;
  }

  float Quaternion() const { return _quaternion; }
  const std::string& Path() const { return path; }
  LineLoopType NeedLoop() const { return needloop; }
  void Clear() override {
    EntityData::Clear();
    _quaternion = 0;
    path.clear();
    needloop = LineLoopType::None;
  }

 private:
  float _quaternion = 0;
  std::string path;
  LineLoopType needloop = LineLoopType::None;
};

}  // namespace hm
