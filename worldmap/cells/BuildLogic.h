#pragma once
// Entity logic of a building on the map: soft hidden at its kind's icon levels, parked when the
// entity service hides it, and the launch point of tower projectiles ("PlayVFX").
#include <array>
#include <memory>
#include <string>

#include "foundation/entity/BuildData.h"
#include "foundation/entity/ParkedEntity.h"
#include "platform/core/Ref.h"
#include "platform/framework/EventSubscription.h"

namespace pf {
class BaseEventArgs;
class Transform;
}  // namespace pf

namespace hm {

class Tiled;

class BuildLogic : public ParkedEntity {
 public:
  // [projectile asset name, hit effect name] by tower level 1..5.
  using TowerEffects = std::array<std::array<const char*, 2>, 5>;
  static const TowerEffects arrowBulletEffect;
  static const TowerEffects magicBulletEffect;

  // The show record; null for a record of another type.
  std::shared_ptr<BuildData> Data() const;
  pf::Ref<pf::Transform> playvfx;
  pf::Ref<Tiled> tiled;

  void OnShow(const std::any& userData) override;
  void OnHide(bool isShutdown, const std::any& userData) override;

  bool isInIconType() const;
  // A projectile of the tower row configid from "PlayVFX" at the target; nothing for a missing
  // row, a type other than 7 and 8 or a level outside 1..5.
  void PlayTowerHit(int configid, pf::Transform* target);

  // "Assets/Art/VFX/Prefab/WorldMap/<name>.prefab"
  static std::string EffectAsset(const std::string& name);

 private:
  void OnCameraDistance(void* sender, pf::BaseEventArgs& e);

  pf::EventSubscription m_kCameraDistance;
};

}  // namespace hm
