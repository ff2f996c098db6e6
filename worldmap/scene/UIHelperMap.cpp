/*
 * Serves Lua scripts with world-map operations: opening cell panels and tutorial screens, reading
 * cell data, converting between screen, canvas and map points, and flying the camera to cells.
 * Work that needs the map starts from a fresh lookup of the current phase, takes a cell from its
 * ground by coordinates or key, and then hands over to the scene, the camera rig, the UI or the
 * entity component. No state is kept here; what lasts is written to the phase, chiefly its hit
 * cells and panel id. A failed lookup ends in a neutral result, so 0 or a zero vector can mean
 * either a real value or nothing found. Register binds the operations to one Lua class, with small
 * adapters for overloads, arrays and optional callbacks.
 */
#include "worldmap/scene/UIHelperMap.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "foundation/config/GameConfigComponent.h"
#include "foundation/config/Parameter.h"
#include "foundation/entity/EffectData.h"
#include "foundation/entity/EffectLogic.h"
#include "foundation/entity/EmptyData.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entity/EntityGroup.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/json/JsonMapper.h"
#include "foundation/records/BattleResult.h"
#include "foundation/records/Morale.h"
#include "foundation/records/TroopSendData.h"
#include "foundation/time/TimeComponent.h"
#include "link/player/MainPlayer.h"
#include "link/procedure/ProcedureGame.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/RectTransform.h"
#include "platform/canvas/RectTransformUtility.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Physics.h"
#include "platform/framework/EntityComponent.h"
#include "platform/framework/EventComponent.h"
#include "platform/framework/ProcedureComponent.h"
#include "platform/framework/UIComponent.h"
#include "platform/framework/UIFormLogic.h"
#include "platform/lua/LuaClass.h"
#include "ui/lua/LuaHost.h"
#include "ui/lua/LuaRecord.h"
#include "worldmap/camera/CameraController.h"
#include "worldmap/cells/EmptyLogic.h"
#include "worldmap/cells/ResourceLogic.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/GameScene.h"
#include "worldmap/scene/ProcedureGameMap.h"

