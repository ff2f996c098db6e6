// What a cell shows for the camera's detail levels: its banner, protection effect, area lines
// and tint, city-border pieces, defend, battle and capture effects, resource node and ground
// model. The cell owns the ids of the entities it showed; each hide checks the entity is shown.
#include <algorithm>
#include <cmath>

#include "foundation/config/TilesConfig.h"
#include "foundation/definition/GameDef.h"
#include "foundation/entity/AreaAlphaData.h"
#include "foundation/entity/AreaLineData.h"
#include "foundation/entity/CityBorderData.h"
#include "foundation/entity/EffectData.h"
#include "foundation/entity/EffectLogic.h"
#include "foundation/entity/EmptyData.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entity/FlagData.h"
#include "foundation/entity/MountainData.h"
#include "foundation/entity/ResourceData.h"
#include "foundation/entity/TroopData.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/time/TimeComponent.h"
#include "foundation/time/Timer.h"
#include "foundation/time/TimerComponent.h"
#include "foundation/utility/UT_Helper.h"
#include "platform/framework/EntityComponent.h"
#include "worldmap/camera/CameraController.h"
#include "worldmap/cells/AreaAlpha.h"
#include "worldmap/cells/AreaLine.h"
#include "worldmap/cells/CityBorderLogic.h"
#include "worldmap/cells/EmptyLogic.h"
#include "worldmap/cells/FlagLogic.h"
#include "worldmap/cells/MountainLogic.h"
#include "worldmap/cells/ResourceLogic.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/cells/TiledEntities.h"
#include "worldmap/model/MapServices.h"
#include "worldmap/scene/GameScene.h"
#include "worldmap/troops/TroopStatus.h"

