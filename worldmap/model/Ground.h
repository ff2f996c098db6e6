#pragma once
// The hex world map while the world-map phase is open: size and cell pitch, the cells created
// on first access, the static record of every cell decoded on first access from the world
// file, the tables of the other three map files, and the hex-grid queries.
//
// Cells have offset coordinates [x, y] (odd rows shifted half a cell towards +X); the map
// index is x + y * MAP_WIDTH. A file map comes from Create(four files), which checks every
// count against the bytes before anything is allocated and yields null for a truncated or
// inconsistent file; a scene map comes from Create(GroundData). The tables of a file map are
// built from the kept file bytes on their first query (the road table on its first use).
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/bytes/ByteBuffer.h"
#include "foundation/records/MapTileData.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "worldmap/model/DeferredTable.h"

namespace pf {
class Node;
}  // namespace pf

namespace hm {

class Tiled;
class GroundData;
class MountainRangeData;
class RoadData;
class TroopData;

class Ground {
 public:
  using Json = nlohmann::ordered_json;
  using Pos = std::array<int32_t, 2>;
  // Range nodes in curve order: (map index, node width).
  using RangeNodes = std::vector<std::pair<int32_t, int32_t>>;

  static constexpr int kMaxSide = 4096;
  static constexpr std::string_view mountainRangePath = "Assets/GameMain/Entities/mountain/MountainRange";
  static constexpr std::string_view kWorldFile = "Data/World_S1_Client.bytes";
  static constexpr std::string_view kRoadFile = "RoadData/RoadS1.bytes";
  static constexpr std::string_view kMountainFile = "MountainCurve/Curve_World_S1.bytes";
  static constexpr std::string_view kBorderFile = "CityBorderData/CityBorder_World_S1.bytes";

  // Kept for the rest of the process; a file map sets them, a scene map sets MAP_SIZE only.
  static inline float CeilSize[2] = {5.0f, 4.3258f};
  static inline int dataSize = 10;
  static inline int MAP_WIDTH = 0;
  static inline int MAP_DEPTH = 0;
  static inline int MAP_SIZE = 0;

  // The file map from the bytes of the world, road, mountain-range and city-border files.
  // Null, with one error line naming the file and offset, when any file is truncated or
  // inconsistent. The files' bytes are kept (moved, not copied) for lazy decoding; each side
  // file's bytes go once its tables are built.
  static std::unique_ptr<Ground> Create(std::vector<uint8_t> mapdata, std::vector<uint8_t> roaddata,
                                        std::vector<uint8_t> mountain, std::vector<uint8_t> cityborder);
  // The scene map. Null for a null source.
  static std::unique_ptr<Ground> Create(GroundData* groundData);

  ~Ground();
  Ground(const Ground&) = delete;
  Ground& operator=(const Ground&) = delete;

  // Destroys every created cell, clears the world buffer and runs ClearAllTroopEntity.
  void Destroy();

  GroundData* m_GroundData = nullptr;
  float MAP_MAXSIZEX = 0;
  float MAP_MAXSIZEZ = 0;
  float MAP_MINSIZEX = 0;
  float MAP_MINSIZEZ = 0;
  int _lastrefreshIndex = 0;
  int _refreshview = 0;

  // --- cells ------------------------------------------------------------------------------
  Tiled* GetTiledByPos(int x, int y);
  Tiled* GetTiledByPos(const Pos& pos) { return GetTiledByPos(pos[0], pos[1]); }
  Tiled* GetTiledByIndex(int idx);
  // Never creates a cell.
  Tiled* GetPresidentTiledByPos(int x, int y) const;
  // Exactly "[int,int]"; any other text gives null.
  Tiled* GetTiledByKey(std::string_view key);
  // (1, 1, 1) when there is no such cell.
  pf::Vec3 GetWorldPosByTiledPos(const Pos& pos);
  std::string GetTiledBuildingNameByPos(int x, int y);