namespace hm {
namespace {

using Json = nlohmann::ordered_json;

// The world-map phase while its map is built; null otherwise.
ProcedureGame* MapPhase() {
  // The cast yields null for a different running phase, and a phase whose ground is not set yet
  // counts as absent too. The answer holds for the moment of the call, so code that runs later,
  // such as an arrival callback, has to ask again.
  pf::ProcedureComponent* procedures = GameEntry::Procedure();
  auto* phase = procedures != nullptr ? dynamic_cast<ProcedureGame*>(procedures->CurrentProcedure()) : nullptr;
  return phase != nullptr && phase->ground != nullptr ? phase : nullptr;
}

// Null covers both a missing map and coordinates without a cell; callers that need to tell them
// apart check MapPhase themselves.
Tiled* CellAt(int x, int y) {
  ProcedureGame* phase = MapPhase();
  return phase != nullptr ? phase->ground->GetTiledByPos(x, y) : nullptr;
}

// The silent lookup, for queries where an unknown key is an ordinary case. KeyedCell is the
// variant that logs.
Tiled* CellOf(const std::string& key) {
  ProcedureGame* phase = MapPhase();
  return phase != nullptr ? phase->ground->GetTiledByKey(key) : nullptr;
}

// The cell of a key for an operation that needs one; a key without a cell is logged.
Tiled* KeyedCell(const std::string& key, std::string_view operation) {
  // Leaving here keeps the log quiet while there is no map: the message below then always means a
  // key that the existing map does not know.
  if (MapPhase() == nullptr) return nullptr;
  Tiled* cell = CellOf(key);
  if (cell == nullptr) pf::Log::Debug(pf::Cat("[UIHelper.", operation, "] no cell for key ", key));
  return cell;
}

// Coordinates of a vector, truncated towards zero; none when they do not fit an int.
std::optional<std::array<int, 2>> Truncated(pf::Vec2 pos) {
  // Truncates one coordinate, so 3.9 gives 3 and -2.7 gives -2. The work is done in double because
  // a float cannot hold the largest int exactly: it would round 2147483647 up to 2147483648 and
  // let a value through that does not fit.
  auto part = [](float v) -> std::optional<int> {
    const double t = std::trunc(static_cast<double>(v));
    // Has to come before the cast, since converting NaN, an infinity or an out-of-range value to
    // int is undefined behaviour.
    if (!std::isfinite(t) || t < std::numeric_limits<int>::min() || t > std::numeric_limits<int>::max()) {
      return std::nullopt;
    }
    return static_cast<int>(t);
  };
  const std::optional<int> x = part(pos.x), y = part(pos.y);
  if (!x || !y) return std::nullopt;
  return std::array<int, 2>{*x, *y};
}

// The building's centre cell for a footprint cell; the cell itself otherwise.
Tiled* CentreCell(Ground& ground, Tiled* cell) {
  // Null passes straight through, so the result is null only for a null input. A footprint cell
  // leads to its centre by the coordinates stored in its building.
  if (cell == nullptr || cell->IsCenter()) return cell;
  const std::vector<int32_t>& centre = cell->building.center;
  // A centre needs both coordinates; with a shorter list the cell stands for itself instead of
  // reading past the end.
  if (centre.size() < 2) return cell;
  Tiled* c = ground.GetTiledByPos(centre[0], centre[1]);
  return c != nullptr ? c : cell;
}

// Takes ownership of the event arguments: callers create them from the pool and must not touch
// them after this call.
void Fire(void* sender, pf::BaseEventArgs* e) {
  if (pf::EventComponent* bus = GameEntry::Event()) {
    bus->Fire(sender, e);
  } else {
    // With no event component nobody else would return the arguments to the pool.
    pf::ReferencePool::Release(e);
  }
}

// Steps 3 to 5 of opening a cell: the phase's hits, the panel, the selection effect.
void ShowCell(ProcedureGame& phase, Tiled* cell) {
  // Both hits are set before the UI is touched, because the panel is given the phase rather than
  // the cell and reads HitTiled from it. Opening first could show the previous cell.
  phase.HitTiled = cell;
  phase.HitTiledTrue = cell;
  if (pf::UIComponent* ui = GameEntry::UI()) {
    if (ui->HasUIForm(ProcedureGame::TiledUIFormAsset)) {
      // The form pointer and the hook are both checked: the lookup may yield no form, and the
      // refresh hook is optional. In either case the open panel stays as it is, but the hits and
      // the effect still change.
      pf::UIFormLogic* form = ui->GetUIForm(ProcedureGame::TiledUIFormAsset);
      const auto& refresh = ProcedureGameMap::Get().RefreshTiledUIForm;
      if (form != nullptr && refresh) refresh(*form);
    } else if (!ui->IsLoadingUIForm(ProcedureGame::TiledUIFormAsset)) {
      // A panel still loading shows the phase's HitTiled when it opens: no second one.
      phase.tiledUIFormId =
          ui->OpenUIForm(ProcedureGame::TiledUIFormAsset, UIHelperMap::kTiledUIFormGroup, std::any(&phase));
    }
  }
  // Runs whether or not a UI component exists, so the effect follows the hit cell even when no
  // panel could be opened. The false says that this is not the tutorial's selection.
  if (const auto& effect = ProcedureGameMap::Get().SetSelectEffect) effect(cell, false);
}

// A missing config component and a missing row both read as 0, so callers cannot tell them from a
// row whose value is 0.
int ParameterInt(std::string_view key) {
  const GameConfigComponent* cfg = GameEntry::GameCfg();
  const Parameter* row = cfg != nullptr ? cfg->GetParameterConfig(key) : nullptr;
  return row != nullptr ? row->ParseInt() : 0;
}

// Checks the shape before the path goes to the scene. Each entry must be a pair of JSON integers:
// [3,4] passes, [3.0,4] and [3,4,5] do not. An empty array passes and means a route with no cells.
bool IsCellPath(const Json& path) {
  if (!path.is_array()) return false;
  return std::all_of(path.begin(), path.end(), [](const Json& p) {
    return p.is_array() && p.size() == 2 && p[0].is_number_integer() && p[1].is_number_integer();
  });
}

// Looked up on each use and null while no rig exists, so each caller checks the result before
// calling through it.
CameraController* Rig() { return CameraController::Instance(); }

// Uses the canvas's own camera, not the one that may have produced the screen point. A missing
// rectangle or a failed projection gives the zero vector, which is also the valid result at the
// rectangle's local origin.
pf::Vec3 LocalPoint(pf::Canvas* canvas, pf::Vec2 screen) {
  pf::RectTransform* rect = canvas != nullptr ? canvas->rectTransform() : nullptr;
  if (rect == nullptr) return {};
  pf::Vec2 local{};
  if (!pf::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screen, canvas->worldCamera.Get(), local)) {
    return {};
  }
  return {local.x, local.y, 0};
}

// The camera is passed on as given, null included. As in LocalPoint, a zero result may be a
// failure or a real point.
pf::Vec3 WorldPoint(pf::RectTransform* rect, pf::Vec2 screen, const pf::Camera* camera) {
  if (rect == nullptr) return {};
  pf::Vec3 world{};
  if (!pf::RectTransformUtility::ScreenPointToWorldPointInRectangle(*rect, screen, camera, world)) return {};
  return world;
}

// The morale a Lua argument stands for: a morale record handle, or a table of its members.
std::optional<Morale> MoraleArgument(lua_State* L, int index) {
  // Handles are tested first because they carry a typed record that can be copied directly, with
  // no conversion through JSON.
  if (LuaRecord::IsHandle(L, index)) {
    const LuaRecordKind* kind = nullptr;
    void* value = luarecord::HandleValue(L, index, &kind);
    // The value arrives as an untyped pointer, so the kind must match before the cast below; a
    // handle of another record type is refused here. The record is then returned as a copy, which
    // later changes on the Lua side do not affect.
    if (kind != luarecord::KindOf<Morale>() || value == nullptr) return std::nullopt;
    return *static_cast<const Morale*>(value);
  }
  // An argument that is neither handle nor table is dropped without a log entry, while a table
  // that fails to convert is logged with its reason.
  if (!lua_istable(L, index)) return std::nullopt;
  JsonMapper::Json json;
  std::string error;
  Morale morale;
  if (!luarecord::ToJson(L, index, json, error) || !JsonMapper::Read(json, morale, error)) {
    pf::Log::Error(pf::Cat("[UIHelper.GetCurMorale] Not a morale: ", error));
    return std::nullopt;
  }
  return morale;
}

}  // namespace

