/*
 * Connects the game procedure to the world map: it fills the procedure's hooks, creates the map
 * and turns screen touches into selections. UpdateTap tells a tap from a hold or drag by comparing
 * times and positions kept in the phase, and passes a tap to Tap. Tap casts rays for troops and
 * cells, stores the cell in the phase and then either opens the cell panel or selects a moving
 * troop. Results travel as events, which the scene's handlers pick up, and through optional hooks
 * that are skipped when unset.
 */
#include "worldmap/scene/ProcedureGameMap.h"

#include <string>
#include <vector>

#include "foundation/config/TilesConfig.h"
#include "foundation/definition/GameDef.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "link/player/LogicHelper.h"
#include "link/player/MainPlayer.h"
#include "link/procedure/ProcedureGame.h"
#include "platform/core/HookTables.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Input.h"
#include "platform/engine/Physics.h"
#include "platform/framework/EventComponent.h"
#include "platform/framework/SoundComponent.h"
#include "platform/framework/UIComponent.h"
#include "platform/framework/UIFormLogic.h"
#include "platform/framework/UIGroup.h"
#include "worldmap/camera/CameraController.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/cells/TiledsData.h"
#include "worldmap/model/Ground.h"
#include "worldmap/model/GroundData.h"
#include "worldmap/scene/GameScene.h"

