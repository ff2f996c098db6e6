/*
 * Carries what a border line is shown with: position, yaw angle, asset path and line colour, with
 * Clear returning its own fields to their defaults.
 */
#pragma once
// City border line; the quaternion is the yaw angle in degrees.
#include <string>
#include <utility>

#include "foundation/entity/EntityData.h"

namespace hm {

class CityBorderData : public EntityData {
 public:
  CityBorderData() = default;
  CityBorderData(int entityId, pf::Vec3 position, float quaternion, std::string path, pf::Color color)
      : EntityData(entityId), _quaternion(quaternion), path(std::move(path)), _color(color) {
    // Set in the body because an inherited member cannot stand in the initialiser list; the angle
    // is not turned into the base's rotation.
    m_Position = position;
  }

  float Quaternion() const { return _quaternion; }
  const std::string& Path() const { return path; }
  pf::Color LineColor() const { return _color; }

  void Clear() override {
    EntityData::Clear();
    _quaternion = 0;
    path.clear();
    _color = pf::Color{};
  }

 private:
  float _quaternion = 0;
  std::string path;
  pf::Color _color{};
};

}  // namespace hm