// --- screens --------------------------------------------------------------------------------------

void UIHelperMap::OpenTiled(int x, int y) {
  // A footprint cell is replaced by its building's centre, so tapping any part of a building's
  // footprint and opening it from Lua lead to the same panel.
  ProcedureGame* phase = MapPhase();
  Tiled* cell = CellAt(x, y);
  if (phase == nullptr || cell == nullptr) return;
  ShowCell(*phase, CentreCell(*phase->ground, cell));
}

// Resolves the cell, maps the fight number to its settings and opens the dispatch form with them.
// Both the cell and the fight number are checked before anything is created, so a false result
// leaves the screens untouched.
bool UIHelperMap::OpenTutorialFightTroopSendUI(int fightIndex, pf::Vec2 tiledPos, int duration, int monsterId) {
  (void)monsterId;
  const std::optional<std::array<int, 2>> at = Truncated(tiledPos);
  Tiled* cell = at ? CellAt((*at)[0], (*at)[1]) : nullptr;
  if (cell == nullptr) return false;
  std::string_view parameter;
  BuildingOperate action = BuildingOperate::Capture;
  TutorialFightIndex fight = TutorialFightIndex::None;
  // The fight number decides three things together: the config row that supplies the troop's arm,
  // the operation to dispatch, and the tutorial marker carried by the form data. A new fight needs
  // all three, or the starting values above would apply.
  switch (fightIndex) {
    case 1:
      parameter = Parameter::Tutorial_Camp_Arm_Type;
      action = BuildingOperate::Capture;
      fight = TutorialFightIndex::EmptyTiled;
      break;
    case 2:
      parameter = Parameter::Default_Camp_Element;
      action = BuildingOperate::Move;
      fight = TutorialFightIndex::HelpBattleTie;
      break;
    default:
      return false;
  }
  auto data = std::make_shared<TroopSendData>(cell, action, 0);
  // An absent config row leaves the arm at 0, and the screen is opened all the same.
  data->tutorialTroopArm = ParameterInt(parameter);
  data->tutorialDuration = duration;
  data->tutorialFightIndex = fight;
  if (pf::UIComponent* ui = GameEntry::UI()) {
    ui->OpenUIForm(kTroopSendUIFormAsset, kTroopSendUIFormGroup, data);
    // The dispatch form is requested first and the cell panel closed after it; a panel that is not
    // there is simply skipped.
    if (ui->HasUIForm(ProcedureGame::TiledUIFormAsset)) {
      if (pf::UIFormLogic* panel = ui->GetUIForm(ProcedureGame::TiledUIFormAsset)) ui->CloseUIForm(panel);
    }
  }
  // True tells that the fight number and the cell were accepted; it is also returned when there is
  // no UI component to open the form.
  return true;
}

// Builds a battle record on the client from the arguments and the player's data, so the ordinary
// result form can show a fight of the tutorial.
void UIHelperMap::OpenTutorialBattleResult(int myHeroId, int enemyHeroId, pf::Vec2 pos, int result) {
  const std::optional<std::array<int, 2>> at = Truncated(pos);
  Tiled* cell = at ? CellAt((*at)[0], (*at)[1]) : nullptr;
  MainPlayer* player = MainPlayer::Instance();
  if (cell == nullptr || player == nullptr) return;
  const std::vector<int64_t> troops = player->GetTroopIDList();
  if (troops.empty()) return;
  BattleResult record;
  // The position comes from the cell that was found, not from the float argument, so the record
  // holds exact map coordinates.
  record.pos = std::vector<int32_t>{cell->pos[0], cell->pos[1]};
  record.troop_guid1 = troops.front();
  record.result = result;
  record.hero_tid_1 = myHeroId;
  record.hero_tid_2 = enemyHeroId;
  // The player's group id has a wider type than camp_1. A value outside the 32-bit range would be
  // altered by the cast, so the field is left unset and a warning is logged.
  if (player->gid >= std::numeric_limits<int32_t>::min() && player->gid <= std::numeric_limits<int32_t>::max()) {
    record.camp_1 = static_cast<int32_t>(player->gid);
  } else {
    pf::Log::Warning(pf::Cat("[UIHelper.OpenTutorialBattleResult] group id ", player->gid,
                             " does not fit camp_1; 0 is used"));
  }
  record.tileId = cell->i32Configid();
  if (pf::UIComponent* ui = GameEntry::UI()) ui->OpenUIForm(GameScene::kBattleResultAsset, kBattleResultGroup, record);
}