namespace hm {
namespace {

// A function-local static is built on first use, so the slot can be reached during static
// initialisation from any source file.
ProcedureGameMap::Hooks& Slot() {
  static ProcedureGameMap::Hooks hooks;
  return hooks;
}

// The constant exists for its initialiser, which registers the table at program start. The lambda
// reads the slot each time it is called, so it reports the hooks installed at that moment.
[[maybe_unused]] const bool kListed = pf::HookTables::Add("ProcedureGameMap", [] {
  const ProcedureGameMap::Hooks& h = Slot();
  return std::vector<pf::HookTables::Entry>{
      {"RefreshTiledUIForm", static_cast<bool>(h.RefreshTiledUIForm)},
      {"TroopOfHit", static_cast<bool>(h.TroopOfHit)},
      {"SetSelectEffect", static_cast<bool>(h.SetSelectEffect)},
  };
});

constexpr float kRayLength = 1000.0f;
constexpr const char* kExclusiveTips = "ExclusiveTips";

void Fire(pf::BaseEventArgs* e) {
  if (pf::EventComponent* bus = GameEntry::Event()) {
    // Handing the event to the bus passes on responsibility for it. Without a bus it has to go
    // back to the reference pool here, or it would be lost.
    bus->Fire(nullptr, e);
  } else {
    pf::ReferencePool::Release(e);
  }
}

float RealTime() {
  pf::World* world = pf::World::Current();
  return world != nullptr ? static_cast<float>(world->clock().realtimeSinceStartup()) : 0.0f;
}

float Distance2D(pf::Vec3 a, pf::Vec3 b) {
  // Depth is ignored, since the points compared are touch positions on the screen.
  const float dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

void CloseGroup(const char* name) {
  pf::UIComponent* ui = GameEntry::UI();
  pf::UIGroup* group = ui != nullptr ? ui->GetUIGroup(name) : nullptr;
  if (group == nullptr) return;
  // The list is held as a local copy, because closing a form can change the group while the loop
  // runs.
  const std::vector<pf::UIFormLogic*> forms = group->GetAllUIForms();
  for (pf::UIFormLogic* form : forms) ui->CloseUIForm(form);
}

void DoString(const std::string& code) { ProcedureServices::Call(ProcedureServices::Get().DoString, code); }

bool NearView() {
  CameraController* camera = CameraController::Instance();
  return camera != nullptr && camera->IsNearView();
}

// The owner's deleter: the cells go with the map (the scene's weak handle has expired already).
void DestroyMap(Ground* ground) {
  if (ground == nullptr) return;
  ground->Destroy();
  delete ground;
}

std::shared_ptr<Ground> Own(std::unique_ptr<Ground> ground) {
  if (ground == nullptr) return nullptr;
  // The unique_ptr gives up the map so that DestroyMap alone ends it, once the last shared owner
  // is gone.
  return std::shared_ptr<Ground>(ground.release(), &DestroyMap);
}

std::vector<uint8_t> Bytes(std::string_view text) { return std::vector<uint8_t>(text.begin(), text.end()); }

}  // namespace

// Replaces the whole set: a hook left empty in the argument is empty afterwards, even if it was
// set before.
void ProcedureGameMap::Set(Hooks hooks) { Slot() = std::move(hooks); }
const ProcedureGameMap::Hooks& ProcedureGameMap::Get() { return Slot(); }

void ProcedureGameMap::FillHooks(ProcedureServices::Hooks& hooks) {
  hooks.GameSceneInit = &ProcedureGameMap::SceneInit;
  hooks.GameSceneUpdate = [] { GameScene::Instance()->Update(); };
  hooks.GameSceneClearAllTroopEntity = [] { GameScene::Instance()->ClearAllTroopEntity(); };
  hooks.GameSceneDispose = &ProcedureGameMap::SceneDispose;
  hooks.MapFromFiles = &ProcedureGameMap::MapFromFiles;
  hooks.MapFromScene = &ProcedureGameMap::MapFromScene;
  // The camera controller is looked up when the hook runs, not when it is filled in, so these
  // hooks do nothing while no controller exists.
  hooks.CameraInit = [](int yaw) {
    if (CameraController* camera = CameraController::Instance()) camera->Init(yaw);
  };
  hooks.CameraUnInit = [] {
    if (CameraController* camera = CameraController::Instance()) camera->UnInit();
  };
  hooks.CameraResetAfterLogin = [] {
    if (CameraController* camera = CameraController::Instance()) {
      camera->ResetRayTime();
      camera->ResetLastPos();
    }
  };
  hooks.MapUpdate = &ProcedureGameMap::UpdateTap;
  hooks.OpenTiledUI = &ProcedureGameMap::OpenTiledUI;
  hooks.OpenTiledUIByPos = &ProcedureGameMap::OpenTiledUIByPos;
}

std::shared_ptr<Ground> ProcedureGameMap::MapFromFiles(std::string_view world, std::string_view roads,
                                                       std::string_view ranges, std::string_view borders) {
  return Own(Ground::Create(Bytes(world), Bytes(roads), Bytes(ranges), Bytes(borders)));
}

std::shared_ptr<Ground> ProcedureGameMap::MapFromScene() {
  GroundData* data = pf::FindFirstObjectOfType<GroundData>();
  // A scene without GroundData gives a null map.
  return data != nullptr ? Own(Ground::Create(data)) : nullptr;
}

void ProcedureGameMap::SceneInit(ProcedureGame& phase) { GameScene::Instance()->Init(phase, phase.ground); }

void ProcedureGameMap::SceneDispose() { GameScene::Instance()->Dispose(); }

// --- tap picking --------------------------------------------------------------------------------

void ProcedureGameMap::UpdateTap(ProcedureGame& phase) {
  // Two times are kept for a touch: mousedowntime serves the hold test in step 1, and
  // mouseDownStartTime marks a tap still waiting for its release in step 5.
  const float now = RealTime();
  const pf::Vec3 touch = CameraController::GetTouchPos();
  const int touches = pf::Input::touchCount();
  CameraController* camera = CameraController::Instance();

  // 1. A hold or a drag is no tap.
  if (phase._activeInput && touches == 1 &&
      (now - phase.mousedowntime > ProcedureGame::clickInvoke || Distance2D(touch, phase.dragBeginPos) > phase.dragDistance)) {
    pf::UIComponent* ui = GameEntry::UI();
    // While the troop form is open, a hold or drag closes nothing.
    if (ui != nullptr && ui->HasUIForm(ProcedureGame::TroopUIFormAsset)) return;
    CloseGroup(kExclusiveTips);
    DoString("UIManager:GetInstance():Pop(UILayers.SYSTEM)");
    phase.IsSingleTroopSelect = false;
    phase.mousedowntime = 0;
    return;
  }

  // 2. Input over the UI. The headless client behaves as the phone build: the first touch.
  const bool touchBegan = touches > 0 && pf::Input::GetTouch(0).phase == pf::TouchPhase::Began;
  // A press that begins over the interface returns before step 4, so it starts no pending tap.
  if (pf::Input::GetMouseButton(0) || pf::Input::GetMouseButtonDown(0) || touchBegan) {
    if (camera != nullptr && camera->In3DScene()) return;
    if (CameraController::IsPointerOverUIObject()) return;
  }

  // 3. A zoom clears the selection effect.
  if (camera != nullptr && camera->MouseCenter() != 0) SelectEffect(nullptr);

  // 4. Touch began.
  if (touches == 1 && touchBegan) {
    phase._activeInput = true;
    phase.dragBeginPos = touch;
    SelectEffect(nullptr);
    // The picks of the previous touch are dropped at once, so nothing reads an old cell while the
    // new touch is undecided.
    phase.hitObj.Reset();
    phase.pointerDown = {};
    phase.HitTiled.Reset();
    phase.HitTiledTrue.Reset();
    phase.mouseDownStartTime = phase.mousedowntime = now;
  }

  // 5. Touch ended, or none is down.
  bool ended = touches == 0;
  // A touch that is ending is still counted in its last frame, so its phase must be looked at as
  // well. Frames without any touch also count as ended; with no pending tap they just reset the
  // state.
  if (!ended) {
    const pf::TouchPhase first = pf::Input::GetTouch(0).phase;
    ended = first == pf::TouchPhase::Ended || first == pf::TouchPhase::Canceled;
  }
  if (!ended) return;
  phase._activeInput = false;
  // A tap needs a pending touch (mouseDownStartTime set); it is used up by the tap.
  if (phase.mouseDownStartTime > 0 && now - phase.mouseDownStartTime <= ProcedureGame::clickInvoke &&
      Distance2D(touch, phase.dragBeginPos) <= phase.dragDistance) {
    phase.mouseDownStartTime = 0;
    Tap(phase, touch);
  } else {
    phase.mouseDownStartTime = 0;
  }
}

void ProcedureGameMap::Tap(ProcedureGame& phase, pf::Vec3 touch) {
  phase.pointerDown = {touch.x, touch.y};
  // The click is announced before any picking, so listeners hear of it even when there is no
  // camera or nothing is hit.
  Fire(ScreenClick::Create(phase.pointerDown));
  CameraController* camera = CameraController::Instance();
  pf::Camera* main = camera != nullptr ? camera->MainCamera() : nullptr;
  if (main == nullptr) return;
  const pf::Ray ray = main->ScreenPointToRay(phase.pointerDown);

  // Troops: the moving ones are counted, the last troop hit is kept.
  int moving = 0;
  std::optional<TroopHit> troop;
  const int playerMask = pf::Layers::GetMask({"Player"});
  // With a zero mask or no TroopOfHit hook, moving stays 0 and the tap is treated as one on a
  // cell.
  if (playerMask != 0 && Slot().TroopOfHit) {
    for (const pf::RaycastHit& hit : pf::Physics::RaycastAll(ray, kRayLength, playerMask)) {
      pf::Transform* t = hit.transform();
      if (t == nullptr || t->node() == nullptr) continue;
      std::optional<TroopHit> found = Slot().TroopOfHit(*t->node());
      if (!found) continue;
      // moving counts all moving troops on the ray, while troop keeps the last one found of either
      // kind. Hence moving above 0 guarantees that troop holds a value, which the uses further
      // down rely on.
      if (found->isMove) ++moving;
      troop = found;
    }
  }

  // Cells: a resource's holder stops the walk, a ground cell is replaced by a later one.
  pf::Transform* hitObj = nullptr;
  for (const pf::RaycastHit& hit : pf::Physics::RaycastAll(ray, kRayLength, pf::Physics::AllLayers)) {
    pf::Transform* t = hit.transform();
    pf::Transform* parent = t != nullptr ? t->parent() : nullptr;
    if (parent == nullptr) continue;
    const std::string& tag = parent->node()->tag();
    // The tag sits on the parent of the collider that was hit. For a resource the object wanted is
    // one level higher, and it replaces a ground cell found earlier.
    if (tag == GameDef::OBJECT_TAG_RES) {
      hitObj = parent->parent();
      break;
    }
    if (tag == GameDef::OBJECT_TAG_GROUND) hitObj = parent;
  }
  phase.hitObj = hitObj;
  if (hitObj == nullptr || (camera != nullptr && camera->MBIsInCastle())) return;

  pf::Log::Debug(pf::Cat("当前选中地块:", hitObj->node()->name()));
  // The -1 clears earlier troop selections before the cell is looked up, so a tap on an object
  // without cell data still deselects. In GameScene, a stack id of -1 hides the selection effect.
  Fire(SelectMapTroop::Create(-1));
  Fire(SelectMapMulTroop::Create(-1));
  phase.IsSingleTroopSelect = false;

  // A hit object without cell data, or whose position names no cell, selects nothing.
  TiledsData* data = hitObj->node()->GetComponent<TiledsData>();
  Ground* ground = phase.ground.get();
  Tiled* cell = data != nullptr && ground != nullptr ? ground->GetTiledByPos(data->pos) : nullptr;
  if (cell == nullptr) return;
  // HitTiledTrue keeps the cell actually touched, while ApplyCentreRule may move HitTiled to the
  // centre of its building.
  phase.HitTiledTrue = cell;
  phase.HitTiled = cell;
  ApplyCentreRule(phase);

  // The test on moving comes first because troop may be empty when it is 0. If a moving troop was
  // hit but the last one found stands still, the cell panel and effect still apply, yet
  // SelectMapTiled is not fired.
  if (moving == 0 || troop->status == kTroopStop) {
    if (!NearView()) OpenTiledUI(phase);
    SelectEffect(phase.HitTiled.Get());
    if (moving == 0 && phase.HitTiled) Fire(SelectMapTiled::Create(phase.HitTiled->id));
    return;
  }
  if (pf::UIComponent* ui = GameEntry::UI()) {
    // The form receives the troop's guid as the first element of its user data.
    ui->OpenUIForm(ProcedureGame::TroopUIFormAsset, kExclusiveTips, std::vector<int64_t>{troop->guid, 2});
  }
  if (camera != nullptr && troop->node != nullptr) camera->MoveToTarget(troop->node);
  // This follows the -1 sent above, so the old selection is cleared before the new troop is
  // selected.
  Fire(SelectMapTroop::Create(troop->guid));
}

void ProcedureGameMap::ApplyCentreRule(ProcedureGame& phase) {
  Tiled* cell = phase.HitTiled.Get();
  if (cell == nullptr) return;
  MainPlayer* player = MainPlayer::Instance();
  // In the near view, the player's own cell with Tid 2 stays selected as touched instead of giving
  // way to the centre.
  if (cell->Tid() == 2 && player != nullptr && cell->building.owner == player->id && NearView()) return;
  if (cell->IsCenter()) return;
  const std::vector<int32_t>& centre = cell->building.center;
  Ground* ground = phase.ground.get();
  if (ground == nullptr || centre.size() < 2) return;
  // If a building's centre is {12, 30} and the touch hit (13, 30), HitTiled becomes the cell at
  // (12, 30). A centre that names no cell leaves the touched one selected.
  if (Tiled* c = ground->GetTiledByPos(centre[0], centre[1])) phase.HitTiled = c;
}

void ProcedureGameMap::SelectEffect(Tiled* cell) {
  // A null cell is passed on to the hook as the request to clear the effect.
  if (Slot().SetSelectEffect) Slot().SetSelectEffect(cell, false);
}

// --- the cell panel -------------------------------------------------------------------------------

void ProcedureGameMap::OpenTiledUI(ProcedureGame& phase) {
  Tiled* hit = phase.HitTiled.Get();
  if (hit == nullptr) return;
  const std::vector<int32_t> pos(hit->pos.begin(), hit->pos.end());
  std::string sound;
  // The sound of the player's own city takes precedence over the one configured for the cell.
  if (LogicHelper::PlayerCityPosCompare(&pos)) {
    sound = std::string(GameDef::ClickMainCitySound);
  } else if (hit->TilesConfig() != nullptr) {
    sound = hit->TilesConfig()->clickSound;
  }
  // The sound comes before the checks on the panel, so touching the cell already shown is still
  // heard.
  if (pf::SoundComponent* player = GameEntry::Sound(); player != nullptr && !sound.empty()) {
    player->PlaySound(sound, "SFX");
  }
  if (Tiled* shown = phase.LastHitTiled.Get(); shown != nullptr && shown->id == hit->id) return;
  pf::UIComponent* ui = GameEntry::UI();
  if (ui == nullptr) return;
  // An open panel is refreshed in place through the hook instead of being opened a second time.
  if (ui->HasUIForm(ProcedureGame::TiledUIFormAsset)) {
    pf::UIFormLogic* form = ui->GetUIForm(ProcedureGame::TiledUIFormAsset);
    if (form != nullptr && Slot().RefreshTiledUIForm) Slot().RefreshTiledUIForm(*form);
    return;
  }
  // A panel still loading shows the phase's HitTiled when it opens.
  if (ui->IsLoadingUIForm(ProcedureGame::TiledUIFormAsset)) return;
  // The panel gets a pointer to the phase, not a copy, so the phase must live as long as the panel
  // uses it.
  phase.tiledUIFormId = ui->OpenUIForm(ProcedureGame::TiledUIFormAsset, kExclusiveTips, std::any(&phase));
}

void ProcedureGameMap::OpenTiledUIByPos(ProcedureGame& phase, int x, int y) {
  Ground* ground = phase.ground.get();
  Tiled* cell = ground != nullptr ? ground->GetTiledByPos(x, y) : nullptr;
  // Both fields are written before the null check, so a position off the map also clears the
  // previous hit.
  phase.HitTiled = cell;
  phase.HitTiledTrue = cell;
  if (cell == nullptr) return;
  // The cell asked for is compared before the centre rule is applied. If it is already shown,
  // neither the effect nor the selection event is repeated.
  if (Tiled* shown = phase.LastHitTiled.Get(); shown != nullptr && shown->id == cell->id) return;
  ApplyCentreRule(phase);
  if (!NearView()) OpenTiledUI(phase);
  SelectEffect(phase.HitTiled.Get());
  if (phase.HitTiled) Fire(SelectMapTiled::Create(phase.HitTiled->id));
}

}  // namespace hm
