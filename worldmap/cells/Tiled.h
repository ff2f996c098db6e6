#pragma once
// One hex cell of the world map while the world-map phase runs: its static map record and
// the live state the server reports (controller, building, relation colours). Ground creates
// it on first access and keeps it until the map is destroyed; cells are equal by map index.
// The record fields (index, position, region, controller, status, building) are TiledRecord's.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "foundation/records/Building.h"
#include "foundation/records/MapTileData.h"
#include "foundation/records/TiledOwner.h"
#include "foundation/records/TiledRecord.h"
#include "foundation/records/TiledStatus.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace hm {

struct TilesConfig;
class TiledsData;

class Tiled : public TiledRecord {
 public:
  // A troop entity as placed on the cell.
  struct TroopAngle {
    int entityid = 0;
    float angle = 0;   // yaw in degrees around the cell centre
    float radius = 0;  // distance from the centre
  };

  // Relation codes: no owner, the local player.
  static constexpr int kColorEmpty = 200;
  static constexpr int kColorOwn = 201;

  // A detached cell without a map record (index -1).
  Tiled() = default;
  // A cell of the map file.
  explicit Tiled(const MapTileData& _tiledData);
  // A cell of a map built into a scene: the view record gives the index, position and ids.
  Tiled(TiledsData& _tiledData, int index);
  Tiled(const Tiled&) = delete;
  Tiled& operator=(const Tiled&) = delete;
  ~Tiled() override = default;

  // Loads the "tiles" row of the effective configuration id and the ground variant.
  void Start();
  // Withdraws the troop-head widget; hides no entity.
  void Destroy();

  // --- static accessors (the map record) ----------------------------------------------------------
  const std::array<int32_t, 2>& ServerPos() const { return pos; }
  // "[x,y]"
  std::string ServerSrtingPos() const;
  int i32RoadType() const { return m_maptiledData.i32RoadType; }
  int i32RoadAngle() const { return m_maptiledData.i32RoadAngle; }
  bool isTerrainCenter() const { return m_maptiledData.isCenter; }
  int i32State() const { return m_maptiledData.i32State; }
  int i32Country() const { return m_maptiledData.i32Country; }
  int i32Terrain() const { return m_maptiledData.i32Terrain; }
  int i32Ground() const { return m_i32ground; }
  const hm::TilesConfig* TilesConfig() const { return m_config; }
  int GetStatus() const { return static_cast<int>(Status); }
  const MapTileData& MapData() const { return m_maptiledData; }

  bool Equals(const Tiled* other) const { return other != nullptr && other->id == id; }
  size_t GetHashCode() const { return std::hash<int>()(id); }
  bool operator==(const Tiled& other) const { return other.id == id; }

  // --- effective accessors (building first) -------------------------------------------------
  int i32Configid() const { return building.id > 0 ? building.id : m_maptiledData.i32ConfigID; }
  int Tid() const { return building.tid > 0 ? building.tid : m_maptiledData.Tid; }
  // Building owner, else controller, after the tutorial rule.
  int Handler();
  std::string HandlerName() const { return building.owner > 0 ? building.name : contorller.OwnerName; }
  // False on the tutorial's empty cell until its tutorial step is completed.
  bool IsCanShowOwnEff();
  // The centre cell of its building (every cell of a building without a centre).
  bool IsCenter() const;

  // --- state setters --------------------------------------------------------------------------
  void SetTiledStatus(const TiledOwner& owner);
  void SetTiledStatus(int color, int _areaColor);
  void SetTiledNone();
  void RefreshBuilding(const Building& _building);
  void RefreshTiledOwnEff();
  // Banner refresh; the banner display comes with the cell displays.
  void RefreshFlag(bool needdelay);

  int Color() const { return m_color; }
  int AreaColor() const { return m_AreaColor; }

  // --- live state ------------------------------------------------------------------------------
  pf::Ref<TiledsData> m_TiledData;
  bool NewControlline = false;
  int Entityid = 0;
  int FlagEntityid = 0;
  std::map<int64_t, TroopAngle> troopentities;
  int64_t selecttroopid = -1;
  int tiledtroophead = 0;  // the cell's index while its troop-head widget is shown

 private:
  MapTileData m_maptiledData;
  int m_i32ground = 0;
  bool _isCanShowOwnEff = false;
  const hm::TilesConfig* m_config = nullptr;
  int m_color = kColorEmpty;
  int m_AreaColor = kColorEmpty;
  std::string steeplesstype;
};

// Id of the cell for the events that carry cells.
int EventTiledID(const Tiled& tiled);

}  // namespace hm

template <>
struct std::hash<hm::Tiled> {
  size_t operator()(const hm::Tiled& t) const { return t.GetHashCode(); }
};