  // --- records (file map) -------------------------------------------------------------------
  // The decoded record of index (decoding it first); i32Index -1 for an index outside the map.
  MapTileData GetTileData(int index);
  bool IsDecoded(int index) const;
  int TileInitNum() const { return _tileinitnum; }
  pf::Vec3 GetTilePosition(int index) const;
  // Decodes up to 201 records around the last terrain centre per call.
  void UpdateTile();

  int TiledPos2Index(int x, int y) const;
  Pos Index2TiledPos(int index) const;
  // Inside the map, per coordinate.
  bool Contains(int x, int y) const;

  // --- tables -------------------------------------------------------------------------------
  bool IsMountainTile(int tileindex) const { return MountainHolder(tileindex) != 0; }
  bool IsPathVaild(int gridindex) const {
    EnsureRoadNodes();
    return Bit(_roadNodes, gridindex, false);
  }
  bool IsCityBorder(int i32inder) const {
    EnsureBorders();
    return Bit(citybordernodes, i32inder, false);
  }
  std::vector<int> GetAllCityRange() const;
  std::vector<int> RegionBorder(int cityconfigid) const;
  const std::vector<int>& RegionArea(int cityconfigid);
  // Ranges holding any of the cells: key -> nodes.
  std::map<int, const RangeNodes*> tryGetMountainRange(const std::vector<int>& cells);

  // Region id -> map index of its centre.
  std::unordered_map<int, int> citynodedic;
  // A mountain cell's {mountain configuration id, map index of that mountain's centre}.
  std::optional<std::array<int, 2>> mountaindic(int index) const;
  // Range key -> nodes in curve order (distinct cells).
  DeferredTable<std::map<int, RangeNodes>> mountainrange;
  std::unordered_map<int, int> mountainCach;
  // Range key -> the record of the range entity shown for it.
  std::map<int, std::shared_ptr<MountainRangeData>> _mountainrangentity;
  // Road id -> the record of a shown road ribbon.
  std::map<int, std::shared_ptr<RoadData>> _roadentity;

  // --- visible-window entities ----------------------------------------------------------------
  // Shows one range entity (group Terrain) for each range holding any of the cells that has
  // none yet; nothing for an empty list.
  void RefreashMountainRange(const std::vector<int>& cells);
  // Hides every recorded range entity that still exists and forgets them all.
  void ClearMountainRange();
  // Receives the road cells of the window; no ribbon is shown from them.
  void RefreashRoad(const std::vector<int>& roadnode);
  // Hides every recorded road entity that still exists and forgets them all.
  void ClearRoad();

  // --- terrain tiles (file map) ------------------------------------------------------------------
  // Map index -> entity id of the terrain tile shown there; only the window's tiles.
  std::unordered_map<int, int> TiledDatas;
  // Shows a tile (group Tiled) on every cell of the square of columns posx - view ..
  // posx + view - 1 and rows posy - view .. posy + view - 1 that lies inside the map, and hides
  // the tiles outside it; makes _lastrefreshIndex the new centre. Reads a created cell, else
  // the decoded record, so it creates no cell. Nothing on a scene map.
  void RefreshTerrain(int posx, int posy, int view);
  // Hides every shown tile and forgets it.
  void ClearTerrain();

  // --- selection and tutorial effects -----------------------------------------------------------
  // The request of a pending selection-effect load.
  struct SelectData {
    int SelectType = 0;  // the building type at request time
    pf::Vec3 SelectPos{};
    pf::Quat quaternion{};
  };
  // The building type of the cell selected last (1 for a cell without one).
  int m_selecttiledtype = 0;
  // Selection-effect asset path -> the effect made from it.
  std::map<std::string, pf::Ref<pf::Node>> m_selectDic;
  // Shows the selection effect on the cell (its building's centre), restarting an effect of the
  // same asset and deactivating the others; null deactivates every effect. A load that arrives
  // after another building type was selected, or when an effect of its asset exists already,
  // is dropped and its asset given back.
  void SetSelectEffect(Tiled* hitTiled, bool bInTutorial);
  // SetSelectEffect of the cell (bSelect) or null, when the cell is on the map.
  void TutorialSelectTiled(int x, int y, bool bSelect);
  // The effect on the cell of the player's city, moved and turned there once created; its id,
  // 0 for an empty path, without the city cell or without the effect service.
  int TutorialShowControlGfx(const std::string& kGfxAssetPath);

