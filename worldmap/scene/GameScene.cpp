/*
 * Answers questions about the map view and passes day/night values between the scene and its
 * users. Cell lookups go through the weakly held map and fall back to a neutral value when it is
 * gone. The visible radius comes from projecting screen corners onto the ground, and the show
 * predicates compare a cached detail level with a threshold. FindSceneObjects must run before the
 * grading and ground-link calls can reach their objects; until then those calls return defaults,
 * do nothing or log an error.
 */
#include "worldmap/scene/GameScene.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "foundation/config/GameConfigComponent.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/time/TimeComponent.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/engine/Volume.h"
#include "platform/engine/VolumeProfile.h"
#include "platform/framework/Prefs.h"
#include "worldmap/camera/CameraController.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/ColorLookupData.h"

namespace hm {

int GameScene::TiledPos2Index(int x, int y) const {
  const std::shared_ptr<Ground> map = GetGround();
  return map ? map->TiledPos2Index(x, y) : x + y * Ground::MAP_WIDTH;
}

pf::Vec3 GameScene::GetTiledPos(int x, int y) const {
  const std::shared_ptr<Ground> map = GetGround();
  Tiled* cell = map ? map->GetTiledByPos(x, y) : nullptr;
  return cell ? cell->position : pf::Vec3::zero();
}

pf::Vec3 GameScene::GetTiledPos(int index) const {
  const std::shared_ptr<Ground> map = GetGround();
  Tiled* cell = map ? map->GetTiledByIndex(index) : nullptr;
  return cell ? cell->position : pf::Vec3::zero();
}


int GameScene::Geti32Ground(int posx, int posy) const {
  GroundLink* link = m_GroundLink.Get();
  return link != nullptr ? link->Geti32Ground(posx, posy) : 0;
}

int GameScene::PosDistance2Center(int posx, int posy) const {
  CameraController* camera = CameraController::Instance();
  if (!camera) return 0;
  const std::array<int, 2> centre = camera->Camera2GroundTile();
  const std::array<int, 3> a = Ground::Calc2to3(posx, posy);
  const std::array<int, 3> b = Ground::Calc2to3(centre[0], centre[1]);
  // The differences are taken in 64 bits so extreme coordinates cannot overflow. Differences of 2,
  // -1 and -1 add up to 4, a distance of 2.
  const int64_t sum = std::llabs(static_cast<int64_t>(a[0]) - b[0]) + std::llabs(static_cast<int64_t>(a[1]) - b[1]) +
                      std::llabs(static_cast<int64_t>(a[2]) - b[2]);
  return static_cast<int>(sum / 2);
}

// --- visible area ---------------------------------------------------------------------------

int GameScene::RoundClientView(double radius) {
  const double v = std::nearbyint(radius);
  // Both bounds are tested while the value is still a double, so a huge radius is never converted
  // to int.
  if (v <= kMinClientView) return kMinClientView;
  if (v >= kMaxClientView) return kMaxClientView;
  return static_cast<int>(v);
}

int GameScene::GetClientView() const {
  CameraController* camera = CameraController::Instance();
  // The negated comparison also rejects a NaN position.
  if (!camera || !(camera->Position().x > 0)) return -1;
  const pf::Vec3 bl = camera->ScreenToMapPoint(CameraController::ScreenBLeft);
  const pf::Vec3 tl = camera->ScreenToMapPoint(CameraController::ScreenULeft);
  const pf::Vec3 tr = camera->ScreenToMapPoint(CameraController::ScreenURight);
  // The width comes from the top corners and the depth from the left bottom and right top ones, so
  // these four values are all the formula uses.
  for (float v : {bl.z, tl.x, tr.x, tr.z})
    if (!std::isfinite(v)) return -1;
  // Whole cell counts in double: exact far beyond the int range, so far corners cannot overflow.
  const float w = Ground::CeilSize[0];
  const float h = Ground::CeilSize[1];
  auto up = [](float v) { return std::ceil(static_cast<double>(v)); };
  auto down = [](float v) { return std::floor(static_cast<double>(v)); };
  // Both spans are widened by one cell at each end. With x from 10.4 to 40.6 cells and z from 5.2
  // to 19.5, columns = 42 - 9 = 33 and rows = 21 - 4 = 17, giving sqrt(1378) / sqrt(3) = 21.4 and
  // a radius of 21.
  const double columns = (up(tr.x / w) + 1) - (down(tl.x / w) - 1);
  const double rows = (up(tr.z / h) + 1) - (down(bl.z / h) - 1);
  if (!(columns > 0) || !(rows > 0)) return -1;
  return RoundClientView(std::sqrt(columns * columns + rows * rows) / std::sqrt(3.0));
}

int GameScene::GetServerView() const {
  const int view = GetClientView();
  // A valid client view is 10..40, so the result is 7..37 and cannot be confused with -4.
  return view == -1 ? -4 : view - 3;
}

// --- detail levels ----------------------------------------------------------------------------

int GameScene::GetStepLess(float cameradis, std::string_view _type) {
  const double whole = std::floor(static_cast<double>(cameradis));
  // The range is checked before the cast because converting a double outside the int range is
  // undefined behaviour.
  if (!std::isfinite(whole) || whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max())
    return 0;
  const int k = static_cast<int>(whole);
  if (auto levels = steplessdic.find(k); levels != steplessdic.end()) {
    // A cached level is returned without consulting the tables, so a later change of the rows does
    // not alter it.
    if (auto it = levels->second.find(_type); it != levels->second.end()) return it->second;
  }
  const GameConfigComponent* tables = GameEntry::GameCfg();
  if (!tables) return 0;
  for (const auto& [key, row] : tables->GetAllStep()) {
    // The lower bound is exclusive: a row with camera {300, 200} covers 201 to 300, and 200 is
    // left to another row.
    if (!(row.camera[1] < k && k <= row.camera[0])) continue;
    auto it = row.stepless.find(std::string(_type));
    // The first covering row decides; later rows are not tried for a key it lacks.
    if (it == row.stepless.end()) return 0;
    steplessdic[k].emplace(std::string(_type), it->second);
    return it->second;
  }
  return 0;
}

int GameScene::Level(std::string_view key) {
  CameraController* camera = CameraController::Instance();
  // Without a camera the level is looked up at distance 0 like any other distance.
  return GetStepLess(camera ? camera->ViewDistance() : 0.0f, key);
}

// A level that cannot be found is 0, which makes this predicate and isInEmptyType true and the
// other plain threshold tests false.
bool GameScene::showTileGround() { return Level("mapground") < 2; }
bool GameScene::showTileModel() { return Level("1") > 0; }
bool GameScene::showMountain3D() { return Level("mountainshowtype") > 1; }
bool GameScene::showMountain2D() { return Level("mountainshowtype") > 0; }
bool GameScene::cityAreaLine() { return Level("areaLine") > 0; }
// Shares its key with cityAreaLine: levels 1 to 3 give lines only, 4 and above give lines and
// meshes.
bool GameScene::cityAreaMesh() { return Level("areaLine") > 3; }
bool GameScene::showControlArea() { return Level("controlArea") > 0; }
bool GameScene::mapIconScale() { return Level("mapIconScale") > 1; }
bool GameScene::isInEmptyType() { return Level("team") == 0; }

bool GameScene::showCItyArea() {
  static constexpr std::string_view kPreference = "campareakey";
  // At level 0 the stored preference is not consulted and the area is shown.
  if (Level("switcheffective") != 0 && pf::Prefs::HasKey(kPreference)) return pf::Prefs::GetInt(kPreference) == 1;
  return true;
}

// --- scene objects and day/night grading ------------------------------------------------------

void GameScene::FindSceneObjects() {
  _volume = pf::Ref<pf::Volume>(pf::FindFirstObjectOfType<pf::Volume>());
  _colorLookupData = pf::Ref<ColorLookupData>(pf::FindFirstObjectOfType<ColorLookupData>());
  m_GroundLink = pf::Ref<GroundLink>(pf::FindFirstObjectOfType<GroundLink>());
}

void GameScene::UpdateDayNight() {
  ColorLookupData* data = _colorLookupData.Get();
  const TimeComponent* time = GameEntry::TimeComp();
  if (!data || !time) return;
  data->TimeClick = time->GetServerUnix();
  // A change of 0 applies the time just stored. Each call also makes one easing step, so the call
  // rate sets how fast the contribution moves.
  data->RefreshTimeClick(0);
}


std::string GameScene::GetDayNightIcon() const {
  const ColorLookupData* data = _colorLookupData.Get();
  return data ? data->icon() : std::string("icon_zyjt_01");
}

double GameScene::GetDayNightProgress() const {
  const ColorLookupData* data = _colorLookupData.Get();
  return data ? data->progress() : 0.0;
}

int GameScene::GetDayNightLookupIndex(int64_t timeclick) const {
  const ColorLookupData* data = _colorLookupData.Get();
  return data ? data->GetTimeClick(timeclick) : 0;
}

void GameScene::SetSceneColorLookupTex(int index) {
  pf::Volume* volume = _volume.Get();
  if (!volume) {
    pf::Log::Error("volume is null");
    return;
  }
  const ColorLookupData* data = _colorLookupData.Get();
  // The bounds check guards the indexing below; a valid entry without a texture passes null on to
  // the effect.
  if (!data || index < 0 || index >= static_cast<int>(data->_datas.size())) return;
  pf::VolumeProfile* profile = volume->profile();
  if (pf::ColorLookup* lookup = profile ? profile->Get<pf::ColorLookup>() : nullptr)
    lookup->SetTexture(data->_datas[index].texture);
}

// If the grading drives the same effect, its next step starts from the value set here and eases
// back towards its own target.
void GameScene::SetSceneColorLookupContribution(float contribution) {
  pf::Volume* volume = _volume.Get();
  if (!volume) {
    pf::Log::Error("volume is null");
    return;
  }
  pf::VolumeProfile* profile = volume->profile();
  if (pf::ColorLookup* lookup = profile ? profile->Get<pf::ColorLookup>() : nullptr)
    lookup->SetContribution(contribution);
}

}  // namespace hm