namespace hm {
namespace {

constexpr int kBridge = 105;
constexpr float kRaised = 0.01f;
constexpr float kBeginLifetime = 2.0f;
// The loop starts 0.1 s before the 2 s begin effect ends, so the two overlap without a gap.
constexpr float kBeginToLoop = 1.9f;
// Compared with a squared colour distance, so colours closer than about 0.00001 count as equal.
constexpr float kColourEpsilon = 9.9999994e-11f;

// Resolves a detail key against the camera's current view distance. Without a camera the distance
// is 0; the scene instance, however, must exist.
int Level(std::string_view key) {
  const CameraController* camera = CameraController::Instance();
  return GameScene::Instance()->GetStepLess(camera != nullptr ? camera->ViewDistance() : 0.0f, key);
}



using tiled::HideShown;
using tiled::IsShown;
using tiled::NewId;

void HideShownRecord(const std::shared_ptr<EntityData>& data) {
  if (!data) return;
  // HideShown zeroes the variable it is given, so a copy is passed and the record keeps its own
  // id.
  int id = data->Id();
  HideShown(id);
}

// Server time in whole seconds, the unit the protection and capture code compares in after
// dividing milliseconds by 1000. Without a time component it is 0, so any positive end time then
// counts as still ahead.
int64_t ServerSeconds() {
  const TimeComponent* time = GameEntry::TimeComp();
  return time != nullptr ? time->GetServerUnix() : 0;
}

// Element of a list by relation colour; "" when missing.
std::string_view Element(const std::vector<std::string>& list, int index) {
  // The bounds check lets callers pass -1 for "no element" and get an empty view. A non-empty view
  // points into the list's own string, so it must not outlive that list.
  return index >= 0 && static_cast<size_t>(index) < list.size() ? std::string_view(list[index]) : std::string_view();
}

// The protection element of a colour: 201 -> 0, 202 and 203 -> 1, 204 -> 2; -1 otherwise.
int ProtectElement(int color) {
  switch (color) {
    case 201: return 0;
    case 202:
    case 203: return 1;
    case 204: return 2;
    default: return -1;
  }
}

bool Holds(const std::vector<int>& list, int value) { return std::find(list.begin(), list.end(), value) != list.end(); }

// "end_time" of a troop's status data in server milliseconds; absent, unparsable or not
// positive gives nullopt.
std::optional<int64_t> EndTime(const TroopData& troop) {
  const std::optional<int64_t> value = tiled::StatusLong(troop, "end_time");
  if (!value || *value <= 0) return std::nullopt;
  return value;
}

// A handle to the timer whose last copy cancels it, so a cell's timers end with the cell.
std::shared_ptr<Timer> CancelOnRelease(std::shared_ptr<Timer> timer) {
  if (!timer) return nullptr;
  Timer* raw = timer.get();
  // The returned handle has its own reference count. Its deleter does not free the timer but
  // cancels it, while the captured original pointer keeps the object alive until that call is
  // done. Resetting the last copy is therefore enough to stop a pending callback.
  return std::shared_ptr<Timer>(raw, [held = std::move(timer)](Timer* t) { t->Cancel(); });
}

}  // namespace

namespace tiled {

// An entity still loading counts as shown, so a hide requested before its load finishes still
// reaches the entity component.
bool IsShown(const pf::EntityComponent* entities, int id) {
  return entities != nullptr && id != 0 && (entities->HasEntity(id) || entities->IsLoadingEntity(id));
}

// The id is zeroed even when the entity is already gone or there is no entity component, so
// callers can read 0 as "nothing shown" and repeated hides do nothing.
void HideShown(int& id) {
  if (id == 0) return;
  pf::EntityComponent* entities = GameEntry::Entity();
  if (IsShown(entities, id)) entities->HideEntity(id);
  id = 0;
}

int NewId() { return EntityExtension::GenerateSerialId(GameEntry::Entity()); }

// Reads a whole number that may arrive as an integer, a float or text. A missing key, a status
// that is not an object and any other JSON type give nullopt.
std::optional<int64_t> StatusLong(const TroopData& troop, std::string_view key) {
  const auto& data = troop.TroopInfo().status_data;
  if (!data.is_object()) return std::nullopt;
  auto it = data.find(key);
  if (it == data.end()) return std::nullopt;
  if (it->is_number_integer()) return it->get<int64_t>();
  if (it->is_number_float()) {
    const double d = it->get<double>();
    // Only finite whole values are converted: 12.0 gives 12 and 12.5 gives nullopt. The 9e18 bound
    // stays below the int64 maximum of about 9.22e18, beyond which the cast would be undefined.
    if (!std::isfinite(d) || std::fabs(d) > 9e18 || d != std::trunc(d)) return std::nullopt;
    return static_cast<int64_t>(d);
  }
  if (it->is_string()) {
    const std::string text = it->get<std::string>();
    const int64_t value = UT_Helper::ParseLong(text);
    // A parsed 0 is accepted only if the text holds nothing but zeros, spaces and signs. "000" is
    // thus a real zero, while a 0 parsed from "abc" is treated as unreadable.
    if (value == 0 && text.find_first_not_of("0 +-") != std::string::npos) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

}  // namespace tiled

// --- detail levels -------------------------------------------------------------------------------

bool Tiled::showoccupyArea() { return Level("occupyArea") > 0; }
bool Tiled::showTileModel() { return Level("1") > 0; }
bool Tiled::showControlArea() { return Level("controlArea") > 0; }
bool Tiled::showcontrolAreaLine() { return Level("controlArea") == 2; }
bool Tiled::showcontrolAreaMesh() { return Level("controlArea") == 1; }
bool Tiled::isInEmptyType() { return Level("team") == 0; }
bool Tiled::showTroopModel() { return Level("team") == 2; }
bool Tiled::showTileGround() { return Level("mapground") < 2; }
bool Tiled::showFirstGround() { return Level("mapground") <= 0; }
bool Tiled::showBuildModel() { return Level(GetStepLessType()) == 2; }

// The reference points to the cell's cached string, which RefreshBuilding clears, so a caller that
// needs the key beyond that must copy it.
const std::string& Tiled::GetStepLessType() {
  if (!steeplesstype.empty()) return steeplesstype;
  const int t = Tid();
  if (t == 2) {
    steeplesstype = "3";
  } else if (const hm::TilesConfig* row = t == 101 ? MapServices::Tiles(building.id) : nullptr) {
    // A city whose row has adminLevel 3 gets 101 * 100 + 3, the key "10103". Without a row the
    // city falls through to the plain key "101".
    steeplesstype = std::to_string(101 * 100 + row->adminLevel);
  } else {
    steeplesstype = std::to_string(t);
  }
  return steeplesstype;
}

// --- paths ---------------------------------------------------------------------------------------

std::string_view Tiled::FlagPath() const {
  if (m_config == nullptr) return {};
  // Only the centre cell of template 3 or 4 takes the city banners. Colours outside 201 to 204,
  // including the empty colour 200, use the common first banner there instead of the row's list.
  if (IsCenter() && (building.tid == 3 || building.tid == 4)) {
    switch (m_color) {
      case 201: return GameDef::FX_WorldMap_Occupy_01_City;
      case 202: return GameDef::FX_WorldMap_Occupy_02_City;
      case 203: return GameDef::FX_WorldMap_Occupy_03_City;
      case 204: return GameDef::FX_WorldMap_Occupy_04_City;
      default: return GameDef::FX_WorldMap_Occupy_01;
    }
  }
  switch (m_color) {
    case 201: return Element(m_config->occupiedVFXRoute, 0);
    case 202: return Element(m_config->occupiedVFXRoute, 1);
    case 203: return Element(m_config->occupiedVFXRoute, 2);
    case 204: return Element(m_config->occupiedVFXRoute, 3);
    // The empty colour sits last in the row's list, after the four relation colours, so its index
    // does not follow from the colour number. A list with fewer than five entries gives no banner
    // for it.
    case 200: return Element(m_config->occupiedVFXRoute, 4);
    default: return {};
  }
}

// Uses the area colour, which is set apart from the banner's colour, so lines and tint can differ
// from the banner on the same cell.
std::string_view Tiled::TiledAreaPath() const {
  switch (m_AreaColor) {
    case 201: return "green";
    case 202:
    case 203: return "blue";
    case 204: return "red";
    default: return "white";
  }
}

// The shape of a piece depends on whether the edges 60 degrees to either side are also borders.
// For edge 0 the neighbours are 300 and 60: with both present it is Center1, with only 300 Right,
// with only 60 Left, with neither Center2.
std::string Tiled::PiecePath(int k, const std::vector<int>& _rotion, std::string_view colour) {
  // The remainder of a negative number is negative in C++, so 360 is added before the second
  // remainder: edge 0 gives -60, then 300.
  const int a = ((k - 60) % 360 + 360) % 360;
  const int b = ((k + 60) % 360 + 360) % 360;
  const bool left = Holds(_rotion, a);
  const bool right = Holds(_rotion, b);
  std::string_view pattern = GameDef::AreaLineCenter2;
  if (left && right) {
    pattern = GameDef::AreaLineCenter1;
  } else if (left) {
    pattern = GameDef::AreaLineRight;
  } else if (right) {
    pattern = GameDef::AreaLineLeft;
  }
  return UT_Helper::Format(pattern, colour);
}

// The pointer refers into the building's own pos_list and becomes invalid when the building is
// replaced.
const std::array<int32_t, 2>* Tiled::BridgeTarget() const {
  return building.tid == kBridge && !building.pos_list.empty() ? &building.pos_list.front() : nullptr;
}

float Tiled::BuildingYaw(const Tiled* first) const {
  if (first != nullptr && building.tid == kBridge) return UT_Helper::GetAngle(first->position, position, pf::Vec3::forward());
  return m_config != nullptr && m_config->direction ? static_cast<float>(*m_config->direction) : 0.0f;
}

// --- banner and protection -----------------------------------------------------------------------

void Tiled::CancelTimers() {
  tileTimer.reset();
  protectTimer.reset();
}

void Tiled::RefreshFlag(bool needdelay) {
  // Protection is refreshed on every call, before the early returns below, so it follows colour
  // and detail changes even when the banner itself stays as it is.
  RefreshProtectedEffect();
  // Dropping the handle cancels a banner still waiting, which could otherwise appear after this
  // refresh has hidden the banner or chosen another.
  tileTimer.reset();
  const std::string_view path = FlagPath();
  if (!IsCenter() || path.empty() || !showoccupyArea()) {
    HideShown(FlagEntityid);
    return;
  }
  pf::EntityComponent* entities = GameEntry::Entity();
  if (FlagEntityid != 0 && entities != nullptr) {
    const auto* flag = entities->GetEntity<FlagLogic>(FlagEntityid);
    // A banner already showing the wanted asset is left running, so repeated camera refreshes do
    // not restart it. This compares only the asset, not the owner or rotation stored in its data.
    if (flag != nullptr && flag->Data() && flag->Data()->AssetPath() == path) return;
  }
  if (FlagEntityid != 0) HideShown(FlagEntityid);
  TimerComponent* timers = GameEntry::Timer();
  if (needdelay && timers != nullptr) {
    // The callback holds a Ref to the cell and its own copy of the path, because the view may
    // point into configuration strings. It clears the stored handle before showing the banner, so
    // tileTimer is set only while a banner is pending.
    tileTimer = CancelOnRelease(timers->Register(GameDef::TiledWaitTime,
                                                 [cell = pf::Ref<Tiled>(this), banner = std::string(path)] {
                                                   if (Tiled* t = cell.Get()) {
                                                     t->tileTimer.reset();
                                                     t->ShowFlag(banner);
                                                   }
                                                 }));
    return;
  }
  ShowFlag(std::string(path));
}

void Tiled::ShowFlag(const std::string& path) {
  // A building without an owner shows a banner only from template 2 upwards; template 1 and cells
  // without a building template need an owner.
  if (building.owner == 0 && building.tid < 2) return;
  pf::EntityComponent* entities = GameEntry::Entity();
  if (entities == nullptr) return;
  const auto* target = BridgeTarget();
  // The bridge's target cell may be missing, in which case BuildingYaw gets null and falls back to
  // the row's direction.
  const Tiled* first = target != nullptr ? MapServices::GetTiledByPos((*target)[0], (*target)[1]) : nullptr;
  const pf::Quat rotation = pf::Quat::Euler(0, BuildingYaw(first), 0);
  FlagEntityid = NewId();
  auto data = std::make_shared<FlagData>(FlagEntityid, id, contorller.OwnerId, position + pf::Vec3(0, kRaised, 0), path,
                                         rotation);
  EntityExtension::ShowEntity<FlagLogic>(entities, UT_Helper::Format(GameDef::MapWalkEffect, path), EntityGroup::Tiled, data);
}

// Starts from nothing each time: the pending loop is cancelled and the current one hidden before
// any check, so every early return leaves the cell without a protection loop.
void Tiled::RefreshProtectedEffect() {
  protectTimer.reset();
  HideShown(protectedEffectid);
  if (!IsCanShowOwnEff()) return;
  // The empty colour 200 maps to element -1 and so to an empty path, which means a cell without an
  // owner shows no protection.
  const int element = ProtectElement(m_color);
  const std::string_view path = m_config != nullptr ? Element(m_config->protectedeffect2, element) : std::string_view();
  if (path.empty() || !IsCenter()) return;
  // Building times are in milliseconds and are cut to seconds here: a protected_time of 100900
  // ends at second 100, and at second 100 the protection already counts as over.
  const int64_t end = building.protected_time / 1000;
  const int64_t now = ServerSeconds();
  if (now >= end || !showTileModel()) return;
  // The begin effect plays only while the server clock has not passed the building's time, and
  // never for template 1. With a time of 50000 it plays up to and including second 50; from 51 the
  // loop is shown at once.
  if (building.tid != 1 && now - building.time / 1000 <= 0) {
    const std::string_view begin = Element(m_config->protectedeffect1, element);
    pf::EntityComponent* entities = GameEntry::Entity();
    if (!begin.empty() && entities != nullptr) {
      // This effect's id is not kept in protectedEffectid, which belongs to the loop; its positive
      // lifetime ends it.
      auto data = std::make_shared<EffectData>(NewId(), position + pf::Vec3(0, kRaised, 0), kBeginLifetime, nullptr,
                                               false, 0);
      EntityExtension::ShowEntity<EffectLogic>(entities, UT_Helper::Format(GameDef::MapWalkEffect, begin), EntityGroup::Tiled,
                                               data);
    }
    if (TimerComponent* timers = GameEntry::Timer()) {
      // The end time is captured rather than a duration, so the loop's lifetime is worked out when
      // it really starts.
      protectTimer = CancelOnRelease(
          timers->Register(kBeginToLoop, [cell = pf::Ref<Tiled>(this), loop = std::string(path), end] {
            if (Tiled* t = cell.Get()) {
              t->protectTimer.reset();
              t->ShowProtectLoop(loop, end);
            }
          }));
    }
    return;
  }
  ShowProtectLoop(std::string(path), end);
}

// The lifetime is what remains now, not what remained when the loop was scheduled: with an end at
// 100 and the clock at 42, the effect runs for 58 s.
void Tiled::ShowProtectLoop(const std::string& path, int64_t end) {
  // An EffectLogic without a positive lifetime would last for ever: a protection already over
  // shows nothing.
  const int64_t lifetime = end - ServerSeconds();
  pf::EntityComponent* entities = GameEntry::Entity();
  if (lifetime <= 0 || entities == nullptr) return;
  protectedEffectid = NewId();
  auto data = std::make_shared<EffectData>(protectedEffectid, position + pf::Vec3(0, kRaised, 0),
                                           static_cast<float>(lifetime), nullptr, false, 0);
  EntityExtension::ShowEntity<EffectLogic>(entities, UT_Helper::Format(GameDef::MapWalkEffect, path), EntityGroup::Tiled, data);
}

// --- area lines, tint and city borders -------------------------------------------------------------

void Tiled::RefreshAreaLine(const std::vector<int>& _rotion, LineLoopType needloop) {
  pf::EntityComponent* entities = GameEntry::Entity();
  const std::string_view colour = TiledAreaPath();
  if (!showControlArea()) {
    for (auto& [angle, piece] : _linedic) HideShownRecord(piece);
    _linedic.clear();
  } else {
    for (auto it = _linedic.begin(); it != _linedic.end();) {
      // A kept edge can still need another piece when a neighbour changes. With edges 0 and 60,
      // edge 0 uses the Left shape; once 300 joins, it needs Center1 and the old piece must go.
      if (!Holds(_rotion, it->first) || it->second->Path() != PiecePath(it->first, _rotion, colour)) {
        HideShownRecord(it->second);
        it = _linedic.erase(it);
      } else {
        ++it;
      }
    }
    for (const int k : _rotion) {
      // Whatever survived the loop above already has the right shape and colour. The check also
      // skips an angle listed twice, so an edge never gets two pieces.
      if (_linedic.contains(k) || entities == nullptr) continue;
      std::string path = PiecePath(k, _rotion, colour);
      auto data = std::make_shared<AreaLineData>(NewId(), position, static_cast<float>(k), path, needloop);
      EntityExtension::ShowEntity<AreaLine>(entities, path, EntityGroup::Tiled, data);
      _linedic.emplace(k, std::move(data));
    }
    // Owner ids below 4 get no tint, nor does a cell whose ownership is still hidden. Such cells
    // fall through to the removal at the end, while the tinted branch returns before it.
    if (Handler() >= 4 && IsCanShowOwnEff()) {
      std::string path = UT_Helper::Format(GameDef::AreaMesh, colour);
      const float exchange = showcontrolAreaLine() ? 0.0f : 1.0f;
      if (areaalpha && areaalpha->Path() == path) {
        // With the asset unchanged only the exchange value in the shared record is updated: 0 at
        // the line level, 1 otherwise. The entity is neither hidden nor loaded again.
        areaalpha->Exchange = exchange;
        return;
      }
      // A tint of another colour goes before the new one is shown.
      HideShownRecord(areaalpha);
      areaalpha.reset();
      if (entities == nullptr) return;
      areaalpha = std::make_shared<AreaAlphaData>(NewId(), position, exchange, path);
      EntityExtension::ShowEntity<hm::AreaAlpha>(entities, path, EntityGroup::Tiled, areaalpha);
      return;
    }
  }
  if (areaalpha) {
    HideShownRecord(areaalpha);
    areaalpha.reset();
  }
}

void Tiled::RefreashCityBorder(const std::vector<int>& _rotion, pf::Color _color) {
  auto sameColour = [&](pf::Color c) {
    const float dr = c.r - _color.r, dg = c.g - _color.g, db = c.b - _color.b, da = c.a - _color.a;
    return dr * dr + dg * dg + db * db + da * da < kColourEpsilon;
  };
  for (auto it = _boderdic.begin(); it != _boderdic.end();) {
    const CityBorderData& piece = *it->second;
    if (Holds(_rotion, it->first) && piece.Path() == PiecePath(it->first, _rotion, "white") &&
        sameColour(piece.LineColor())) {
      ++it;
    } else {
      HideShownRecord(it->second);
      it = _boderdic.erase(it);
    }
  }
  pf::EntityComponent* entities = GameEntry::Entity();
  if (entities == nullptr) return;
  const std::string_view colour = TiledAreaPath();
  for (const int k : _rotion) {
    if (_boderdic.contains(k)) continue;
    std::string path = PiecePath(k, _rotion, colour);
    auto data = std::make_shared<CityBorderData>(NewId(), position, static_cast<float>(k), path, _color);
    EntityExtension::ShowEntity<CityBorderLogic>(entities, path, EntityGroup::Tiled, data);
    _boderdic.emplace(k, std::move(data));
  }
}

// The records hold the ids of the shown pieces, so each is hidden before the map is cleared;
// afterwards the cell could no longer reach them.
void Tiled::ClearCityBorder() {
  for (auto& [angle, piece] : _boderdic) HideShownRecord(piece);
  _boderdic.clear();
}

// --- defend, battle and capture effects ----------------------------------------------------------

void Tiled::PlayDefendEffect(const std::string& effectpath) {
  // Asking for the effect already playing leaves it running instead of restarting it.
  if (effectpath == m_cureffectpath) return;
  ClearDefendEffect();
  pf::EntityComponent* entities = GameEntry::Entity();
  if (entities == nullptr) return;
  m_effectObject = NewId();
  m_cureffectpath = effectpath;
  auto data = std::make_shared<EmptyData>(m_effectObject, id, Handler(), position, pf::Quat::identity(), effectpath);
  EntityExtension::ShowEntity<EmptyLogic>(entities, effectpath, EntityGroup::Effect, data);
}

void Tiled::ClearDefendEffect() {
  HideShown(m_effectObject);
  // Forgetting the path lets the same effect be played again after it was cleared.
  m_cureffectpath.clear();
}

void Tiled::PlayBattleEffect(const std::string& effectpath) {
  if (m_battleeffect < 0) return;
  pf::EntityComponent* entities = GameEntry::Entity();
  if (entities == nullptr) return;
  m_battleeffect = NewId();
  auto data = std::make_shared<EmptyData>(m_battleeffect, id, Handler(), position, pf::Quat::identity(), effectpath);
  EntityExtension::ShowEntity<EmptyLogic>(entities, effectpath, EntityGroup::Effect, data);
}

void Tiled::ClearBattleEffect() { HideShown(m_battleeffect); }

// The latest end decides. At second 80, Occupy troops ending at 90000 and 120000 ms leave 10 and
// 40 s, so the effect gets 40. Troops without a usable end time add nothing, and with nothing left
// any running effect is hidden.
void Tiled::ChekCaptureEffect() {
  const int64_t now = ServerSeconds();
  int64_t left = 0;
  for (const auto& troop : troops) {
    if (!troop || troop->Status() != static_cast<int>(TroopStatus::Occupy)) continue;
    if (const auto end = EndTime(*troop)) left = std::max(left, *end / 1000 - now);
  }
  if (left <= 0) {
    ClearCaptureEffect();
    return;
  }
  // The lifetime is fixed when the effect is shown, so a changed remaining time needs a new
  // entity. The old one is hidden first, while its id is still known.
  HideShown(m_captureeffect);
  pf::EntityComponent* entities = GameEntry::Entity();
  if (entities == nullptr) return;
  m_captureeffect = NewId();
  auto data = std::make_shared<EffectData>(m_captureeffect, position, static_cast<float>(left), nullptr, false, 0);
  EntityExtension::ShowEntity<EffectLogic>(entities, std::string(GameDef::FX_WorldMap_Capture_01_Loop),
                                           EntityGroup::Effect, data);
}

void Tiled::ClearCaptureEffect() { HideShown(m_captureeffect); }

// --- tile models -----------------------------------------------------------------------------------

namespace {

// The model name at the cell's ground index when the cell may show a tile model: a
// configuration id, the map record's centre flag, a "tiles" row; "" otherwise.
std::string_view ModelName(const Tiled& cell) {
  const hm::TilesConfig* row = cell.TilesConfig();
  if (row == nullptr || !cell.MapData().isCenter) return {};
  if (cell.building.id <= 0 && cell.MapData().i32ConfigID <= 0) return {};
  return Element(row->model, cell.i32Ground());
}

}  // namespace

void Tiled::ResetResourceEntity(bool showtiledmodel) {
  if (m_tiledLogic != 0 || !showtiledmodel) {
    // A model already shown is kept only while it is wanted and the effective template is still 1.
    // If a new building changes the template, the model is released and no other is created in the
    // same call.
    if (showtiledmodel && Tid() == 1) return;
    ReleaseResourceEntity();
    return;
  }
  if (Tid() != 1) return;
  const std::string_view model = ModelName(*this);
  pf::EntityComponent* entities = GameEntry::Entity();
  if (model.empty() || entities == nullptr) return;
  m_tiledLogic = NewId();
  // The entity itself is the common resource node; the cell's own model path travels in the data.
  // Ground models differ in this, as their model path is the entity asset.
  auto data = std::make_shared<ResourceData>(m_tiledLogic, this, UT_Helper::Format(GameDef::TiledModelPath, model));
  EntityExtension::ShowEntity<ResourceLogic>(entities, std::string(GameDef::Resource_Node), EntityGroup::Resource, data);
}

// Only ever adds a model: false leaves one already shown in place, and hiding is left to
// ReleaseGroundEntity. The configuration row must have type 201.
void Tiled::ResetGroundEntity(bool showGround) {
  if (m_GroundLogic != 0 || !showGround) return;
  if (m_config == nullptr || m_config->type != 201) return;
  const std::string_view model = ModelName(*this);
  pf::EntityComponent* entities = GameEntry::Entity();
  if (model.empty() || entities == nullptr) return;
  m_GroundLogic = NewId();
  auto data = std::make_shared<MountainData>(m_GroundLogic, this);
  EntityExtension::ShowEntity<MountainLogic>(entities, UT_Helper::Format(GameDef::TiledModelPath, model), EntityGroup::Terrain, data);
}

void Tiled::ReleaseResourceEntity() { HideShown(m_tiledLogic); }

void Tiled::ReleaseGroundEntity() {
  if (m_GroundLogic != 0) HideShown(m_GroundLogic);
}

void Tiled::ReleaseTiledEntity() {
  ReleaseResourceEntity();
  ReleaseGroundEntity();
}

void Tiled::ResetTiledEntity(bool showtiledmodel, bool showGround) {
  ResetResourceEntity(showtiledmodel);
  ResetGroundEntity(showGround);
}

void Tiled::ResetPreLoadObj(bool _isshow) {
  if (_isshow) {
    ResetResourceEntity(showTileModel());
    // Preloading asks for the strictest ground level, "mapground" 0 or below, which is narrower
    // than the below-2 test of showTileGround.
    ResetGroundEntity(showFirstGround());
  } else {
    ReleaseTiledEntity();
  }
}

void Tiled::OnCameraDis(bool isinemptytype, bool showtiledmodel, bool needteam, bool showmountain3d) {
  OnCameraDisTroops(isinemptytype);
  if (showtiledmodel) {
    ResetResourceEntity(true);
  } else {
    ReleaseResourceEntity();
  }
  // No delay here, so the banner follows the camera at once and a delayed banner still pending is
  // replaced. This also refreshes the protection effect.
  RefreshFlag(false);
  // The last two steps only take away. Coming back to a closer level does not restart the capture
  // effect or show the ground model from here; that needs ChekCaptureEffect and ResetGroundEntity.
  if (!needteam) ClearCaptureEffect();
  if (!showmountain3d) ReleaseGroundEntity();
}

}  // namespace hm