  // --- distances, angles, areas ---------------------------------------------------------------
  // |dx| + |dy| of the offset coordinates.
  static int GetTiledDistance(const Pos& one, const Pos& two);
  static float GetAngle(pf::Vec3 a, pf::Vec3 b, pf::Vec3 dir);
  static bool IsSameGroup(int64_t groupone, int64_t grouptwo) { return groupone > 0 && groupone == grouptwo; }
  // Cells within hex distance radius, row by row; empty for radius <= 0.
  std::vector<Tiled*> GetAreaTileds(const Pos& curPos, int radius);
  // The same area, created cells only; radius 0 gives the centre.
  std::vector<Tiled*> GetAreaPresidentTileds(const Pos& curPos, int radius) const;
  // Map indices of the same area; -1 for a position outside the map.
  std::vector<int> GetAreaTileds(int posx, int posy, int radius) const;
  // Headings in whole degrees [0, 360) towards the neighbours held by another owner.
  std::vector<int> GetAroundAngle(Tiled* tiled);
  // Neighbours of a scene-map cell; empty for the file map.
  std::vector<pf::Vec2> GetNeighbours(pf::Vec2 pos) const;
  // The cells of the rectangle of offset coordinates under the camera's view, column by column
  // (columns ceil(upper-left x / CeilSize[0]) - 1 .. ceil(upper-right x / CeilSize[0]) + 1, rows
  // ceil(bottom-left z / CeilSize[1]) - 1 .. ceil(upper-right z / CeilSize[1]) + 1), walking only
  // the part inside the map.
  std::vector<Tiled*> GetViewTileds();

  // --- coordinates ----------------------------------------------------------------------------
  // ceil(coordinate / size): the column or row of a world coordinate, saturated to the int range
  // (0 for NaN).
  static int CeilCell(float coordinate, float size);
  // Cube coordinates (q, r, s) of the offset cell (x, y), odd rows shifted: q = x - (y - b) / 2
  // with b the lowest bit of y, r = y, s = -q - r.
  static std::array<int, 3> Calc2to3(int x, int y);
  // The offset cell of cube coordinates; s is ignored.
  static std::array<int, 2> Calc3to2(int q, int r, int s);

  // --- routes -------------------------------------------------------------------------------
  // path is the route's "path" JSON: corners [x, y]. A corner that is not two integers, lies
  // outside the map or makes a leg longer than W + D cells ends the walk at the last good one.
  std::vector<int> GetRouteNextTiledsPos(const Pos& curPos, const Json& path) const;
  // Null path: nullopt.
  std::optional<std::vector<Tiled*>> GetRouteNextTileds(const Pos& curPos, const Json& path);
  std::optional<std::vector<Tiled*>> GetRouteTileds(const Pos& curPos, const Json& path);
  // The route form: route is the server's route object; the path form on its "path". A missing
  // route (null pointer, JSON null or not an object) or one without a path gives nullopt. A
  // parsed route record takes this over by handing its path to the path form.
  std::optional<std::vector<Tiled*>> GetRouteTileds(const Pos& curPos, const Json* route);
  static int GetRoutePos(const std::vector<Tiled*>& tileds, const Pos& curpos);

  // --- troop registry -------------------------------------------------------------------------
  // Troop guid -> record of every troop known on the map (the records the entity service shows).
  std::map<int64_t, std::shared_ptr<TroopData>> allTroops;
  // Troop guid -> the cell the troop is parked on.
  std::map<int64_t, pf::Ref<Tiled>> onStopTroops;
  // Troop guid -> entity id of its icon.
  std::map<int64_t, int> allIconEntity;
  // Counter of the far-troop thinning of LimitTroopDisplay.
  int limitlooptime = 0;
  // Map index -> {start of the cell's display window in real seconds, troops shown in it}.
  std::map<int, std::array<float, 2>> tiledisplay;

