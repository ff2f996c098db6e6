/*
 * Builds hero records in three forms that differ in the extra data they carry, and copies the
 * stand's pose in each through one helper.
 */
#include "foundation/entity/HeroData.h"

#include <utility>

#include "platform/core/Transform.h"

namespace hm {

HeroData::HeroData(int posId, int entityId, const pf::Transform* parent) : EntityData(entityId), pos(posId) {
  TakePose(parent);
}

// The hero info and configuration stay at their defaults in this form; only the animation strings
// are filled.
HeroData::HeroData(int posId, int entityId, std::string animConfigPath, std::string animatorName,
                   const pf::Transform* parent)
    : EntityData(entityId),
      pos(posId),
      m_kAnimConfigPath(std::move(animConfigPath)),
      m_kACName(std::move(animatorName)) {
  TakePose(parent);
}

HeroData::HeroData(int posId, int entityId, const pf::Transform* parent, Json heroInfo, const HeroConfig& config)
    : EntityData(entityId), pos(posId), heroInfo(std::move(heroInfo)), config(config) {
  TakePose(parent);
}

void HeroData::TakePose(const pf::Transform* parent) {
  // Without a stand the base record's default pose remains.
  if (parent == nullptr) return;
  m_Position = parent->position();
  m_Rotation = parent->rotation();
}

void HeroData::Clear() {
  EntityData::Clear();
  pos = 0;
  // A default Json is null, not an empty object, so a cleared record matches a fresh one.
  heroInfo = Json();
  config = HeroConfig{};
  m_kAnimConfigPath.clear();
  m_kACName.clear();
}

}  // namespace hm