pf::Transform* UIHelperMap::CameraRaycast(pf::Camera* kCamera, float iMaxDistance, int iLayerMask) {
  // Comes before the shift further down, where a negative or too large count would be undefined.
  // It also catches callers that pass a mask: the mask for layer 6 is 64, which is rejected.
  if (iLayerMask < 0 || iLayerMask > 31) {
    pf::Log::Warning(pf::Cat("[UIHelper.CameraRaycast] layer ", iLayerMask, " is not a layer number (0 to 31)"));
    return nullptr;
  }
  // A touch on the UI must not pick something in the scene behind it.
  if (kCamera == nullptr || CameraController::IsPointerOverUIObject()) return nullptr;
  const pf::Vec3 touch = CameraController::GetTouchPos();
  const pf::Ray ray = kCamera->ScreenPointToRay({touch.x, touch.y});
  pf::RaycastHit hit;
  // Turns the layer number into a one-bit mask: layer 3 gives 8. The shift is unsigned because
  // layer 31 sets the top bit, which an int cannot hold as a positive value.
  if (!pf::Physics::Raycast(ray, hit, iMaxDistance, static_cast<int>(1u << iLayerMask))) return nullptr;
  return hit.transform();
}

// --- map queries ------------------------------------------------------------------------------------

int UIHelperMap::GetTiledi32State(const std::string& key) {
  // An unknown key reads as state 0, the same as a cell whose state is 0; scripts that must
  // distinguish them can test coordinates with CheckPosSafe.
  Tiled* cell = CellOf(key);
  return cell != nullptr ? cell->i32State() : 0;
}

int UIHelperMap::GetTiledi32Country(const std::string& key) {
  Tiled* cell = CellOf(key);
  return cell != nullptr ? cell->i32Country() : 0;
}

int UIHelperMap::GetTiledi32Country(int x, int y) {
  Tiled* cell = CellAt(x, y);
  return cell != nullptr ? cell->i32Country() : 0;
}

int UIHelperMap::PosToMapTileConfigid(int x, int y) {
  Tiled* cell = CellAt(x, y);
  return cell != nullptr ? cell->i32Configid() : 0;
}

// True means that the map has a cell at these coordinates; nothing about the cell's owner or state
// is looked at.
bool UIHelperMap::CheckPosSafe(int x, int y) { return CellAt(x, y) != nullptr; }

pf::Vec3 UIHelperMap::TiledToWorld(int x, int y) {
  Tiled* cell = CellAt(x, y);
  return cell != nullptr ? cell->position : pf::Vec3{};
}

// The scene singleton is asked behind the phase check, as in the three methods that follow, so a
// call outside the world map does nothing or gives 0.
int UIHelperMap::Pos2Ground(int x, int y) {
  return MapPhase() != nullptr ? GameScene::Instance()->Geti32Ground(x, y) : 0;
}

int UIHelperMap::GetDayNightLookupIndex(int64_t time) {
  return MapPhase() != nullptr ? GameScene::Instance()->GetDayNightLookupIndex(time) : 0;
}

void UIHelperMap::ResetRangeArea() {
  if (MapPhase() != nullptr) GameScene::Instance()->ResetRangeArea();
}

void UIHelperMap::HighLightRange(int rangid) {
  if (MapPhase() != nullptr) GameScene::Instance()->HighLightRange(rangid);
}

// Adds a change to the stored value, from elapsed time or from cells walked, depending on the sign
// of speed. Resting example: val 50, speed 1000 and 30000 ms since time give 50 + 30 = 80, if max
// allows it.
float UIHelperMap::GetCurMorale(const Morale& morale, const Json& route, const std::array<int32_t, 2>& curpos) {
  if (MapPhase() == nullptr) return 0;
  double change = 0;
  if (morale.speed > 0) {
    const TimeComponent* time = GameEntry::TimeComp();
    // Without a time component the clock is taken as the record's own time stamp, so the elapsed
    // time is 0 and nothing is regained.
    const int64_t now = time != nullptr ? time->GetServerMilliseconds() : morale.time;
    // A time stamp ahead of the server clock regains nothing.
    const double elapsed = std::max<double>(0.0, static_cast<double>(now) - static_cast<double>(morale.time));
    change = elapsed / morale.speed;
  } else {
    // Speed zero or below means marching, which needs the route. The exits in this branch return
    // val as stored, without applying max.
    if (!route.is_object()) return morale.val;
    const auto distance = route.find("distance");
    const auto path = route.find("path");
    if (distance == route.end() || !distance->is_number_integer()) return morale.val;
    if (path == route.end() || !IsCellPath(*path)) return morale.val;
    const int64_t cells = distance->get<int64_t>();
    // The cells ahead are counted by the scene from the current position along the path;
    // IsCellPath above has already ensured the pairs it expects.
    const int64_t ahead = static_cast<int64_t>(GameScene::Instance()->GetRouteNextTiledsPos(curpos, *path).size());
    // Cells walked never run backwards nor beyond the route.
    const int64_t walked = std::clamp<int64_t>(cells - ahead, 0, std::max<int64_t>(cells, 0));
    change = static_cast<double>(morale.speed) * static_cast<double>(walked);
  }
  const double value = static_cast<double>(morale.val) + change;
  if (!std::isfinite(value)) return morale.val;
  // Only the upper end is limited here: a long march with a negative speed can give a result below
  // zero.
  return std::min(morale.max, static_cast<float>(value));
}

