#pragma once
// One hex cell of the world map while the world-map phase runs: its static map record and
// the live state the server reports (controller, building, relation colours). Ground creates
// it on first access and keeps it until the map is destroyed; cells are equal by map index.
// The record fields (index, position, region, controller, status, building) are TiledRecord's.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/entity/LineLoopType.h"
#include "foundation/entity/Monster.h"
#include "foundation/records/BattleResult.h"
#include "foundation/records/Building.h"
#include "foundation/records/MapTileData.h"
#include "foundation/records/TiledOwner.h"
#include "foundation/records/TiledRecord.h"
#include "foundation/records/TiledStatus.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace hm {

struct TilesConfig;
class AreaAlphaData;
class AreaLineData;
class CityBorderData;
class TiledsData;
class Timer;
class TroopData;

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
  // Its timer handles cancel the pending banner and protection timers.
  ~Tiled() override = default;

  // Loads the "tiles" row of the effective configuration id and the ground variant.
  void Start();
  // Cancels the banner, protection and battle timers and withdraws the troop-head widget; hides
  // no entity.
  void Destroy();

  // A cell ranges over itself once.
  Tiled* begin() { return this; }
  Tiled* end() { return this + 1; }
  const Tiled* begin() const { return this; }
  const Tiled* end() const { return this + 1; }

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

  int Color() const { return m_color; }
  int AreaColor() const { return m_AreaColor; }

  // --- detail levels at the camera's view distance ------------------------------------------------
  static bool showoccupyArea();       // "occupyArea" above 0
  static bool showTileModel();        // "1" above 0
  static bool showControlArea();      // "controlArea" above 0
  static bool showcontrolAreaLine();  // "controlArea" 2
  static bool showcontrolAreaMesh();  // "controlArea" 1
  static bool isInEmptyType();        // "team" 0
  static bool showTroopModel();       // "team" 2
  static bool showTileGround();       // "mapground" below 2
  static bool showFirstGround();      // "mapground" 0 or below
  // The cell's own key at level 2.
  bool showBuildModel();
  // The cell's detail key, cached until the building changes: the effective template id;
  // a city (101) with a "tiles" row for building.id gives 10100 + that row's adminLevel;
  // template 2 gives "3".
  const std::string& GetStepLessType();

  // --- displays ------------------------------------------------------------------------------------
  // The occupation banner (after the protection effect); needdelay shows it 0.5 s of scaled
  // time later, a new refresh replacing the pending one.
  void RefreshFlag(bool needdelay);
  // The protection effect: a 2 s begin effect while the building's time has not passed, then
  // the loop effect until protected_time.
  void RefreshProtectedEffect();
  // Area-line pieces on the edge angles (degrees) bordering another area, and the area tint.
  void RefreshAreaLine(const std::vector<int>& _rotion, LineLoopType needloop);
  void RefreashCityBorder(const std::vector<int>& _rotion, pf::Color _color);
  void ClearCityBorder();
  void PlayDefendEffect(const std::string& effectpath);
  void ClearDefendEffect();
  void PlayBattleEffect(const std::string& effectpath);
  void ClearBattleEffect();
  // The capture effect for the longest time left of the Occupy troops' "end_time".
  void ChekCaptureEffect();
  void ClearCaptureEffect();
  void ResetTiledEntity(bool showtiledmodel, bool showGround);
  void ResetResourceEntity(bool showtiledmodel);
  void ResetGroundEntity(bool showGround);
  void ReleaseTiledEntity();
  void ReleaseResourceEntity();
  void ReleaseGroundEntity();
  void ResetPreLoadObj(bool _isshow);
  // The cell's step of a camera-distance refresh: the troops first, then the tile models, the
  // banner, the capture effect and the ground model.
  void OnCameraDis(bool isinemptytype, bool showtiledmodel, bool needteam, bool showmountain3d);

  // --- troops ----------------------------------------------------------------------------------------
  // Appends a new troop (the player's own troops kept last, each group in arrival order), then
  // refreshes the display and the head widget. entiyid is not used.
  void AddOrUpdateTroopData(int64_t troopid, std::shared_ptr<TroopData> jsonData, int entiyid = 0);
  void RemoveTroop(int64_t troopid);
  // Forgets the troop's entity; the last one withdraws the head widget.
  void RemoveEntity(int64_t troopid);
  void SetSelectTroop(int64_t troopid);
  // Chooses the focus troop and shows the focus display, else the ring. entiyid is not used.
  void updateTroopEntity(int64_t troopid, int entiyid = 0);
  void UpdateHud();
  // Shows the two sides of a battle and holds the cell's troops for 2 s of real time.
  void OnBattleResult(const BattleResult& result, int entity1, int entity2, float eulerAngle);

  // The last troop of the list with that guid; null when none.
  std::shared_ptr<TroopData> GetTroopData(int64_t troopid) const;
  bool HasTroopByTroopId(int64_t troopid) const { return GetTroopData(troopid) != nullptr; }
  std::vector<std::shared_ptr<TroopData>> GetAllTroopEntity() const { return troops; }
  bool HasTroops() const { return !troops.empty(); }
  int TroopsCount() const { return static_cast<int>(troops.size()); }
  int GetTroopEntityByTroopId(int64_t troopid) const;
  // The selected troop when it stands on the cell, else the last one; null without troops.
  std::shared_ptr<TroopData> GetDynamicTroopData() const;
  bool HasMonster() const { return !monsters.empty(); }
  bool HasMonster(int64_t guid) const { return monsters.count(guid) != 0; }

  // The troop stop configuration: troops on a cell -> radius, then one yaw per slot; null
  // while none is loaded.
  static const std::map<int32_t, std::vector<float>>* StopConfig();

  // The banner's effect name; "" without a "tiles" row.
  std::string_view FlagPath() const;
  // The colour name of the area colour: "green", "blue", "red" or "white".
  std::string_view TiledAreaPath() const;
  // The area-line piece of edge angle k among the edges, with a colour name.
  static std::string PiecePath(int k, const std::vector<int>& _rotion, std::string_view colour);
  // Yaw in degrees of the cell's building: for a bridge, towards `first` (the cell of the first
  // entry of pos_list; null when the list is empty or that cell is off the map); else, or
  // without it, the row's direction, else 0.
  float BuildingYaw(const Tiled* first) const;
  // The first entry of pos_list for a bridge; null for any other building or an empty list.
  const std::array<int32_t, 2>* BridgeTarget() const;

  // --- live state ------------------------------------------------------------------------------
  pf::Ref<TiledsData> m_TiledData;
  bool NewControlline = false;
  int Entityid = 0;
  int FlagEntityid = 0;
  std::map<int64_t, TroopAngle> troopentities;
  int64_t selecttroopid = -1;
  int tiledtroophead = 0;  // the cell's index while its troop-head widget is shown
  // Troops standing on the cell (the map registry's records).
  std::vector<std::shared_ptr<TroopData>> troops;

  // --- display state: shown entity ids (0 none) and the records of shown pieces ----------------
  int protectedEffectid = 0;
  int m_effectObject = 0;
  std::string m_cureffectpath;
  int m_GroundLogic = 0;
  int m_tiledLogic = 0;
  int m_battleeffect = 0;
  int m_captureeffect = 0;
  std::shared_ptr<AreaAlphaData> areaalpha;
  std::map<int, std::shared_ptr<AreaLineData>> _linedic;
  std::map<int, std::shared_ptr<CityBorderData>> _boderdic;
  // Monsters on the cell by guid (kept by the scene).
  std::map<int64_t, Monster> monsters;
  // Hero models shown on the cell.
  std::vector<int> stateLogic;
  // A battle display holds the troops: ring and focus updates wait.
  bool inbattleShow = false;
  BattleResult _curresult;
  // Ends the battle display; its completion holds a Ref to the cell. Null when none is pending.
  std::shared_ptr<Timer> battletimer;
  // Pending banner and protection loop; the last copy of a handle cancels its timer.
  std::shared_ptr<Timer> tileTimer;
  std::shared_ptr<Timer> protectTimer;

 private:
  void ShowFlag(const std::string& path);
  void ShowProtectLoop(const std::string& path, int64_t end);
  void CancelTimers();
  void updatepPriorityEntity(int64_t roottroop, int64_t enemytroop, int heroid, float lifetime);
  void updateIdleEntity();
  void HideStateLogic();
  void WithdrawTroopHead();
  // The troop step of OnCameraDis.
  void OnCameraDisTroops(bool isinemptytype);
  // One side of a battle display at yaw a; outcome is the hero model's result.
  void ShowBattleSide(int entity, int64_t guid, int herotid, float a, int outcome);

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