  // Adds or refreshes the troop's record from its server JSON. "cur_pos" must be two integers
  // naming a cell of the map, and the JSON must map onto a troop; otherwise it is logged and
  // skipped. A "route" object with a "path" array gives the route cells ahead of the troop;
  // null, another shape or a route that does not map counts as no route.
  void AddOrUpdateTroop(int64_t troopid, const Json& troopData);
  void RemoveInMoveTroop(int64_t troopid);
  std::shared_ptr<TroopData> GetTroopData(int64_t troopid) const;
  // 0 for a guid not in the registry.
  int GetTroopEntityId(int64_t troopid) const;
  std::vector<std::shared_ptr<TroopData>> GetMoveTroopsEntityId() const;
  std::vector<int64_t> GetAllTroopsId() const;
  // Hides the entity of every registered troop the entity service holds, then empties allTroops.
  void ClearAllTroopEntity();
  // An existing entry stays.
  void AddOnStopTroop(int64_t troopid, Tiled* tiled);
  void RemoveOnStopTroop(int64_t troopid);
  // Null when absent (or the cell is gone).
  Tiled* GetOnStopTroop(int64_t troopid) const;
  std::vector<Tiled*> GetAllStopTiled() const;
  // Entity id 0 removes the entry.
  void AddOrDelIconEntity(int64_t troopid, int entityid);
  // 0 when absent.
  int GetIconEntityId(int64_t troopid) const;
  // Whether the troop's model is to be hidden by the display limits of GameScene.
  bool LimitTroopDisplay(const TroopData& troop);
  // More troops without LimitModel than GameScene.DisplayLimit.
  bool LimitDisplay() const;

  // While one lives, the counts of the display limit are taken once and then kept by
  // AddOrUpdateTroop instead of recounted for every troop (a push of many troops stays linear
  // above the limit); removing troops drops them. Only the registry may change the records'
  // LimitModel or status meanwhile. Scopes nest.
  class TroopPush {
   public:
    explicit TroopPush(Ground& map);
    ~TroopPush();
    TroopPush(const TroopPush&) = delete;
    TroopPush& operator=(const TroopPush&) = delete;

   private:
    Ground& map;
  };

  const std::vector<std::pair<int, int>>& neighboursEvenOffset() const { return m_EvenOffsets; }
  const std::vector<std::pair<int, int>>& neighboursUnevenOffset() const { return m_UnevenOffsets; }

 private:
  Ground();
  bool IsFileMap() const { return m_GroundData == nullptr; }
  int RowLength() const;
  int CellCount() const { return m_CellCount; }
  void Decode(int index, MapTileData& out) const;
  // Decodes the record once (counting it); out, when given, receives it.
  void EnsureDecoded(int index, MapTileData* out = nullptr);
  Tiled* CreateCell(int index);
  // The corners of a route up to the first bad one.
  std::vector<Pos> RouteCorners(const Pos& start, const Json& path) const;
  void AreaPositions(const Pos& curPos, int radius, std::vector<Pos>& out) const;

  template <class V, class T>
  static T Bit(const V& v, int index, T none) {
    return index >= 0 && static_cast<size_t>(index) < v.size() ? static_cast<T>(v[index]) : none;
  }
  std::unique_ptr<Tiled>* Slot(int index) const;

  // Registered troops without LimitModel, and those of them escaping (status 9).
  struct LimitCounts {
    int64_t shown = 0;
    int64_t escaping = 0;
  };
  // The kept counts; counted now otherwise (and kept while a TroopPush lives).
  LimitCounts CountLimits() const;
  // Adds (sign 1) or takes away (-1) the record's share of the kept counts, when they are kept.
  void Tally(const TroopData& record, int sign);
  int m_troopPushes = 0;
  mutable std::optional<LimitCounts> m_limitCounts;