std::vector<ResourceLogic*> UIHelperMap::GetGroupAllResourceEntity() {
  std::vector<ResourceLogic*> out;
  pf::EntityComponent* entity = GameEntry::Entity();
  if (MapPhase() == nullptr || entity == nullptr) return out;
  const std::string_view group = EntityGroupName(EntityGroup::Resource);
  // Walks the loaded entities of all groups and keeps those whose group name matches. An entity
  // not attached to a group is skipped before its name is read.
  for (pf::EntityLogic* logic : entity->GetAllLoadedEntities()) {
    if (logic == nullptr || logic->Group() == nullptr || logic->Group()->Name() != group) continue;
    // Only resources are shown in the group; another logic would be a null entry in Lua.
    if (auto* resource = dynamic_cast<ResourceLogic*>(logic)) out.push_back(resource);
  }
  return out;
}

// Places the entity at the cell's position with the default rotation and hands it the cell's id
// and owner. The path is used twice, in the data and as the asset to show.
int UIHelperMap::CreatEmptyLogic(const std::string& key, const std::string& path) {
  Tiled* cell = KeyedCell(key, "CreatEmptyLogic");
  pf::EntityComponent* entity = GameEntry::Entity();
  if (cell == nullptr || entity == nullptr) return 0;
  auto data = std::make_shared<EmptyData>(EntityExtension::GenerateSerialId(entity), cell->id,
                                          cell->contorller.OwnerId, cell->position, pf::Quat{}, path);
  return EntityExtension::ShowComEntity<EmptyLogic>(entity, path, std::move(data), EntityGroup::Castle);
}

void UIHelperMap::HideEntity(int entityid) {
  pf::EntityComponent* entity = GameEntry::Entity();
  // Asking first makes it harmless to hide an id that has already gone. No map is needed, so
  // scripts can still clean up after leaving it.
  if (entity != nullptr && entity->HasEntity(entityid)) entity->HideEntity(entityid);
}

// The rig's transform is the parent, so the effect moves with the camera, at local offset zero.
// Without a rig the parent is null and the effect is still requested.
int UIHelperMap::PlayCameraEffect(const std::string& effectPath) {
  pf::EntityComponent* entity = GameEntry::Entity();
  CameraController* rig = Rig();
  if (MapPhase() == nullptr || entity == nullptr) return 0;
  auto data = std::make_shared<EffectData>(EntityExtension::GenerateSerialId(entity), pf::Vec3{}, -1.0f,
                                           rig != nullptr ? rig->transform() : nullptr, true, 0);
  return EntityExtension::ShowComEntity<EffectLogic>(entity, effectPath, std::move(data), EntityGroup::Effect);
}

// --- coordinates ------------------------------------------------------------------------------------

std::array<int, 3> UIHelperMap::Calc2to3(int x, int y) { return Ground::Calc2to3(x, y); }

// Pure arithmetic on coordinates, like Calc2to3: it works without a map and does not check that
// the cell exists.
std::array<int, 2> UIHelperMap::Calc3to2(int q, int r, int s) { return Ground::Calc3to2(q, r, s); }

pf::Vec3 UIHelperMap::WorldToLocal(pf::Canvas* kCanvas, pf::Vec3 kWorldPosition, bool bUISpace) {
  CameraController* rig = Rig();
  // Selects the camera that sees the world point. The canvas may use a different one, so the
  // conversion takes two steps: world to screen with this camera, then screen to canvas with the
  // canvas's own.
  const pf::Camera* camera = rig == nullptr ? nullptr : bUISpace ? rig->UICamera() : rig->MainCamera();
  if (kCanvas == nullptr || camera == nullptr) return {};
  return LocalPoint(kCanvas, pf::RectTransformUtility::WorldToScreenPoint(camera, kWorldPosition));
}

// The cell lives in the scene, hence false for the UI space: its position is projected through the
// main camera.
pf::Vec3 UIHelperMap::TiledToLocal(pf::Canvas* kCanvas, int iPosX, int iPosY) {
  Tiled* cell = CellAt(iPosX, iPosY);
  return cell != nullptr ? WorldToLocal(kCanvas, cell->position, false) : pf::Vec3{};
}

