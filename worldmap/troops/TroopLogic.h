#pragma once
// A troop on the world map: the entity of a TroopData record. It runs the troop's state
// machine (created at show, destroyed at hide), decides whether the troop can move, and owns
// its sub-entities: the leading hero's model, the element pet and the selection ring. The hero
// model exists only inside the client view at the detail level that shows troop models, and is
// soft-hidden when the camera leaves that level.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/entity/Entity.h"
#include "foundation/entity/TroopData.h"
#include "foundation/entity/TroopHeroData.h"
#include "foundation/entity/TroopPetData.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/framework/EventSubscription.h"
#include "worldmap/troops/TroopState.h"
#include "worldmap/troops/TroopStatus.h"

namespace pf {
class BaseEventArgs;
class EntityComponent;
class Node;
}  // namespace pf

namespace hm {

class TroopPetRotation;
struct Troop;

class TroopLogic : public Entity {
 public:
  // Seconds between two model checks.
  static constexpr float kModelCheckSeconds = 3.0f;
  // Height of the troop's node above the ground.
  static constexpr float kNodeHeight = 0.1f;
  static constexpr std::string_view kHitChild = "FX_WorldMapHit";

  TroopFsm* troopFsm = nullptr;
  bool canMove = false;
  int64_t Guid = 0;
  bool IsMove = false;

  TroopStatus Status() const;
  TroopStatus status() const { return Status(); }
  bool CanMove() const { return canMove; }
  const std::shared_ptr<TroopData>& TroopInfo() const { return m_TroopInfo; }
  void SetTroopInfo(std::shared_ptr<TroopData> info) { m_TroopInfo = std::move(info); }

  // The hit child, looked up once when missing.
  pf::Node* FX_hit();
  // Depth-first: the direct child named childname, else the same search below each child in
  // order; the first found.
  static pf::Node* FindChildInTransform(pf::Node* parent, std::string_view childname);

  // Enters the state of the status at once; a status without a state of its own changes
  // nothing. Without a machine (still loading, or hidden) nothing happens.
  void ChangeState(TroopStatus status);
  void ChangeState(int status) { ChangeState(ToTroopStatus(status, "TroopLogic.ChangeState")); }
  // canMove again, TroopStatusChangedArgs, then the pet rule.
  void RefreshTroopStatus();
  // The record refreshed from troop (no route), the node placed at the record's position plus
  // its offset with the given rotation, canMove, the pet rule, TroopStatusChangedArgs.
  void RefreshTroopStatus(const Troop& troop, pf::Vec3 position, pf::Quat rotation);

  // Triggers on the hero model and the pet; a model still loading keeps the trigger in its
  // record for its show.
  void SetAnimator(const std::string& name);
  void ResetAnimator(const std::string& name);
  // Forwarded to the hero model while it is shown.
  void PlayMoveEffect();
  void PlayRunEffect();
  void PlayEscapeEffect();
  void RemoveEffect();

  // Sub-entity ids (0: none; client ids are below 0) for the troop's owners and tests.
  int HeroEntity() const { return _heroEntity; }
  int ElementEntity() const { return m_elementEntity; }
  int SelectEffect() const { return m_selecteffect; }
  const std::string& Element() const { return m_element; }
  const std::string& LastAnimator() const { return lastAnimator; }

  // Whether the camera's detail level shows troop models ("team" level 2).
  static bool ShowsModels();

 protected:
  void OnInit(const std::any& userData) override;
  void OnShow(const std::any& userData) override;
  void OnHide(bool isShutdown, const std::any& userData) override;
  void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
  void LateUpdate() override;

 private:
  // troopFsm while the state-machine service still holds it.
  TroopFsm* Machine() const;
  void RefreshCanMove();
  bool InClientView() const;
  void refreshTroopHeroLogic();
  // The 3 s check: a missing hero model is made again while the level shows models.
  void CheckModel();
  void refreshElementLogic();
  void ShowElementLogic();
  void HideElementLogic();
  void UpdatePetPlacement();
  void OnSelectMapTroop(pf::BaseEventArgs& e);
  void OnCameraDistance();
  // The entity of id while the service holds it, shown or loading.
  static bool Holds(pf::EntityComponent* entity, int id);
  static void HideHeld(pf::EntityComponent* entity, int id);

  std::shared_ptr<TroopData> m_TroopInfo;
  pf::Ref<TroopPetRotation> _petData;
  float _lastrotation = 0;
  pf::Ref<pf::Node> fx_hit;
  int m_selecteffect = 0;
  std::string m_element;
  int m_elementEntity = 0;
  std::shared_ptr<TroopPetData> m_elementdata;
  int _heroEntity = 0;
  std::shared_ptr<TroopHeroData> _heroData;
  std::string lastAnimator;
  float modeltime = 0;

  pf::EventSubscription m_SelectSubscription;
  pf::EventSubscription m_DistanceSubscription;
};

// Read by TroopStatusChangedArgs when it is asked (0 once the troop is gone).
int EventEntityID(const TroopLogic& troop);
int64_t EventGuid(const TroopLogic& troop);

}  // namespace hm
