#pragma once
// The world-map scene, a plain-class singleton: the first access creates it, Dispose empties
// the slot. The world-map phase hands it the map it built. It owns the meaning of the detail
// rows ("stepless_map"): the level of each feature key at a camera distance, cached per whole
// distance and key, and the predicates the map objects ask at the camera's view distance.
#include <string>
#include <string_view>
#include <unordered_map>

#include "foundation/utility/Singleton.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "worldmap/model/GroundLink.h"

namespace hm {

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

  // Finds the scene objects the world map works with (the first live one of each type in the
  // loaded scenes; each may be absent).
  void FindSceneObjects();
  // Detail levels: whole camera distance -> feature key -> level. Never cleared while the scene
  // lives.
  std::unordered_map<int, Levels> steplessdic;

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

 private:
  int Level(std::string_view key);
};

}  // namespace hm
