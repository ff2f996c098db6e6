/*
 * Runs one troop on the world map: a state machine of eight states, plus a hero model, an
 * elemental pet and a selection mark, each held by entity id. Showing builds the machine, places
 * the node and requests the models; hiding gives them up again. Record changes arrive through
 * ChangeState and RefreshTroopStatus, zoom and a timer lead to CheckModel, and selection comes as
 * an event. The states reach the models through SetAnimator and the effect calls. Id 0 means
 * nothing is held, and the tests for below 0 rely on generated ids being negative.
 */
#include "worldmap/troops/TroopLogic.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/definition/GameDef.h"
#include "foundation/entity/EffectData.h"
#include "foundation/entity/EffectLogic.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/events/TroopStatusChangedArgs.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "platform/framework/EntityComponent.h"
#include "platform/framework/EventComponent.h"
#include "platform/framework/FsmComponent.h"
#include "platform/core/World.h"
#include "worldmap/camera/CameraController.h"
#include "worldmap/scene/GameScene.h"
#include "worldmap/troops/TroopAlertState.h"
#include "worldmap/troops/TroopBattkeTieState.h"
#include "worldmap/troops/TroopBattleState.h"
#include "worldmap/troops/TroopCaptureState.h"
#include "worldmap/troops/TroopEscapeState.h"
#include "worldmap/troops/TroopHeroLogic.h"
#include "worldmap/troops/TroopIdleState.h"
#include "worldmap/troops/TroopPetLogic.h"
#include "worldmap/troops/TroopPetRotation.h"
#include "worldmap/troops/TroopSiegeState.h"
#include "worldmap/troops/TroopWalkState.h"

