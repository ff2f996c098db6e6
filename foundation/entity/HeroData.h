/*
 * Describes a hero model for display: the stand's index and pose, plus either animation names or
 * the hero's JSON and configuration row, depending on the constructor used. The pose is copied at
 * construction and the stand itself is not kept.
 */
#pragma once
// A hero model placed at a stand: it takes the stand's world position and rotation.
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/config/HeroConfig.h"
#include "foundation/entity/EntityData.h"

namespace pf {
// A forward declaration is enough for the pointers here; the source file includes the full type.
class Transform;
}  // namespace pf

namespace hm {

class HeroData : public EntityData {
 public:
  using Json = nlohmann::ordered_json;

  HeroData() = default;
  HeroData(int posId, int entityId, const pf::Transform* parent);
  HeroData(int posId, int entityId, std::string animConfigPath, std::string animatorName,
           const pf::Transform* parent);
  // Both the JSON and the configuration row are stored by value, so later changes to the caller's
  // copies do not show here.
  HeroData(int posId, int entityId, const pf::Transform* parent, Json heroInfo, const HeroConfig& config);

  int PosId() const { return pos; }
  const Json& HeroInfo() const { return heroInfo; }
  const HeroConfig& Config() const { return config; }
  const std::string& AnimConfigPath() const { return m_kAnimConfigPath; }
  const std::string& ACName() const { return m_kACName; }

  void Clear() override;

 private:
  // A one-time copy: if the stand moves later, the record keeps the old pose.
  void TakePose(const pf::Transform* parent);

  int pos = 0;
  Json heroInfo;
  HeroConfig config{};
  std::string m_kAnimConfigPath;
  std::string m_kACName;
};

}  // namespace hm
