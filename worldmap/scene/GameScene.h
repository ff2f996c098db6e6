#pragma once
// The world-map scene, a plain-class singleton: the first access creates it, Dispose empties
// the slot. The world-map phase owns the map and hands it over at Init; the scene keeps it
// weakly and reads it only through GetGround, which answers null once the phase dropped it.
// The scene streams the cells around the view centre, reacts to camera distance changes,
// opens the map menus and forwards camera, scroll and tap reports to the Lua map screen. It
// owns the meaning of the detail rows ("stepless_map"): the level of each feature key at a
// camera distance, cached per whole distance and key, and the predicates the map objects ask
// at the camera's view distance.
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/records/QueueBattleResult.h"
#include "foundation/utility/Singleton.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/framework/EventSubscription.h"
#include "worldmap/model/GroundLink.h"
#include "worldmap/scene/RangeOutLineColor.h"

namespace pf {
class BaseEventArgs;
class Line3D;
class Transform;
class Volume;
}  // namespace pf

namespace hm {

class AreaMeshSplitData;
struct Building;
class ColorLookupData;
class Ground;
class ProcedureGame;
class Tiled;
class Timer;
class TroopData;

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

  // Form assets of the map screen.
  static constexpr const char* kRightMenuAsset = "Assets/GameMain/UI/Prefabs/RightManuUIForm.prefab";
  static constexpr const char* kMainMenuAsset = "Assets/GameMain/UI/Prefabs/MainMenuUIForm.prefab";
  static constexpr const char* kTopMenuAsset = "Assets/GameMain/UI/Prefabs/TopManuUIForm.prefab";
  static constexpr const char* kGMAsset = "Assets/GameMain/UI/Prefabs/GMUIForm.prefab";
  static constexpr const char* kTroopUIAsset = "Assets/GameMain/UI/Prefabs/TroopUIForm.prefab";

  // --- lifecycle ------------------------------------------------------------------------------
  // Stores the phase and the map and runs the start-up: scene objects, subscriptions, region
  // entries, recentring and camera on the player's city (skipped with a warning without a
  // player or its city_pos), menus, GM form, display limits, Lua "Init", the age notice, the
  // region check and the HUD start events. A second Init replaces the subscriptions.
  void Init(ProcedureGame& procedureGame, std::weak_ptr<Ground> map);
  // Teardown: the slot emptied first, then Lua "Dispose", "no_see", every subscription ended,
  // phase and map dropped, the debounce timer cancelled, expictunit emptied and every entity
  // hidden. Without a prior Init only the slot is emptied. The caller holds the instance.
  void Dispose();
  // The map while the phase holds it; null once it is gone.
  std::shared_ptr<Ground> GetGround() const { return ground.lock(); }
  // Init sets it from the phase; tests of the map's parts set it alone.
  void SetGround(std::weak_ptr<Ground> map) { ground = std::move(map); }
  // The phase that called Init; null before Init and after Dispose.
  ProcedureGame* game = nullptr;
  bool IsInit() const { return m_bInit; }

  // --- fields -----------------------------------------------------------------------------------
  // Form serial ids of the open menus.
  std::vector<int> m_kMenuUIIDList;
  // Region under the screen centre at the last region check.
  int lastRegion = 0;
  int m_selecteffect = 0;
  // Cell ids newly in the player's territory, outlined as new control lines.
  std::vector<int> expictunit;
  // Wall entities between neighbouring wall cells.
  std::map<int64_t, std::array<int, 2>> _blockBuild;
  // Debounce timer of the territory meshes.
  std::shared_ptr<Timer> timer;
  // Map indices of the cells whose entities are materialised, and the scratch set of those
  // leaving during one recentring.
  std::unordered_set<int> usingTileds;
  std::unordered_set<int> dirtyTileds;
  // Centre cell of the visible area.
  std::array<int, 2> cur_centerpos{0, 0};
  // Region id -> owning camp, 0 none.
  std::map<int, int> regionUnit;
  // Region id -> its flashing outline.
  std::map<int, RangeOutLineColor> flashRanges;
  // Territory owner key (TerritoryKey) -> the record of its mesh entity.
  std::map<int64_t, std::shared_ptr<AreaMeshSplitData>> _areameshs;
  // True while the Lua minimap screen is pushed.
  bool mapOpen() const { return mapopen; }
  bool mapopen = false;
  // True once the age notice was shown in this process.
  static inline bool popnotice = false;
  // The screen centre (width / 2, height / 2 in integer division, z 0), computed once.
  static pf::Vec3 halfScreenPos();