// The z of the screen position is dropped; the result lies in the canvas plane.
pf::Vec3 UIHelperMap::ScreenToLocal(pf::Canvas* kCanvas, pf::Vec3 kScreenPosition) {
  return LocalPoint(kCanvas, {kScreenPosition.x, kScreenPosition.y});
}

pf::Vec3 UIHelperMap::ScreenToWorld(pf::Canvas* kCanvas, pf::Vec3 kScreenPosition) {
  if (kCanvas == nullptr) return {};
  return WorldPoint(kCanvas->rectTransform(), {kScreenPosition.x, kScreenPosition.y}, kCanvas->worldCamera.Get());
}

// Unlike the canvas overload, the caller chooses the camera here, and it must be the one that
// renders the node for the point to match what is seen.
pf::Vec3 UIHelperMap::ScreenToWorld(pf::RectTransform* kNode, pf::Vec3 kScreenPosition, pf::Camera* kCamera) {
  return WorldPoint(kNode, {kScreenPosition.x, kScreenPosition.y}, kCamera);
}

pf::Vec2 UIHelperMap::UIPointsToScreenPoint(pf::Vec3 point) {
  CameraController* rig = Rig();
  const pf::Camera* camera = rig != nullptr ? rig->UICamera() : nullptr;
  if (camera == nullptr) return {};
  return pf::RectTransformUtility::WorldToScreenPoint(camera, point);
}

// The way back from UIPointsToScreenPoint, through the same camera. A screen point does not fix a
// depth, so the rectangle's plane supplies it.
pf::Vec3 UIHelperMap::ScreenPointToUIPoint(pf::RectTransform* rect, pf::Vec2 screenPoint) {
  CameraController* rig = Rig();
  const pf::Camera* camera = rig != nullptr ? rig->UICamera() : nullptr;
  if (camera == nullptr) return {};
  return WorldPoint(rect, screenPoint, camera);
}

std::array<int, 3> UIHelperMap::ScreenToMapTile(pf::Vec3 screenpoint) {
  // The cell pitch is shared by the whole map and may still be zero; the exit below then avoids
  // computing cells from it.
  const float pitchX = Ground::CeilSize[0], pitchZ = Ground::CeilSize[1];
  if (pitchX == 0 || pitchZ == 0) return {0, 0, 0};
  CameraController* rig = Rig();
  // Without a rig the map origin stands in for the point, so column and row are then those of the
  // origin.
  const pf::Vec3 point = rig != nullptr ? rig->ScreenToMapPoint(screenpoint) : pf::Vec3{};
  const int column = Ground::CeilCell(point.x, pitchX);
  const int row = Ground::CeilCell(point.z, pitchZ);
  Tiled* cell = CellAt(column, row);
  // Column and row are returned even when no cell exists there, so a caller should test the id
  // before treating them as a map position.
  return {cell != nullptr ? cell->i32Configid() : 0, column, row};
}

// --- camera moves -------------------------------------------------------------------------------------

void UIHelperMap::MoveTo(int posx, int posy, float duration, int flag, Callback callback) {
  ProcedureGame* phase = MapPhase();
  Tiled* cell = CellAt(posx, posy);
  CameraController* rig = Rig();
  // When the phase, the cell or the rig is missing, the callback is dropped without being called.
  // Scripts must not rely on it to continue after a refused move.
  if (phase == nullptr || cell == nullptr || rig == nullptr) return;
  rig->MoveToTarget(cell->position, duration, flag, std::move(callback), true);
  // The map is recentred on the destination as soon as the move has been started, not on arrival.
  GameScene::Instance()->ResetCenterTiled(cell->pos[0], cell->pos[1]);
  Fire(phase, SelectMapTiled::Create(-1));
}

void UIHelperMap::MoveTo(const std::string& key, float duration) {
  ProcedureGame* phase = MapPhase();
  Tiled* cell = KeyedCell(key, "MoveTo");
  CameraController* rig = Rig();
  if (phase == nullptr || cell == nullptr || rig == nullptr) return;
  // Flag 0 and no callback: the short form for scripts that just want to look at a cell.
  rig->MoveToTarget(cell->position, duration, 0, nullptr, true);
  Fire(phase, SelectMapTiled::Create(-1));
}