namespace hm {
namespace {

// The level of the key "team" that shows troop models.
constexpr int kModelLevel = 2;

// Types other than 1 to 3 share the earth path. The strings are static, so the returned reference
// stays valid.
const std::string& ElementPath(int armType) {
  static const std::string water(GameDef::P_P_Water01);
  static const std::string fire(GameDef::P_P_Fire01);
  static const std::string wind(GameDef::P_P_Wind01);
  static const std::string earth(GameDef::P_P_Earth01);
  switch (armType) {
    case 1:
      return water;
    case 2:
      return fire;
    case 3:
      return wind;
    default:
      return earth;
  }
}

// Yaw in degrees in [0, 360).
float Yaw(const pf::Transform& t) {
  // fmod keeps the sign, so the correction below is needed: -90 stays -90 and becomes 270, while
  // 450 gives 90.
  float yaw = std::fmod(t.eulerAngles().y, 360.0f);
  if (yaw < 0) yaw += 360.0f;
  return yaw;
}

}  // namespace

int EventEntityID(const TroopLogic& troop) { return troop.Id(); }
int64_t EventGuid(const TroopLogic& troop) { return troop.Guid; }

TroopStatus TroopLogic::Status() const {
  return m_TroopInfo ? ToTroopStatus(m_TroopInfo->Status()) : TroopStatus::None;
}

bool TroopLogic::ShowsModels() {
  CameraController* camera = CameraController::Instance();
  // Without a camera the level is looked up for a distance of 0.
  return GameScene::Instance()->GetStepLess(camera ? camera->ViewDistance() : 0.0f, "team") == kModelLevel;
}

bool TroopLogic::Holds(pf::EntityComponent* entity, int id) {
  // A loading entity counts as held; otherwise CheckModel would request the same model again while
  // it loads.
  return entity != nullptr && id != 0 && (entity->HasEntity(id) || entity->IsLoadingEntity(id));
}

void TroopLogic::HideHeld(pf::EntityComponent* entity, int id) {
  if (Holds(entity, id)) entity->HideEntity(id);
}

// Direct children are compared before any deeper node, so a direct match wins over one inside an
// earlier sibling. After that each child's whole subtree is searched in order, which is not a
// strict level order.
pf::Node* TroopLogic::FindChildInTransform(pf::Node* parent, std::string_view childname) {
  if (parent == nullptr) return nullptr;
  for (int i = 0; i < parent->childCount(); ++i) {
    pf::Node* child = parent->GetChild(i);
    if (child != nullptr && child->name() == childname) return child;
  }
  for (int i = 0; i < parent->childCount(); ++i) {
    if (pf::Node* found = FindChildInTransform(parent->GetChild(i), childname)) return found;
  }
  return nullptr;
}

pf::Node* TroopLogic::FX_hit() {
  // OnShow looks at direct children only; this deeper search runs when that found nothing or the
  // node held is gone.
  if (fx_hit.Get() == nullptr) fx_hit = FindChildInTransform(node(), kHitChild);
  return fx_hit.Get();
}

void TroopLogic::OnInit(const std::any& userData) {
  Entity::OnInit(userData);
  _petData = node() != nullptr ? node()->GetComponent<TroopPetRotation>() : nullptr;
}

void TroopLogic::OnShow(const std::any& userData) {
  Entity::OnShow(userData);
  m_TroopInfo = std::dynamic_pointer_cast<TroopData>(entityData);
  // Without a troop record there is no machine and no subscription; the other methods test the
  // record or the machine for this case.
  if (!m_TroopInfo) {
    if (entityData) pf::Log::Error("[TroopLogic.OnShow] The entity record is not a troop record.");
    return;
  }
  // Each show creates new state objects, so their fields start from the defaults. A state that
  // ChangeState asks for has to be in this list.
  std::vector<std::unique_ptr<TroopFsm::State>> states;
  states.push_back(std::make_unique<TroopIdleState>());
  states.push_back(std::make_unique<TroopWalkState>());
  states.push_back(std::make_unique<TroopBattleState>());
  states.push_back(std::make_unique<TroopBattkeTieState>());
  states.push_back(std::make_unique<TroopSiegeState>());
  states.push_back(std::make_unique<TroopAlertState>());
  states.push_back(std::make_unique<TroopCaptureState>());
  states.push_back(std::make_unique<TroopEscapeState>());
  pf::FsmComponent* fsm = GameEntry::Fsm();
  // The machine is named by the entity id, the same key under which Machine looks it up.
  troopFsm = fsm != nullptr ? fsm->CreateFsm<TroopLogic>(std::to_string(Id()), this, std::move(states)) : nullptr;
  if (fsm == nullptr) pf::Log::Error("[TroopLogic.OnShow] There is no state-machine service.");

  Guid = m_TroopInfo->Gid();
  _lastrotation = 0;
  modeltime = 0;
  pf::Transform* t = transform();
  t->SetLocalScale(pf::Vec3::one());
  fx_hit.Reset();
  for (int i = 0; i < node()->childCount(); ++i) {
    pf::Node* child = node()->GetChild(i);
    if (child != nullptr && child->name() == kHitChild) {
      fx_hit = child;
      break;
    }
  }
  const pf::Vec3 p = m_TroopInfo->Position();
  const pf::Vec3 offset = m_TroopInfo->offsetPosition;
  // The height comes from the offset and the fixed node height; the record's own y is not used
  // here.
  t->SetLocalPosition(pf::Vec3(p.x + offset.x, offset.y + kNodeHeight, p.z + offset.z));

  // The idle state is started before the models are requested: its SetAnimator call fills
  // lastAnimator, which the new models take as their first trigger.
  if (troopFsm != nullptr) troopFsm->Start<TroopIdleState>();
  // Must come before the HUD event below, which carries canMove.
  RefreshCanMove();
  refreshTroopHeroLogic();

  if (pf::EventComponent* event = GameEntry::Event()) {
    event->Fire(this, HideOrShowHudArgs::Create(Id(), canMove));
    event->Fire(this, TroopStatusChangedArgs::Create(pf::Ref<TroopLogic>(this)));
    m_SelectSubscription = pf::EventSubscription(
        *event, SelectMapTroop::EventId, pf::EventHandler(this, [this](void*, pf::BaseEventArgs& e) { OnSelectMapTroop(e); }));
    m_DistanceSubscription = pf::EventSubscription(
        *event, CameraDistanceArgs::EventId, pf::EventHandler(this, [this](void*, pf::BaseEventArgs&) { OnCameraDistance(); }));
  }
}

// Gives up what OnShow and later calls acquired. Setting each id to 0 or clearing it keeps the
// next show from taking an old entity for its own.
void TroopLogic::OnHide(bool isShutdown, const std::any& userData) {
  canMove = false;
  Entity::OnHide(isShutdown, userData);
  pf::EntityComponent* entity = GameEntry::Entity();
  if (m_selecteffect < 0) HideHeld(entity, m_selecteffect);
  m_selecteffect = 0;
  if (_heroEntity < 0) HideHeld(entity, _heroEntity);
  // Cleared before the machine is destroyed, so a state that still resets triggers or effects on
  // its way out no longer reaches the hero.
  _heroEntity = 0;
  _heroData.reset();
  HideHeld(entity, m_elementEntity);
  if (TroopFsm* machine = Machine()) GameEntry::Fsm()->DestroyFsm(machine);
  troopFsm = nullptr;
  m_elementEntity = 0;
  m_element.clear();
  m_elementdata.reset();
  IsMove = false;
  // Guid is not cleared on hiding, so listeners can still tell which troop went.
  if (pf::EventComponent* event = GameEntry::Event()) event->Fire(this, TroopLogicHide::Create(Guid));
  m_SelectSubscription.Reset();
  m_DistanceSubscription.Reset();
}

TroopFsm* TroopLogic::Machine() const {
  if (troopFsm == nullptr) return nullptr;
  pf::FsmComponent* fsm = GameEntry::Fsm();
  // The service is asked by name and the result compared with the stored pointer. If the service
  // has already dropped the machine, the pointer is stale; it is compared but not dereferenced.
  return fsm != nullptr && fsm->GetFsm<TroopLogic>(std::to_string(Id())) == troopFsm ? troopFsm : nullptr;
}

void TroopLogic::RefreshCanMove() {
  if (!m_TroopInfo) {
    canMove = false;
    return;
  }
  const Troop& troop = m_TroopInfo->TroopInfo();
  // A march status alone is not enough: without a route the troop stays put, whatever the status
  // says.
  canMove = IsMarchStatus(ToTroopStatus(troop.status, "TroopLogic")) && !troop.route.is_null();
}

// Moves the machine straight to the state of the given status, without the detour through idle.
// Statuses not listed, and marches whose condition fails, leave the current state running.
void TroopLogic::ChangeState(TroopStatus status) {
  TroopFsm* machine = Machine();
  if (machine == nullptr || !machine->IsRunning()) {
    pf::Log::Debug(pf::Cat("[TroopLogic.ChangeState] Troop ", Guid, " has no state machine; status ",
                           static_cast<int>(status), " is not applied."));
    return;
  }
  const bool hasRoute = m_TroopInfo && !m_TroopInfo->TroopInfo().route.is_null();
  switch (status) {
    case TroopStatus::Deploy:
    case TroopStatus::Walk:
    case TroopStatus::Back:
    case TroopStatus::Retreat:
      if (hasRoute) machine->ChangeState<TroopWalkState>();
      return;
    case TroopStatus::Escape:
      // Walking asks for a route, escaping for canMove. The escape state clears canMove when it
      // ends or has no cells, so it starts again only after a refresh has set it.
      if (canMove) machine->ChangeState<TroopEscapeState>();
      return;
    case TroopStatus::Siege:
      machine->ChangeState<TroopSiegeState>();
      return;
    case TroopStatus::BattleTie:
    case TroopStatus::DefenceTie:
      machine->ChangeState<TroopBattkeTieState>();
      return;
    case TroopStatus::Occupy:
      machine->ChangeState<TroopCaptureState>();
      return;
    case TroopStatus::Defend:
      machine->ChangeState<TroopAlertState>();
      return;
    case TroopStatus::Battle:
      machine->ChangeState<TroopBattleState>();
      return;
    default:
      return;
  }
}

void TroopLogic::RefreshTroopStatus() {
  RefreshCanMove();
  if (pf::EventComponent* event = GameEntry::Event()) {
    event->Fire(this, TroopStatusChangedArgs::Create(pf::Ref<TroopLogic>(this)));
  }
  refreshElementLogic();
}

// Takes over a new record and moves the node at once. The record is updated first because the
// position, canMove and the pet are all derived from it; the rotation is applied to the node
// directly.
void TroopLogic::RefreshTroopStatus(const Troop& troop, pf::Vec3 position, pf::Quat rotation) {
  if (!m_TroopInfo) return;
  m_TroopInfo->RefreshTroop(troop, position, std::nullopt);
  if (pf::Transform* t = transform()) {
    t->SetLocalPositionAndRotation(m_TroopInfo->Position() + m_TroopInfo->offsetPosition, rotation);
  }
  RefreshCanMove();
  refreshElementLogic();
  if (pf::EventComponent* event = GameEntry::Event()) {
    event->Fire(this, TroopStatusChangedArgs::Create(pf::Ref<TroopLogic>(this)));
  }
}

// --- hero model -------------------------------------------------------------------------------

bool TroopLogic::InClientView() const {
  if (!m_TroopInfo) return false;
  const std::optional<std::vector<int32_t>>& cur = m_TroopInfo->TroopInfo().cur_pos;
  // A missing position, or one with fewer than two values, counts as out of view, so no model is
  // requested for it.
  if (!cur || cur->size() < 2) return false;
  const std::shared_ptr<GameScene> scene = GameScene::Instance();
  // A troop exactly at the view distance still counts as in view.
  return scene->PosDistance2Center((*cur)[0], (*cur)[1]) <= scene->GetClientView();
}

void TroopLogic::refreshTroopHeroLogic() {
  // If any of these conditions fails, an existing model is left as it is; past this line it is
  // replaced, even by the same one.
  if (!m_TroopInfo || !InClientView() || m_TroopInfo->LimitModel || !ShowsModels()) return;
  pf::EntityComponent* entity = GameEntry::Entity();
  HideHeld(entity, _heroEntity);
  _heroEntity = 0;
  _heroData.reset();
  const std::string path = m_TroopInfo->GetModelPath();
  if (path.empty()) {
    // The id stays 0 here, so CheckModel tries again at its next turn.
    pf::Log::Debug(pf::Cat("[TroopLogic] Troop ", Guid, " has no hero model."));
  } else {
    _heroEntity = EntityExtension::GenerateSerialId(entity);
    _heroData = std::make_shared<TroopHeroData>(_heroEntity, this);
    // The trigger travels in the data because the model does not exist yet; its OnShow plays it.
    _heroData->SetAnmation(lastAnimator);
    EntityExtension::ShowTroopHeroEntity<TroopHeroLogic>(entity, path, _heroData);
  }
  refreshElementLogic();
}

void TroopLogic::CheckModel() {
  // Requests a model only when the zoom calls for one and none is shown or loading, so frequent
  // calls cost little.
  if (ShowsModels() && !Holds(GameEntry::Entity(), _heroEntity)) refreshTroopHeroLogic();
}

void TroopLogic::OnCameraDistance() {
  // A missing model is requested first. Those already shown are then merely switched visible or
  // invisible and keep their ids, so zooming back in needs no new load.
  CheckModel();
  const bool show = ShowsModels();
  pf::EntityComponent* entity = GameEntry::Entity();
  if (entity == nullptr) return;
  if (_heroEntity < 0) {
    // A model still loading gives null here and is skipped.
    if (auto* hero = entity->GetEntity<TroopHeroLogic>(_heroEntity)) hero->SoftHideOrShow(show);
  }
  if (m_elementEntity < 0) {
    if (auto* pet = entity->GetEntity<TroopPetLogic>(m_elementEntity)) pet->SoftHideOrShow(show);
  }
}

void TroopLogic::LateUpdate() {
  if (!m_TroopInfo || troopFsm == nullptr) return;
  pf::World* world = pf::World::Current();
  // Frame times add up until the check is due, which finds models that became needed without a
  // zoom, such as when the troop came into view.
  modeltime += world != nullptr ? world->clock().deltaTime() : 0.0f;
  if (modeltime < kModelCheckSeconds) return;
  modeltime = 0;
  CheckModel();
}

// --- pet ------------------------------------------------------------------------------------

void TroopLogic::refreshElementLogic() {
  if (!m_TroopInfo) return;
  const TroopStatus status = ToTroopStatus(m_TroopInfo->Status(), "TroopLogic");
  // LimitElement hides the pet except in these three statuses; Retreat and Escape are not among
  // them.
  if (!m_TroopInfo->LimitElement || status == TroopStatus::Walk || status == TroopStatus::Deploy ||
      status == TroopStatus::Back) {
    ShowElementLogic();
  } else {
    HideElementLogic();
  }
}

void TroopLogic::ShowElementLogic() {
  if (m_TroopInfo->isTutorialHeroModel()) {
    HideElementLogic();
    return;
  }
  const std::string& path = ElementPath(m_TroopInfo->TroopInfo().arm_type);
  // The path doubles as the mark of the pet on show. A change of arm type from 2 to 3 replaces
  // fire with wind, while 4 to 5 keeps the earth pet, since both give the same path.
  if (m_element == path) return;
  pf::EntityComponent* entity = GameEntry::Entity();
  HideHeld(entity, m_elementEntity);
  m_element = path;
  m_elementEntity = EntityExtension::GenerateSerialId(entity);
  m_elementdata = std::make_shared<TroopPetData>(m_elementEntity, this);
  m_elementdata->SetAnmation(lastAnimator);
  EntityExtension::ShowComEntity<TroopPetLogic>(entity, m_element, m_elementdata, EntityGroup::TroopPet);
}

void TroopLogic::HideElementLogic() {
  HideHeld(GameEntry::Entity(), m_elementEntity);
  m_elementEntity = 0;
  // Without this, the next ShowElementLogic would find the path unchanged and bring no pet back.
  m_element.clear();
}

// Looks up the pet's place around the troop whenever the troop has turned by more than 0.1 degrees
// since the last lookup.
void TroopLogic::UpdatePetPlacement() {
  pf::Transform* t = transform();
  if (t == nullptr) return;
  const float yaw = Yaw(*t);
  if (std::fabs(yaw - _lastrotation) <= 0.1f || m_elementEntity == 0) return;
  pf::EntityComponent* entity = GameEntry::Entity();
  auto* pet = entity != nullptr ? entity->GetEntity<TroopPetLogic>(m_elementEntity) : nullptr;
  if (pet == nullptr) return;
  // Stored only once the pet is there, so a turn made while it was loading is still applied when
  // it appears.
  _lastrotation = yaw;
  const TroopPetRotation* table = _petData.Get();
  if (table == nullptr) return;
  for (const pf::Vec3& row : table->RotationData) {
    // Row x is a yaw, y the arc angle and z the distance. At a yaw of 89.6 a row with x = 90
    // matches, being 0.4 away; if no row is within one degree, the pet keeps its former place.
    if (std::fabs(row.x - _lastrotation) < 1.0f) {
      pet->arcAngle = row.y;
      pet->distance = row.z;
      break;
    }
  }
}

void TroopLogic::OnUpdate(float elapseSeconds, float realElapseSeconds) {
  Entity::OnUpdate(elapseSeconds, realElapseSeconds);
  UpdatePetPlacement();
}

// --- triggers and effects ---------------------------------------------------------------------

void TroopLogic::SetAnimator(const std::string& name) {
  // Remembered for models requested later. Those on show get the trigger directly, and those still
  // loading get it through their data, so each of them ends up with the newest one.
  lastAnimator = name;
  pf::EntityComponent* entity = GameEntry::Entity();
  if (_heroEntity < 0 && entity != nullptr) {
    if (entity->HasEntity(_heroEntity)) {
      if (auto* hero = entity->GetEntity<TroopHeroLogic>(_heroEntity)) hero->SetAnimater(name);
    } else if (entity->IsLoadingEntity(_heroEntity) && _heroData) {
      _heroData->SetAnmation(name);
    }
  }
  if (m_elementEntity < 0 && entity != nullptr) {
    if (entity->HasEntity(m_elementEntity)) {
      if (auto* pet = entity->GetEntity<TroopPetLogic>(m_elementEntity)) pet->SetAnimator(name);
    } else if (entity->IsLoadingEntity(m_elementEntity) && m_elementdata) {
      m_elementdata->SetAnmation(name);
    }
  }
}

// Reaches only models on show; lastAnimator and the data of loading models keep their trigger.
void TroopLogic::ResetAnimator(const std::string& name) {
  pf::EntityComponent* entity = GameEntry::Entity();
  if (entity == nullptr) return;
  if (_heroEntity < 0) {
    if (auto* hero = entity->GetEntity<TroopHeroLogic>(_heroEntity)) hero->ResetAnimater(name);
  }
  if (m_elementEntity < 0) {
    if (auto* pet = entity->GetEntity<TroopPetLogic>(m_elementEntity)) pet->ResetAnimator(name);
  }
}

namespace {

TroopHeroLogic* ShownHero(int id) {
  pf::EntityComponent* entity = GameEntry::Entity();
  // Null both for no hero and for one still loading, so the effect calls below are dropped then;
  // the hero picks its effect by status when it is shown.
  return id < 0 && entity != nullptr ? entity->GetEntity<TroopHeroLogic>(id) : nullptr;
}

}  // namespace

void TroopLogic::PlayMoveEffect() {
  if (TroopHeroLogic* hero = ShownHero(_heroEntity)) hero->PlayMoveEffect();
}
void TroopLogic::PlayRunEffect() {
  if (TroopHeroLogic* hero = ShownHero(_heroEntity)) hero->PlayRunEffect();
}
void TroopLogic::PlayEscapeEffect() {
  if (TroopHeroLogic* hero = ShownHero(_heroEntity)) hero->PlayEscapeEffect();
}
void TroopLogic::RemoveEffect() {
  if (TroopHeroLogic* hero = ShownHero(_heroEntity)) hero->RemoveEffect();
}

// --- selection ----------------------------------------------------------------------------------

void TroopLogic::OnSelectMapTroop(pf::BaseEventArgs& e) {
  const int64_t g = static_cast<SelectMapTroop&>(e).Gid();
  // Only the two march states draw a route line, so the others need no word of the selection.
  if (TroopFsm* machine = Machine()) {
    TroopFsm::State* current = machine->CurrentState();
    if (auto* walk = dynamic_cast<TroopWalkState*>(current)) {
      // False is passed on too: selecting another troop turns this one's line back to the plain
      // form.
      walk->OnMapSelectTroop(*machine, g == Guid);
    } else if (auto* escape = dynamic_cast<TroopEscapeState*>(current)) {
      escape->OnMapSelectTroop(*machine, g == Guid);
    }
  }
  pf::EntityComponent* entity = GameEntry::Entity();
  if (g == Guid) {
    // Selecting the same troop again keeps the mark that is shown or loading instead of adding a
    // second.
    if (m_selecteffect < 0 && Holds(entity, m_selecteffect)) return;
    m_selecteffect = EntityExtension::GenerateSerialId(entity);
    auto data = std::make_shared<EffectData>(m_selecteffect, pf::Vec3::zero(), -1.0f, transform(), false, 0);
    EntityExtension::ShowComEntity<EffectLogic>(entity, std::string(GameDef::FX_WorldMap_Checked_01), std::move(data),
                                               EntityGroup::Effect);
  } else if (m_selecteffect < 0) {
    // Another troop was selected, so this one gives up its mark.
    HideHeld(entity, m_selecteffect);
    m_selecteffect = 0;
  }
}

}  // namespace hm
