#pragma once
// The world-map scene, a plain-class singleton: the first access creates it, Dispose empties
// the slot. The world-map phase hands it the map it built. It owns the meaning of the detail
// rows ("stepless_map"): the level of each feature key at a camera distance, cached per whole
// distance and key, and the predicates the map objects ask at the camera's view distance.
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>

#include "foundation/utility/Singleton.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "worldmap/model/GroundLink.h"

namespace pf {
class Volume;
}  // namespace pf

namespace hm {

class ColorLookupData;
class Ground;

class GameScene : public Singleton<GameScene> {
 public:
  // Bounds of the visible radius in cells.
  static constexpr int kMinClientView = 10;
  static constexpr int kMaxClientView = 40;

  struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  using Levels = std::unordered_map<std::string, int, KeyHash, std::equal_to<>>;

  // The map of the world-map phase; null outside it. Owned by the phase.
  Ground* ground = nullptr;
  // The scene's ground levels, terrain mask and city ranges; may be absent.
  pf::Ref<GroundLink> m_GroundLink;
  // Detail levels: whole camera distance -> feature key -> level. Never cleared while the scene
  // lives.
  std::unordered_map<int, Levels> steplessdic;

  // Troop display limits ("parameter" rows, read by LoadDisplayLimit): troops shown with their
  // models, and escaping ones among them; the largest int until read, so nothing is hidden.
  int DisplayLimit = std::numeric_limits<int>::max();
  int DisplayEscapeLimit = std::numeric_limits<int>::max();
  // {window in seconds, troops shown per cell in a window}.
  std::array<float, 2> DisplayTime{};
  // Reads "Team_DisplayOrder_Open", "Team_DisplayOrder_Fail" and "Team_DisplayOrder_Time"
  // (element 0 a number, element 1 an integer). A row that is missing or of another shape keeps
  // its value, with one warning.
  void LoadDisplayLimit();

  // Ground.TiledPos2Index; x + y * MAP_WIDTH while there is no map.
  int TiledPos2Index(int x, int y) const;
  // World position of the cell; the zero vector when there is no such cell.
  pf::Vec3 GetTiledPos(int x, int y) const;
  pf::Vec3 GetTiledPos(int index) const;
  // Ground kind 0, 1 or 2 of a cell from the ground link's mask; 0 without a ground link.
  int Geti32Ground(int posx, int posy) const;
  // Hex distance between the cell and the cell under the camera.
  int PosDistance2Center(int posx, int posy) const;

  // --- visible area -------------------------------------------------------------------------
  // Visible radius in cells from the ground under the screen corners, 10..40; -1 for a camera
  // at x <= 0, a span that is not positive or a corner that is not finite.
  int GetClientView() const;
  // GetClientView - 3; -4 when the client view is -1.
  int GetServerView() const;
  // The radius sqrt(columns^2 + rows^2) / sqrt(3) rounded (halves to even) and held in 10..40.
  static int RoundClientView(double radius);

  // --- detail levels ------------------------------------------------------------------------
  // Level of a feature key at floor(cameradis): from the cache, else from the first row with
  // camera[1] < floor <= camera[0], cached when that row has the key. 0, caching nothing, when
  // no row covers the distance, the row lacks the key, or the distance is not finite or its
  // floor is outside the int range.
  int GetStepLess(float cameradis, std::string_view _type);
  // The predicates at the camera's view distance.
  bool showTileGround();
  bool showTileModel();
  bool showMountain3D();
  bool showMountain2D();
  bool cityAreaLine();
  bool cityAreaMesh();
  bool showControlArea();
  bool mapIconScale();
  bool isInEmptyType();
  // At a level other than 0, the local preference "campareakey" (when set) must be 1.
  bool showCItyArea();

  // --- scene objects and day/night grading --------------------------------------------------
  // The scene's post-processing volume and day/night grading: the first live object of each
  // type in the loaded scenes, each may be absent.
  pf::Ref<pf::Volume> _volume;
  pf::Ref<ColorLookupData> _colorLookupData;
  // Finds the scene objects above and the ground link (Init does at start-up).
  void FindSceneObjects();
  // The per-frame step: the grading takes the server Unix seconds. Nothing without lookup data
  // or without the time service.
  void UpdateDayNight();
  // The frame's steps, the day/night step first.
  void Update();
  // The indicator's sprite name; "icon_zyjt_01" without lookup data.
  std::string GetDayNightIcon() const;
  // Progress within the current phase, 0..1; 0 without lookup data.
  double GetDayNightProgress() const;
  // Phase index at a server time in milliseconds; 0 without lookup data.
  int GetDayNightLookupIndex(int64_t timeclick) const;
  // Puts phase `index`'s texture into the volume's colour-lookup override; "volume is null"
  // without a volume; an index outside the phase list is ignored.
  void SetSceneColorLookupTex(int index);
  // The contribution of the volume's colour-lookup override; "volume is null" without a
  // volume; nothing when the volume has no such override.
  void SetSceneColorLookupContribution(float contribution);

 private:
  int Level(std::string_view key);
};

}  // namespace hm
