#pragma once
// Entity logic of a resource node: at the icon levels of key "1" it shows its HUD (level digits
// and the map icon coloured by the owner's relation to the player), at the model level the
// node's 3D model as an EmptyLogic entity instead. Parked when the entity service hides it;
// fires ResourceViewLeaveArgs(its id) at hide.
#include <memory>
#include <string>

#include "foundation/entity/ParkedEntity.h"
#include "foundation/entity/ResourceData.h"
#include "platform/core/Ref.h"
#include "platform/framework/EventSubscription.h"

namespace pf {
class BaseEventArgs;
class Node;
}  // namespace pf

namespace hm {

class TMPSpriteText;

class ResourceLogic : public ParkedEntity {
 public:
  static constexpr const char* kLevelKey = "1";

  std::shared_ptr<ResourceData> m_data;
  pf::Ref<pf::Node> node_hud;
  pf::Ref<TMPSpriteText> text_level;
  pf::Ref<TMPSpriteText> text_icon;
  // Entity id of the shown model, 0 none; and its asset, "" none.
  int modelid = 0;
  std::string lastmodelpath;

  const std::shared_ptr<ResourceData>& Data() const { return m_data; }

  void OnInit(const std::any& userData) override;
  void OnShow(const std::any& userData) override;
  void OnHide(bool isShutdown, const std::any& userData) override;

  bool isInIconType() const;
  // Icon or model for the camera's view distance.
  void refreshShow();

  // "map_number_NN" of a tile level.
  static std::string LevelSprite(int level);
  // "_black" (no owner), "_green" (the player), "_blue" (group member or friend), "_red".
  static std::string RelationSuffix(int owner, int64_t gid);

 private:
  void OnCameraDistance(void* sender, pf::BaseEventArgs& e);
  void OnBuildingChanged(void* sender, pf::BaseEventArgs& e);
  void HideModel();

  pf::EventSubscription m_kCameraDistance;
  pf::EventSubscription m_kBuildingChanged;
};

}  // namespace hm