void UIHelperMap::MoveToTiled(int x, int y, float duration, int flag, Callback call) {
  ProcedureGame* phase = MapPhase();
  Tiled* found = CellAt(x, y);
  CameraController* rig = Rig();
  if (phase == nullptr || found == nullptr || rig == nullptr) return;
  // From here on the building's centre replaces the requested cell, for the flight, the recentring
  // and the panel alike.
  Tiled* cell = CentreCell(*phase->ground, found);
  // On arrival the phase and the cell may be gone: then nothing opens.
  Callback finish = [target = pf::Ref<Tiled>(cell), call = std::move(call)] {
    // The phase is looked up anew instead of being captured, because the flight takes time and the
    // world map may have been left meanwhile.
    ProcedureGame* now = MapPhase();
    if (Tiled* c = target.Get(); now != nullptr && c != nullptr) ShowCell(*now, c);
    // Called even if no panel was opened, so a script waiting for the arrival still continues.
    if (call) call();
  };
  // A stored own-city pose means that the camera is still in the city view. It has to be left
  // through the return animation, together with the event and the volume change below; flag is not
  // used on this path.
  if (rig->ContainsCameraData(kMainCityPose)) {
    // The first false declines the saved pose, so the camera heads for the cell given here,
    // whereas BackCameraAnim below asks for the saved one.
    rig->BackCameraAnim(cell->position, kMainCityPose, false, duration, std::move(finish), true);
    Fire(nullptr, LeaveConstruct::Create());
    rig->LeaveCastleVolume();
  } else {
    rig->MoveToTarget(cell->position, duration, flag, std::move(finish), true);
  }
  GameScene::Instance()->ResetCenterTiled(cell->pos[0], cell->pos[1]);
  Fire(phase, SelectMapTiled::Create(-1));
}

void UIHelperMap::MoveToDefault(const std::string& key, float duration, Callback callback) {
  ProcedureGame* phase = MapPhase();
  CameraController* rig = Rig();
  if (phase == nullptr || rig == nullptr) return;
  // Uses the silent lookup because an unknown key is reported to the player as a tip rather than
  // to the log.
  Tiled* cell = CellOf(key);
  if (cell == nullptr) {
    LuaHost* lua = GameEntry::LuaComp();
    const std::string tip = lua != nullptr ? lua->GetCurLanguageTxt("pos_not_available") : std::string();
    // Falls back to the text key itself when there is no Lua host or no translation, so the tip is
    // not blank. The callback is not called on this path.
    Fire(nullptr, OnCommonTipsArgs::Create(tip.empty() ? std::string("pos_not_available") : tip));
    return;
  }
  rig->MoveToDefault(cell->position, duration, std::move(callback));
  GameScene::Instance()->ResetCenterTiled(cell->pos[0], cell->pos[1]);
  Fire(phase, SelectMapTiled::Create(-1));
}

void UIHelperMap::MoveToDistance(float dis, float basevalue) {
  CameraController* rig = Rig();
  // Changes the view without a target cell, so there is no recentring and no selection event, as
  // in MoveToDefaultView.
  if (MapPhase() != nullptr && rig != nullptr) rig->MoveToDistance(dis, basevalue);
}

void UIHelperMap::MoveToDefaultView(float duration) {
  CameraController* rig = Rig();
  if (MapPhase() != nullptr && rig != nullptr) rig->MoveToDefaultView(duration);
}

void UIHelperMap::DoCameraAnim(const std::string& key, const std::string& anim, bool remember, bool fire) {
  ProcedureGame* phase = MapPhase();
  Tiled* cell = KeyedCell(key, "DoCameraAnim");
  CameraController* rig = Rig();
  if (phase == nullptr || cell == nullptr || rig == nullptr) return;
  rig->MoveTo(cell->position, anim, remember, fire);
  // Sends the cell's own id, where the plain moves send -1: the pose is about this cell, so
  // listeners learn which one it is.
  Fire(phase, SelectMapTiled::Create(cell->id));
}

void UIHelperMap::BackCameraAnim(const std::string& key, const std::string& anim) {
  Tiled* cell = KeyedCell(key, "BackCameraAnim");
  CameraController* rig = Rig();
  // The map needs no separate check, since KeyedCell already gives null without one.
  if (cell == nullptr || rig == nullptr) return;
  rig->BackCameraAnim(cell->position, anim, true, kBackCameraAnimDuration, nullptr, true);
}

// --- Lua ------------------------------------------------------------------------------------------------