  // Created cells, in pages of kPage slots allocated on first use.
  static constexpr int kPageBits = 10;
  static constexpr int kPage = 1 << kPageBits;
  mutable std::vector<std::unique_ptr<std::array<std::unique_ptr<Tiled>, kPage>>> Tileds;
  int m_CellCount = 0;
  mutable ByteBuffer m_mapbuffer;
  int m_Width = 0;
  int m_Depth = 0;
  // Per map index: 0 while not decoded, else 1 + the place of its "tiles" type in m_TidValues.
  // Allocated by the first decode.
  std::vector<uint16_t> m_TidSlot;
  std::vector<int32_t> m_TidValues;
  // Per map index: 0, or 1 + the mountain (m_Mountains) that holds the cell. 16 bits wide
  // while the file has fewer than 2^16 mountains, else 32 (only one of the two is filled).
  // Built from the world buffer's mountain section on the first query (or by Destroy).
  mutable std::vector<uint16_t> m_MountainOf;
  mutable std::vector<int32_t> m_MountainOfWide;
  mutable bool m_MountainsPending = false;
  int m_MountainSection = 0;  // offset of the mountain count in the world buffer
  void BuildMountains() const;
  int MountainHolder(int index) const {
    if (m_MountainsPending) BuildMountains();
    return m_MountainOfWide.empty() ? Bit(m_MountainOf, index, 0) : Bit(m_MountainOfWide, index, 0);
  }
  mutable std::vector<std::array<int, 2>> m_Mountains;  // {configuration id, centre}
  // Per map index 1 on a road, from the road file's bytes on the first query or decode.
  mutable std::vector<uint8_t> _roadNodes;  // bytes, not bits: neighbouring cells are set one after another
  mutable std::shared_ptr<const std::vector<uint8_t>> m_RoadBytes;  // shared with the pending road table
  void EnsureRoadNodes() const {
    if (m_RoadBytes) BuildRoadNodes();
  }
  void BuildRoadNodes() const;
  // The city borders, from the border file's bytes on the first border query.
  mutable std::vector<uint8_t> citybordernodes;
  mutable std::vector<uint8_t> m_BorderBytes;
  mutable bool m_BordersPending = false;
  void EnsureBorders() const {
    if (m_BordersPending) BuildBorders();
  }
  void BuildBorders() const;
  // City borders: per city (file order of first sight) its latest list, a range of m_BorderCells.
  struct BorderList {
    int32_t id;
    uint32_t first;
    uint32_t count;
  };
  mutable std::vector<BorderList> m_Borders;
  mutable std::vector<int32_t> m_BorderCells;
  // City id -> place in m_Borders: open addressing over a power-of-two table, built when the
  // ids stop ascending while loading, or on the first query.
  struct BorderSlot {
    int32_t id;
    uint32_t place;  // kNoBorder when free
  };
  static constexpr uint32_t kNoBorder = 0xFFFFFFFFu;
  mutable std::vector<BorderSlot> m_BorderSlots;
  void IndexBorders(size_t expected) const;
  // The slot of id, or the free slot where it would go (the index must exist).
  BorderSlot* BorderSlotOf(int32_t id) const;
  // Null when the id has no border.
  const BorderSlot* FindBorder(int32_t id) const;
  int _tileinitnum = 0;
  // Expires with the map: pending selection loads check it.
  std::shared_ptr<Ground*> m_Self = std::make_shared<Ground*>(this);
  // The position and rotation at which a selection or tutorial effect stands on the cell.
  void EffectPose(Tiled& cell, pf::Vec3& position, pf::Quat& rotation);
  // Cells found in no mountain range (the negative side of mountainCach).
  std::unordered_set<int> m_NoRange;
  std::unordered_map<int, std::vector<int>> boderCatch;
  std::vector<std::pair<int, int>> m_EvenOffsets;
  std::vector<std::pair<int, int>> m_UnevenOffsets;
};

}  // namespace hm