  // --- visible area streaming -------------------------------------------------------------------
  // Recentres the visible area on the cell; nothing while the client view is -1 or without a
  // map. Cells entering the hex area are materialised, those leaving it are released and forget
  // their server state.
  void ResetCenterTiled(int posx, int posy);
  // The reaction to a camera distance change: route troops, cells, minimap band, Lua.
  void OnCameraDistance(void* sender, pf::BaseEventArgs& e);
  // Region under the screen centre; ScreenTileChangeArgs when it changed at "mapground" 0.
  void cheackRegion();
  void OnUpDateServerView(void* sender, pf::BaseEventArgs& e);
  void OnScreenClick(void* sender, pf::BaseEventArgs& e);
  // The three menus in group "Menu", their ids listed; every listed form closed.
  void ShowMenuUI();
  void HideMenuUI();
  // Ends the msg_push subscription when it is active.
  void UnsMessage();
  // Ground.GetRouteNextTiledsPos; empty without a map.
  std::vector<int> GetRouteNextTiledsPos(const std::array<int32_t, 2>& curPos, const nlohmann::ordered_json& route) const;
  // Hides the registered troops' entities and empties the registry (Ground.ClearAllTroopEntity);
  // nothing without a map.
  void ClearAllTroopEntity();

  // --- battle queue -------------------------------------------------------------------------
  // Results waiting per cell, and the pacing between two displays on one cell (real seconds).
  static constexpr int CountLimit = 3;
  static constexpr float cheackintervals = 1.9f;
  static constexpr const char* kBattleResultAsset = "Assets/GameMain/UI/Prefabs/BattleResultUIForm";
  // Cell index -> its waiting results; the cells in the order of their first battle. Kept
  // while the scene lives.
  std::map<int, QueueBattleResult> battleresult;
  std::vector<int> queueindex;

  // --- troop queries ------------------------------------------------------------------------
  // Ground.GetTroopData; null without a map or for an unknown guid.
  std::shared_ptr<TroopData> GetTroopInfo(int64_t troopguid) const;
  // The transform of the troop's shown entity; null when it is not shown.
  pf::Transform* GetTroopTransform(int64_t troopguid) const;
  // World position of the troop's entity; else of the cell it is parked on; else of the cell at
  // the cur_pos of the player's troop; the zero vector when there is no such cell.
  pf::Vec3 GetTroopPosition(int64_t troopguid) const;
  // Relation code of an owner with a group: 200 no owner, 201 the player, 202 the player's
  // group, 204 anyone else.
  static int RelationCode(int64_t owner, int64_t gid);
  // The troops parked on the cell at pos, then every registered troop whose cur_pos is pos and
  // that is not listed yet; empty without a map or for a position that names no cell.
  std::vector<std::shared_ptr<TroopData>> GetTroops(const std::vector<int32_t>& pos) const;

  // --- monsters and selections --------------------------------------------------------------
  // Monster guid -> the cell it was registered on. An entry stays when its monster is replaced
  // on the cell or killed, until a view_leave or monster_leave of the guid.
  std::map<int64_t, pf::Ref<Tiled>> _monsterDic;
  // Whether the cell registered for the guid still holds that monster.
  bool MonsterEnterView(int64_t monsterid) const;
  // The cell whose parked troop was selected last; null when none.
  pf::Ref<Tiled> lastselectTiled;
  // The march preview line; null when none is drawn.
  std::shared_ptr<pf::Line3D> line;