void UIHelperMap::Register(pf::LuaState& state) {
  using Fn = std::function<void()>;
  // Methods with fixed signatures are bound directly. Lambdas are used where a C++ overload must
  // be picked, where a std::array becomes a vector for Lua, or where a callback may be nil. Names
  // that appear twice bind two argument forms of one Lua function, so both must be kept when one
  // changes.
  pf::LuaClass<void>(state, "UIHelper")
      .Function("OpenTiled", &UIHelperMap::OpenTiled)
      .Function("OpenTutorialFightTroopSendUI", &UIHelperMap::OpenTutorialFightTroopSendUI)
      .Function("OpenTutorialBattleResult", &UIHelperMap::OpenTutorialBattleResult)
      .Function("CameraRaycast", &UIHelperMap::CameraRaycast)
      .Function("GetTiledi32State", &UIHelperMap::GetTiledi32State)
      .Function("GetTiledi32Country", [](const std::string& key) { return UIHelperMap::GetTiledi32Country(key); })
      .Function("GetTiledi32Country", [](int x, int y) { return UIHelperMap::GetTiledi32Country(x, y); })
      .Function("PosToMapTileConfigid", &UIHelperMap::PosToMapTileConfigid)
      .Function("CheckPosSafe", &UIHelperMap::CheckPosSafe)
      .Function("TiledToWorld", &UIHelperMap::TiledToWorld)
      .Function("Pos2Ground", &UIHelperMap::Pos2Ground)
      .Function("GetDayNightLookupIndex", &UIHelperMap::GetDayNightLookupIndex)
      .Function("ResetRangeArea", &UIHelperMap::ResetRangeArea)
      .Function("HighLightRange", &UIHelperMap::HighLightRange)
      // morale: a morale record handle or a table of its members; route: the route table or
      // nil; curpos: {x, y}. A morale that is neither reads as none: 0.
      .Function("GetCurMorale",
                [](lua_State* L, const pf::LuaValue&, std::optional<Json> route,
                   std::optional<std::vector<int32_t>> curpos) -> float {
                  // Reads the first argument from the Lua stack itself, as it may be a handle or a
                  // table; the unnamed parameter in the signature merely keeps its place.
                  const std::optional<Morale> morale = MoraleArgument(L, 1);
                  if (!morale) return 0;
                  // A position that is not {x, y} counts no cells: the route is not read.
                  if (!curpos || curpos->size() != 2) route.reset();
                  const std::array<int32_t, 2> at = curpos && curpos->size() == 2
                                                        ? std::array<int32_t, 2>{(*curpos)[0], (*curpos)[1]}
                                                        : std::array<int32_t, 2>{};
                  // A missing route becomes a JSON null, which GetCurMorale rejects as not being
                  // an object.
                  return UIHelperMap::GetCurMorale(*morale, route.value_or(Json()), at);
                })
      .Function("GetGroupAllResourceEntity", &UIHelperMap::GetGroupAllResourceEntity)
      .Function("CreatEmptyLogic", &UIHelperMap::CreatEmptyLogic)
      .Function("HideEntity", &UIHelperMap::HideEntity)
      .Function("PlayCameraEffect", &UIHelperMap::PlayCameraEffect)
      .Function("Calc2to3", [](int x, int y) {
        const std::array<int, 3> c = UIHelperMap::Calc2to3(x, y);
        return std::vector<int>(c.begin(), c.end());
      })
      .Function("Calc3to2", [](int q, int r, int s) {
        const std::array<int, 2> c = UIHelperMap::Calc3to2(q, r, s);
        return std::vector<int>(c.begin(), c.end());
      })
      .Function("WorldToLocal", &UIHelperMap::WorldToLocal)
      .Function("TiledToLocal", &UIHelperMap::TiledToLocal)
      .Function("ScreenToLocal", &UIHelperMap::ScreenToLocal)
      .Function("ScreenToWorld",
                [](pf::Canvas* canvas, pf::Vec3 screen) { return UIHelperMap::ScreenToWorld(canvas, screen); })
      .Function("ScreenToWorld", [](pf::RectTransform* node, pf::Vec3 screen, pf::Camera* camera) {
        return UIHelperMap::ScreenToWorld(node, screen, camera);
      })
      .Function("UIPointsToScreenPoint", &UIHelperMap::UIPointsToScreenPoint)
      .Function("ScreenPointToUIPoint", &UIHelperMap::ScreenPointToUIPoint)
      .Function("ScreenToMapTile", [](pf::Vec3 screen) {
        const std::array<int, 3> c = UIHelperMap::ScreenToMapTile(screen);
        return std::vector<int>(c.begin(), c.end());
      })
      .Function("MoveTo",
                [](int x, int y, float duration, int flag, std::optional<Fn> callback) {
                  // A nil callback turns into an empty function, so the camera code receives the
                  // same type in both cases.
                  UIHelperMap::MoveTo(x, y, duration, flag, callback.value_or(nullptr));
                })
      .Function("MoveTo", [](const std::string& key, float duration) { UIHelperMap::MoveTo(key, duration); })
      .Function("MoveToTiled", [](int x, int y, float duration, int flag, std::optional<Fn> call) {
        UIHelperMap::MoveToTiled(x, y, duration, flag, call.value_or(nullptr));
      })
      .Function("MoveToDefault", [](const std::string& key, float duration, std::optional<Fn> callback) {
        UIHelperMap::MoveToDefault(key, duration, callback.value_or(nullptr));
      })
      .Function("MoveToDistance", &UIHelperMap::MoveToDistance)
      .Function("MoveToDefaultView", &UIHelperMap::MoveToDefaultView)
      .Function("DoCameraAnim", &UIHelperMap::DoCameraAnim)
      .Function("BackCameraAnim", &UIHelperMap::BackCameraAnim);
}

// Hands over the exporter without binding anything itself; the class appears in a Lua state once
// the host runs Register on it.
void UIHelperMap::Install() { LuaHost::AddExporter(&UIHelperMap::Register); }

}  // namespace hm
