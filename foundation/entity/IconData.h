/*
 * Pairs an icon's kind with a configuration id, and keeps its pose in the base record.
 */
#pragma once
// A map icon.
#include "foundation/entity/EntityData.h"
#include "foundation/entity/IconType.h"

namespace hm {

class IconData : public EntityData {
 public:
  IconData() = default;
  IconData(int entityId, hm::IconType type, int configId, pf::Vec3 position, pf::Quat rotation)
      : EntityData(entityId), _iconType(type), _configId(configId) {
    m_Position = position;
    m_Rotation = rotation;
  }

  hm::IconType iconType() const { return _iconType; }
  int ConfigId() const { return _configId; }

  void Clear() override {
    EntityData::Clear();
    // Build is value 0 and also the default, so a cleared record reads as a Build icon. The type
    // alone cannot tell an empty record from a real one.
    _iconType = hm::IconType::Build;
    _configId = 0;
  }

 private:
  hm::IconType _iconType = hm::IconType::Build;
  int _configId = 0;
};

}  // namespace hm