  // --- regions and territories -----------------------------------------------------------------
  // The owning camp of a region, 0 when unowned, -1 for a region not in regionUnit.
  int64_t GetRegionUnit(int regionId) const;
  // A cell key "[x,y]" joining the player's territory: the cells within 2 not held by the
  // player are outlined as new control lines at the next rebuild. Any other key text, or no
  // map, does nothing.
  void OnAddGrid(void* sender, pf::BaseEventArgs& e);
  // region_units: owners set (0 unowned), then the overlay redrawn. citys: owners above 0 set,
  // no redraw. An entry whose "id" or "owner" is not an integer is logged and skipped.
  void OnRegionUnits(void* sender, pf::BaseEventArgs& e);
  void OnCityInfo(void* sender, pf::BaseEventArgs& e);
  // Near band ("areaLine" 0): overlay hidden, 3D borders of the materialised border cells.
  // Far band: visible borders cleared, every region's overlay coloured by its camp.
  void upDateRegionArea();
  void ResetRangeArea() { upDateRegionArea(); }
  // Starts (or restarts) the flashing outline of a region.
  void HighLightRange(int rangid);
  // One step of every flash; flashes past three loops are dropped, keeping their last colour.
  void upDateRangeOutline();
  // Rebuilds the territory meshes of the city-centre cells in view, one per owner key.
  void updateAreaMesh();
  // The 3D border pieces of a city-border cell towards the neighbours in other regions; any
  // other cell gets nothing.
  void RefreashCityBorder(Tiled& _tile);
  // Territory lines of the cell, its neighbours and its building's footprint with theirs,
  // from the map's own data; nothing for a null cell or without a map.
  void RefreshTiledAreaLins(Tiled* tiled);
  // Owner keys of territory meshes: players and groups in separate key spaces.
  static int64_t TerritoryKey(bool player, int64_t id) { return (id << 1) | (player ? 1 : 0); }
  void CheckBattleResult();
  void ReBuildBuildings(Tiled& tiled);
  // Whether the cell's building model is shown in one camera-distance pass: `ask` answers once
  // per step-less type (Tiled::GetStepLessType) and `cache` keeps the pass's answers.
  static bool ShowBuildModel(Tiled& cell, std::unordered_map<std::string, bool>& cache,
                             const std::function<bool(Tiled&)>& ask);
  void OnReceiveMsg(void* sender, pf::BaseEventArgs& e);
  void OnViewLeave(void* sender, pf::BaseEventArgs& e);
  void OnUnits(void* sender, pf::BaseEventArgs& e);
  void OnTowerBattle(void* sender, pf::BaseEventArgs& e);
  void OnDynamicUnits(void* sender, pf::BaseEventArgs& e);
  void OnDynamicUnitChanged(void* sender, pf::BaseEventArgs& e);
  void OnMoveCityDnoe(void* sender, pf::BaseEventArgs& e);
  void OnKickOut(void* sender, pf::BaseEventArgs& e);
  void OnBattle(void* sender, pf::BaseEventArgs& e);
  void OnKillMonster(void* sender, pf::BaseEventArgs& e);
  void OnMonsterLeave(void* sender, pf::BaseEventArgs& e);
  void OnTroopHeroOnFormation(void* sender, pf::BaseEventArgs& e);
  void OnTroopHeroOffFormation(void* sender, pf::BaseEventArgs& e);
  void OnTroopHeroSwitchHeroFormation(void* sender, pf::BaseEventArgs& e);
  void OnTroopHeroAddHpFormation(void* sender, pf::BaseEventArgs& e);
  void OnTitleLevelUp(void* sender, pf::BaseEventArgs& e);
  void OnUpdateBuilding(void* sender, pf::BaseEventArgs& e);
  void OnEntityShowSuccess(void* sender, pf::BaseEventArgs& e);
  void OnDrawTroopPath(void* sender, pf::BaseEventArgs& e);
  void OnSelectMapTroop(void* sender, pf::BaseEventArgs& e);
  void OnSelectMapMulTroop(void* sender, pf::BaseEventArgs& e);
  void OnFixedUnits(void* sender, pf::BaseEventArgs& e);
  void OnFixedUnitChanged(void* sender, pf::BaseEventArgs& e);
  void OnBuildDone(void* sender, pf::BaseEventArgs& e);

  // Buildings and walls
  // fixed_units carries whole building records, fixed_unit_changed partial ones (the fields
  // present take their values); a key that names no cell and an entry that is no object are
  // skipped with a log line. ReBuildBuildings (re)creates the building entity of a cell for
  // the current detail level, re-creating it only when its model changes, and stores the
  // building on its footprint cells. Walls stand between neighbouring wall cells of one side
  // and are kept in _blockBuild under BlockKey of the ordered cell pair.
  // Stores the building on the cell, refreshes its defender effect and colours the cell with
  // the relation codes of the building's owner and of the cell's handler.
  void SetTiledOwnerStatus(const Building& building, Tiled& tiled);
  // Walls towards the six neighbours: dropped for a cell that is not a wall, drawn or raised
  // in place between two wall cells of one side whose tiles rows have a level.
  void ReBuildBlock(Tiled& tiled);
  // Drops the walls between the cell and its neighbours.
  void clearBlock(Tiled& tiled);
  // The defender effect of the last defending troop by its element; cleared at the levels
  // without troops or without a defender; unchanged for a defender missing from the registry.
  // Nothing for a null cell.
  void RefreshDefendEffect(Tiled* tiled);
  // The wall key of the pair: id(b) + id(a) * MAP_SIZE in 64-bit arithmetic.
  static int64_t BlockKey(int a, int b);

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
  // The frame's steps: day/night, battle results, flashing outlines, then the pinch and move
  // forwarding to Lua, each followed by the region check.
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
  void Subscribe();
  void SetCameraDefaultPos(pf::Vec3 position);
  void ShowAgeNotice();
  void OnCameraDistanceTroops(Ground& map, int team);
  void OnCameraDistanceCells(Ground& map, int team);
  void OnCameraDistanceScreen();
  void ReleaseLeaving(Ground& map);
  // Runs a snippet with the chunk name "chunkName" (failures are logged).
  static void RunLua(const std::string& code);
  // "GameScene:GetInstance():method(a,b,...)" from arguments already written as Lua literals.
  static std::string LuaCall(std::string_view method, std::initializer_list<std::string> args);
  // FireNow when now, else queued; released when there is no event service.
  static void FireEvent(pf::BaseEventArgs* e, bool now);
  // Monster pushes: one monster object of dynamic_units placed on its cell; a registered
  // monster taken off its cell and out of _monsterDic, with MonsterViewLeaveArgs.
  void PlaceMonster(Ground& map, std::string_view key, const nlohmann::ordered_json& unit);
  void MonsterLeave(int64_t guid);
  // The fight of a result on its cell: each side's entity, the facing angle, the side that
  // stays for result 1 or 2, then Tiled.OnBattleResult; nothing when the cell does not exist.
  void ShowOnCell(BattleResult r);

  // Camp colour of an owned region; nullopt without a row or for a colour that does not parse
  // (warned once per camp).
  std::optional<pf::Color> CampColor(int camp);

  std::weak_ptr<Ground> ground;
  std::set<int> m_kBadCampColors;
  bool m_bInit = false;
  std::vector<pf::EventSubscription> m_kSubscriptions;
  pf::EventSubscription m_kMsgPush;
};

}  // namespace hm
