// Buildings and walls on the map: the fixed_units and fixed_unit_changed pushes on a blank
// 60 x 60 map, the building entities, city inner buildings, walls and the defender effects.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/config/TilesConfig.h"
#include "foundation/definition/GameDef.h"
#include "foundation/entity/AssetUtility.h"
#include "foundation/entity/BuildData.h"
#include "foundation/entity/CastleData.h"
#include "foundation/entity/EffectData.h"
#include "foundation/entity/EffectLogic.h"
#include "foundation/entity/EmptyData.h"
#include "foundation/entity/TroopData.h"
#include "foundation/events/GameEvents.h"
#include "foundation/time/TimeComponent.h"
#include "foundation/utility/UT_Helper.h"
#include "link/network/EventTag.h"
#include "link/network/NetworkEventArgs.h"
#include "platform/core/Log.h"
#include "platform/framework/EntityGroup.h"
#include "worldmap/cells/BuildLogic.h"
#include "worldmap/cells/CastleLogic.h"
#include "worldmap/cells/EmptyLogic.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/model/MapServices.h"
#include "worldmap/scene/GameScene.h"
#include "worldmap/scene/tests/SceneWorld.h"

namespace hm::test {
namespace {

using Json = nlohmann::ordered_json;

// Near band: building models of every kind used here; middle band: no troops ("team" 0) and
// no building models.
const char* kBuildingRows = R"({"rows": [
  {"key": "1", "value": {"camera": [10, -30], "mapground": 0, "1": 2, "team": 2, "0": 2, "3": 2, "4": 2, "6": 2,
                         "7": 2, "105": 2}},
  {"key": "2", "value": {"camera": [-30, -45], "mapground": 1, "1": 1, "team": 0, "0": 1, "3": 1, "4": 1, "6": 1,
                         "7": 1, "105": 1}}]})";

// 901 a city; 600..602 walls of level 2..4, 603 a wall without a level; 700 a tower with a
// model per ground kind, 701 one whose model list is empty; 1050 a wharf turned 45 degrees;
// 100 a resource.
std::string TilesRows() {
  // Each row's id goes in twice, as the text key and as the number inside the value, so the two
  // can't drift apart. The table is handed over as text, in the same rows/key/value shape as the
  // literal above.
  Json rows = Json::array();
  auto row = [&](int id, Json value) {
    value["id"] = id;
    rows.push_back({{"key", std::to_string(id)}, {"value", value}});
  };
  row(901, {{"type", 3}, {"name", "city"}, {"level", 1}, {"model", {"MapZHdiban", "MapZHdiban", "MapZHdiban"}}});
  row(600, {{"type", 6}, {"level", 2}});
  row(601, {{"type", 6}, {"level", 3}});
  row(602, {{"type", 6}, {"level", 4}});
  row(603, {{"type", 6}});
  row(700, {{"type", 7}, {"name", "Tower"}, {"model", {"tower_a", "tower_b", "tower_c"}}});
  row(701, {{"type", 7}, {"name", "Bare"}, {"model", Json::array()}});
  row(1050, {{"type", 105}, {"name", "Wharf"}, {"model", {"wharf"}}, {"direction", 45}});
  row(100, {{"type", 1}, {"name", "Res"}, {"model", {"res"}}});
  return Json{{"rows", rows}}.dump();
}

// Inner buildings 11..13 with their offsets; 14 with a short offset; 15 on the centre itself.
std::string BuildingsRows() {
  Json rows = Json::array();
  auto row = [&](int id, Json offset) {
    rows.push_back({{"key", std::to_string(id)}, {"value", {{"id", id}, {"name", "b"}, {"offset", offset}}}});
  };
  // Offsets are column and row steps from the city's centre. Rows 14 and 15 are there to be
  // refused: one has a single number, the other would land on the city itself.
  row(11, {1, 1});
  row(12, {1, 2});
  row(13, {2, 0});
  row(14, {1});
  row(15, {0, 0});
  return Json{{"rows", rows}}.dump();
}

// Camp 3's main city by level.
std::string CampRows() {
  // The level list is read from one: city_lv 2 picks its second entry, 12, which fills {0} and
  // gives "maincity_12". That is the one camp model registered as an asset below.
  return Json{{"rows",
               {{{"key", "3"},
                 {"value", {{"id", 3}, {"FactionMainCity", "maincity_{0}"}, {"FactionMainCityLevel", {11, 12, 13}}}}}}}}
      .dump();
}

// The player 5 of group 3, its city far from the cells used here.
const Json kPlayer = {{"id", 5}, {"gid", 3}, {"age", 30}, {"city_pos", {50, 50}}};

const std::string kConstruction = AssetUtility::GetEntityAsset("Construction");
const std::string kTutorialCity = "Assets/Tutorial/City.prefab";
std::string Model(const std::string& name) { return UT_Helper::Format(GameDef::TiledModelPath, name); }
std::string Wall(int level) { return UT_Helper::Format(GameDef::field2_wall_B_lv, std::to_string(level)); }

// A logged-in player on a blank map in the near view, with every asset these tests load registered
// in advance. Tests send pushes through Fixed and Changed, then read the cells, the entity
// component and the three event records. The records grow until a test clears them.
class BuildingWorld : public SceneWorld {
 public:
  explicit BuildingWorld(GeneratedMap generated = Blank(60, 60), const Json& player = kPlayer)
      : SceneWorld(std::move(generated), {{"stepless_map.txt", kBuildingRows},
                                          {"tiles.txt", TilesRows()},
                                          {"buildings.txt", BuildingsRows()},
                                          {"camp.txt", CampRows()}}) {
    // Added only while GameEntry reports no time component, so a component that is already there
    // isn't added a second time.
    if (GameEntry::TimeComp() == nullptr) {
      Add<TimeComponent>();
      GameEntry::InitCustomComponents();
    }
    // The cells read their rows as the client wires them.
    MapServices::Set({.GetTiles = [](int id) -> const TilesConfig* {
                        return GameEntry::GameCfg()->GetConfig<TilesConfig>(id, "tiles");
                      },
                      .Geti32Ground = [](int x, int y) { return GameScene::Instance()->Geti32Ground(x, y); },
                      .GetTiledByPos = [](int x, int y) -> Tiled* {
                        // The ground is checked first because a cell may be asked for while the
                        // scene has none; the answer is then a null cell.
                        const std::shared_ptr<hm::Ground> g = GameScene::Instance()->GetGround();
                        return g ? g->GetTiledByPos(x, y) : nullptr;
                      }});
    pf::AssetLoader& loader = services->GetComponent<pf::BaseComponent>()->GetAssetLoader();
    std::vector<std::string> assets = {kConstruction, std::string(GameDef::MapZHdiban), "maincity_12", kTutorialCity,
                                       std::string(GameDef::FX_WorldMap_chaichu_somke_1),
                                       std::string(GameDef::FX_WorldMap_chaichu_somke_7),
                                       std::string(GameDef::Fx_WorldMap_JianZhuShengJi),
                                       std::string(GameDef::Resource_Node)};
    for (const char* m : {"tower_a", "tower_b", "tower_c", "wharf", "res"}) assets.push_back(Model(m));
    for (int level = 1; level <= 5; ++level) assets.push_back(Wall(level));
    for (std::string_view e : {GameDef::FX_WorldMap_Defend_Water_01, GameDef::FX_WorldMap_Defend_Fire_01,
                               GameDef::FX_WorldMap_Defend_Wind_01, GameDef::FX_WorldMap_Defend_Earth_01})
      assets.emplace_back(e);
    // Each asset path yields a node named after itself. The inner lambda copies the path, because
    // the vector is gone once the constructor returns while the loader still holds the factory.
    for (const std::string& a : assets) loader.RegisterTemplate(a, [a] { return pf::Node::Create(a); });

    Login(player);
    SetView(kNear);
    Init();
    // Read after Init and kept as a shared pointer, so a test can still look into this scene after
    // disposing it.
    scene = GameScene::Instance();
    // The records subscribe last, so whatever Init raises is not in them and a fresh world starts
    // with three empty lists.
    Listen<TiledRecoverChangedArgs>([this](auto& e) { recovers.push_back(e.Pos()); });
    Listen<BuildingChangedArgs>([this](auto& e) { changed.push_back(e.TiledID()); });
    Listen<BuildDone>([this](auto& e) { done.push_back(e.TiledId()); });
  }
  // The services set in the constructor reach through GameScene::Instance, so they are replaced by
  // empty ones before the base world is torn down.
  ~BuildingWorld() { MapServices::Set({}); }

  // The push as the link delivers it; queued events drained and shows loaded.
  void Push(EventTag tag, Json item) {
    // FireNow runs the handlers inside this call; the two frames after it are what lets a test
    // check entities on the very next line.
    events->FireNow(this, NetworkEventArgs::Create(tag, {std::move(item)}));
    Frames(2);
  }
  void Fixed(Json item) { Push(EventTag::fixed_units, std::move(item)); }
  void Changed(Json item) { Push(EventTag::fixed_unit_changed, std::move(item)); }

  // The lookup result is dereferenced unchecked, so the position must be on the map: 0 to 59 on
  // both axes for the default one.
  Tiled& Cell(int x, int y) { return *map->GetTiledByPos(x, y); }
  // The loaded entities made from an asset.
  std::vector<pf::EntityLogic*> Loaded(const std::string& asset) const {
    std::vector<pf::EntityLogic*> out;
    for (pf::EntityLogic* e : entity->GetAllLoadedEntities())
      if (e->EntityAssetName() == asset) out.push_back(e);
    return out;
  }
  // The asset of the cell's building entity; "" when it shows none.
  std::string Shown(const Tiled& cell) const {
    // An id alone doesn't prove that something is shown: a hidden building leaves its id in the
    // cell. So "" covers both a zero id and an id whose entity is gone.
    pf::EntityLogic* e = cell.Entityid != 0 ? entity->GetEntity(cell.Entityid) : nullptr;
    return e != nullptr ? e->EntityAssetName() : std::string();
  }

  std::shared_ptr<GameScene> scene;
  std::vector<std::string> recovers;
  std::vector<int> changed;
  std::vector<int> done;

 private:
  template <class T, class F>
  void Listen(F f) {
    // The handler is registered under T's own event id, which is what makes the static_cast back
    // to T valid.
    m_kListeners.emplace_back(*events, T::EventId,
                              pf::EventHandler(this, [f](void*, pf::BaseEventArgs& e) { f(static_cast<T&>(e)); }));
  }
  // Declared after the record vectors and therefore destroyed before them, so the subscriptions go
  // while the vectors their handlers write to still exist.
  std::vector<pf::EventSubscription> m_kListeners;
};

// Fields in extra replace the defaults of the same name. The replacement is shallow: a "data"
// object given here is taken whole. The group is 64 bits wide because one test sends a value that
// needs more than 32.
Json City(int owner, int64_t gid, Json extra = Json::object()) {
  Json b = {{"tid", 3}, {"id", 901}, {"owner", owner}, {"gid", gid}};
  b.update(extra);
  return b;
}

// A group of 0 stands for no group; the wall tests rely on it not counting as a shared side.
Json Unit(int tid, int id, int owner, int64_t gid = 0) {
  return {{"tid", tid}, {"id", id}, {"owner", owner}, {"gid", gid}};
}

// Positions is a list of [x, y] pairs, so even a single cell needs double braces: {{11, 10}}.
Json WithFootprint(Json building, Json positions) {
  building["pos_list"] = std::move(positions);
  return building;
}

TEST(SceneBuildingsTest, NeutralCityTakesItsOwnerAsGroupAndTheCentreItsKey) {
  BuildingWorld w;
  // Both entries carry the same owner, group and centre and differ only in tid, so any difference
  // in the result comes from the kind. For 101 the group 3 becomes the owner 7 and the centre {1,
  // 1} becomes the key's {10, 10}.
  w.Fixed({{"[10,10]", {{"tid", 101}, {"owner", 7}, {"gid", 3}, {"center", {1, 1}}}},
           {"[12,12]", {{"tid", 2}, {"owner", 7}, {"gid", 3}, {"center", {1, 1}}}}});
  const Tiled& neutral = w.Cell(10, 10);
  EXPECT_EQ(neutral.building.gid, 7);
  EXPECT_EQ(neutral.building.center, (std::vector<int32_t>{10, 10}));
  const Tiled& around = w.Cell(12, 12);  // a footprint kind keeps the centre it was sent
  EXPECT_EQ(around.building.gid, 3);
  EXPECT_EQ(around.building.center, (std::vector<int32_t>{1, 1}));
  // One change event per entry, in the order the push lists them; ordered_json keeps that order.
  EXPECT_EQ(w.changed, (std::vector<int>{neutral.id, around.id}));
}

TEST(SceneBuildingsTest, RecoverEventOnlyWhileTheDefendersRegainStrength) {
  BuildingWorld w;
  // A fixed starting time gives the offsets below a known base that is far from 0, so "zero" can't
  // be mistaken for a time close to now.
  GameEntry::TimeComp()->SetServerMillisecondsTime(1'700'000'000'000);
  struct Case {
    const char* name;
    bool zero;       // a recover time of 0
    int64_t offset;  // else the recover time from now
    bool fired;
  } cases[] = {{"now", false, 0, false}, {"zero", true, 0, true}, {"ahead", false, 60000, true}, {"past", false, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both pushes must follow the same rule, so each case runs through the full and the partial
    // one, with the record cleared in between.
    for (EventTag tag : {EventTag::fixed_units, EventTag::fixed_unit_changed}) {
      w.recovers.clear();
      // Taken from the clock anew for each push, since the frames of the previous push may have
      // moved it. A time equal to now must not fire, so the comparison is strict; 0 fires although
      // it lies in the past.
      const int64_t recover = c.zero ? 0 : GameEntry::TimeComp()->GetServerMilliseconds() + c.offset;
      w.Push(tag, {{"[10,10]", {{"tid", 7}, {"id", 700}, {"defencer_recover_time", recover}}}});
      EXPECT_EQ(w.recovers, c.fired ? std::vector<std::string>{"[10,10]"} : std::vector<std::string>{});
    }
  }
}

TEST(SceneBuildingsTest, PartialRecordsMergeByFieldName) {
  BuildingWorld w;
  // Every field compared below gets a value of its own, so a merge that resets one is noticed. The
  // "name" inside "data" differs from the outer one to show that the two levels stay apart.
  w.Fixed({{"[10,10]",
            {{"tid", 7}, {"id", 700}, {"owner", 8}, {"gid", 4}, {"hp", 50}, {"max_hp", 100}, {"name", "Tower of 8"},
             {"defend_list", {1, 2}}, {"data", {{"name", "n"}}}}}});
  // A copy, not a reference: the next push changes the cell's building in place.
  const Building before = w.Cell(10, 10).building;

  w.Changed({{"[10,10]", {{"hp", 30}}}});
  Building expected = before;
  expected.hp = 30;
  auto same = [](const Building& a, const Building& b) {
    return a.tid == b.tid && a.id == b.id && a.owner == b.owner && a.gid == b.gid && a.hp == b.hp &&
           a.max_hp == b.max_hp && a.name == b.name && a.defend_list == b.defend_list && a.data == b.data &&
           a.center == b.center;
  };
  EXPECT_TRUE(same(w.Cell(10, 10).building, expected));

  // Started only now, so the count below covers the bad entry alone. Text where a number belongs
  // must leave hp at 30 and log exactly one warning that names the field.
  LogRecorder logs;
  w.Changed({{"[10,10]", {{"hp", "thirty"}}}});
  EXPECT_TRUE(same(w.Cell(10, 10).building, expected));
  int warnings = 0;
  for (const auto& line : logs.lines)
    warnings += line.level == pf::LogLevel::Warning && line.text.find("\"hp\"") != std::string::npos ? 1 : 0;
  EXPECT_EQ(warnings, 1);
}

TEST(SceneBuildingsTest, ANewConfigurationOfThePlayersBuildingIsFinished) {
  BuildingWorld w;
  // Two towers with the same configuration; the first belongs to player 5, who is logged in, the
  // second to 8.
  w.Fixed({{"[10,10]", Unit(7, 700, 5)}, {"[14,10]", Unit(7, 700, 8)}});
  struct Case {
    const char* key;
    Json change;
    bool fires;
  } cases[] = {
      {"[10,10]", {{"id", 700}}, false},   // the same configuration
      {"[10,10]", {{"hp", 9}}, false},     // no id in the entry
      {"[14,10]", {{"id", 701}}, false},   // another player's building
      {"[10,10]", {{"id", 701}}, true},    // the player's building upgraded
  };
  // All cases share one world and build on each other. The upgrade has to stay last: it turns the
  // cell's id from 700 into 701, after which the first case would no longer be "the same
  // configuration".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + c.change.dump());
    w.done.clear();
    w.Changed({{c.key, c.change}});
    const int id = w.map->GetTiledByKey(c.key)->id;
    EXPECT_EQ(w.done, c.fires ? std::vector<int>{id} : std::vector<int>{});
  }
  // Counted after all four cases, so a single effect also proves that the three quiet ones created
  // none.
  const auto effects = w.Loaded(std::string(GameDef::Fx_WorldMap_JianZhuShengJi));
  ASSERT_EQ(effects.size(), 1u);
  auto* effect = dynamic_cast<EffectLogic*>(effects[0]);
  ASSERT_NE(effect, nullptr);
  const std::shared_ptr<EffectData> data = effect->m_data;
  ASSERT_NE(data, nullptr);
  EXPECT_FLOAT_EQ(data->Lifetime(), 3.0f);
  EXPECT_EQ(data->Position(), w.Cell(10, 10).position);
  EXPECT_EQ(effect->Group()->Name(), "Effect");
}

TEST(SceneBuildingsTest, InnerBuildingsFollowTheirOffsetsAndTheRowParity) {
  BuildingWorld w;
  const int cx = 20;
  // The list mixes three valid ids with four entries that must be passed over: 14, 15, a text and
  // an id without a row. The bad ones must not stop the handling or throw.
  w.Fixed({{"[20,4]", City(5, 3, {{"data", {{"edifice", {11, 12, 13, 14, 15, "x", 99}}}}})}});
  struct Case {
    int x, y, indexid;
  } cases[] = {{cx + 1, 5, 11}, {cx + 2, 6, 12}, {cx + 2, 4, 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.indexid);
    const Tiled& cell = w.Cell(c.x, c.y);
    // An inner cell is a copy of the city with tid 2: it keeps the city's id 901 and points back
    // through its centre, and indexid alone tells which inner building stands there.
    EXPECT_EQ(cell.building.tid, 2);
    EXPECT_EQ(cell.building.indexid, c.indexid);
    EXPECT_EQ(cell.building.id, 901);
    EXPECT_EQ(cell.building.center, (std::vector<int32_t>{20, 4}));
    EXPECT_EQ(cell.Color(), 201);  // the player's city colours its inner cells
  }
  // The short offset, the centre's own cell, the text and the unknown id place nothing: only
  // three cells hold a copy, and the centre keeps its city.
  EXPECT_EQ(w.Cell(cx, 4).building.tid, 3);
  EXPECT_EQ(w.Shown(w.Cell(cx, 4)), GameDef::MapZHdiban);
  // Counting over the whole area catches a copy that landed on an unexpected cell, which the three
  // checks above would miss.
  int held = 0;
  for (Tiled* cell : w.map->GetAreaTileds({cx, 4}, 4)) held += cell->building.indexid != 0 ? 1 : 0;
  EXPECT_EQ(held, 3);
}

TEST(SceneBuildingsTest, WallsStandBetweenWallCellsOfOneSideAndRiseInPlace) {
  BuildingWorld w;
  w.Fixed({{"[10,10]", Unit(6, 600, 8)}, {"[11,10]", Unit(6, 601, 8)}});
  ASSERT_EQ(w.scene->_blockBuild.size(), 1u);
  const int a = w.Cell(10, 10).id, b = w.Cell(11, 10).id;
  // An entry maps the pair's key to two numbers: first the wall's entity id, second its level.
  // Cells of level 2 and 3 give a wall of level 3, so the higher one wins.
  auto wall = w.scene->_blockBuild.begin();
  EXPECT_EQ(wall->first, GameScene::BlockKey(a, b));
  EXPECT_EQ(wall->second[1], 3);
  // Kept as a number, because the next push replaces the entry and the iterator must not be used
  // after it.
  const int first = wall->second[0];
  ASSERT_EQ(w.Loaded(Wall(3)).size(), 1u);
  auto* shown = dynamic_cast<EmptyLogic*>(w.Loaded(Wall(3))[0]);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Group()->Name(), "Build");
  EXPECT_EQ(shown->m_data->AssetPath(), Wall(3));
  EXPECT_EQ(shown->m_data->Position(), w.Cell(10, 10).position);

  // Cell 600 becomes 602, so the pair is now 4 and 3 and the wall rises to 4. The entry stays
  // under its key while the entity behind it is exchanged: the old one must be hidden or two walls
  // would overlap.
  w.Changed({{"[10,10]", {{"id", 602}}}});
  ASSERT_EQ(w.scene->_blockBuild.size(), 1u);
  EXPECT_EQ(w.scene->_blockBuild.begin()->second[1], 4);
  EXPECT_NE(w.scene->_blockBuild.begin()->second[0], first);
  EXPECT_FALSE(w.entity->HasEntity(first));
  EXPECT_EQ(w.Loaded(Wall(3)).size(), 0u);
  EXPECT_EQ(w.Loaded(Wall(4)).size(), 1u);
}

TEST(SceneBuildingsTest, AWallReplacedByAnotherKindLosesItsWalls) {
  BuildingWorld w;
  Json push = {{"[10,10]", Unit(6, 600, 8)}};
  // The area includes its own centre, which is already in the push, so only the six cells around
  // it are added.
  for (Tiled* n : w.map->GetAreaTileds({10, 10}, 1))
    if (n->pos != std::array<int32_t, 2>{10, 10}) push[n->ServerSrtingPos()] = Unit(6, 600, 8);
  w.Fixed(push);
  const int centre = w.Cell(10, 10).id;
  // A key is first * MAP_SIZE + second, so division gives the first cell and the remainder the
  // second. Both must be tested, since the centre can be on either side of a pair.
  auto touches = [&] {
    int n = 0;
    for (const auto& [key, wall] : w.scene->_blockBuild)
      n += key / Ground::MAP_SIZE == centre || key % Ground::MAP_SIZE == centre ? 1 : 0;
    return n;
  };
  ASSERT_EQ(touches(), 6);
  // Derived from the total rather than written down, so the check rests only on the six walls at
  // the centre.
  const size_t ring = w.scene->_blockBuild.size() - 6;  // walls among the neighbours themselves

  w.Fixed({{"[10,10]", Unit(7, 700, 8)}});
  EXPECT_EQ(touches(), 0);
  EXPECT_EQ(w.scene->_blockBuild.size(), ring);
  // The entries and the shown entities are checked separately: erasing an entry without hiding its
  // entity would leave a wall standing that nothing refers to.
  EXPECT_EQ(w.Loaded(Wall(2)).size(), ring);
}

TEST(SceneBuildingsTest, NoWallWithoutOneSideOrALevel) {
  struct Case {
    const char* name;
    // The first case matters most: both groups are 0, which is equal but means no group, so two
    // different owners don't become one side.
    Json a, b;
  } cases[] = {
      {"two owners", Unit(6, 600, 8, 0), Unit(6, 600, 9, 0)},
      {"two owners, two groups", Unit(6, 600, 8, 4), Unit(6, 600, 9, 6)},
      {"row without a level", Unit(6, 600, 8), Unit(6, 603, 8)},
      {"neighbour of another kind", Unit(6, 600, 8), Unit(7, 700, 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each case, so that no wall or cell of the previous one can affect the
    // result.
    BuildingWorld w;
    w.Fixed({{"[10,10]", c.a}, {"[11,10]", c.b}});
    EXPECT_TRUE(w.scene->_blockBuild.empty());
  }
  // The counterpart to the refusals: different owners are enough for a wall when they share the
  // group 4.
  BuildingWorld w;  // two owners of one group
  w.Fixed({{"[10,10]", Unit(6, 600, 8, 4)}, {"[11,10]", Unit(6, 600, 9, 4)}});
  EXPECT_EQ(w.scene->_blockBuild.size(), 1u);
}

TEST(SceneBuildingsTest, TheDemoCityClaimsItsSixFootprintCells) {
  // A path relative to the working directory; the test fails with the hint below when started from
  // elsewhere.
  std::ifstream file("content/devserver/demo.json");
  ASSERT_TRUE(file.good()) << "run from the source folder";
  const Json demo = Json::parse(file);
  Json push;
  for (const Json& rule : demo.at("rules"))
    for (const Json& frame : rule.value("frames", Json::array()))
      // ["evt", ["fixed_units", n, data]]
      if (frame.is_array() && frame.size() == 2 && frame[0] == "evt" && frame[1].is_array() &&
          frame[1].size() == 3 && frame[1][0] == "fixed_units")
        push = frame[1][2];
  ASSERT_TRUE(push.is_object());

  // The player must match the demo data: id 1001 owns the city at (40, 40), otherwise the colour
  // 201 of the player's own cells would not appear.
  BuildingWorld w(Blank(60, 60), {{"id", 1001}, {"gid", 7}, {"age", 30}, {"city_pos", {40, 40}}});
  w.Fixed(push);
  Tiled& city = w.Cell(40, 40);
  auto* castle = w.entity->GetEntity<CastleLogic>(city.Entityid);
  ASSERT_NE(castle, nullptr);
  EXPECT_EQ(castle->EntityAssetName(), GameDef::MapZHdiban);
  EXPECT_EQ(castle->Group()->Name(), "Castle");
  EXPECT_EQ(castle->Data()->Building().owner, 1001);
  EXPECT_EQ(city.Color(), 201);
  ASSERT_EQ(city.building.pos_list.size(), 6u);
  for (const auto& p : city.building.pos_list) {
    SCOPED_TRACE(testing::Message() << p[0] << "," << p[1]);
    const Tiled& part = w.Cell(p[0], p[1]);
    // Footprint cells hold a copy of the city with the same tid 3, so tid can't tell the centre
    // from its parts; IsCenter does that by the stored centre.
    EXPECT_EQ(part.building.tid, 3);
    EXPECT_EQ(part.building.center, (std::vector<int32_t>{40, 40}));
    EXPECT_EQ(part.building.owner, 1001);
    EXPECT_EQ(part.Color(), 201);
    EXPECT_FALSE(part.IsCenter());
  }
}

TEST(SceneBuildingsTest, ANewCentreReleasesTheOldFootprint) {
  BuildingWorld w;
  w.Fixed({{"[20,20]", City(5, 3, {{"pos_list", {{21, 20}, {19, 20}}}})}});
  ASSERT_EQ(w.Cell(21, 20).building.tid, 3);
  // Drops the events of the first push, so the order checked at the end belongs to the second one
  // alone.
  w.changed.clear();
  w.Fixed({{"[20,20]", City(5, 3, {{"pos_list", {{21, 20}}}})}});
  EXPECT_EQ(w.Cell(19, 20).building.tid, 0);
  EXPECT_EQ(w.Cell(19, 20).building.owner, 0);
  EXPECT_EQ(w.Cell(21, 20).building.tid, 3);
  // The order shows the steps: both old footprint cells are released, then (21, 20) is claimed
  // again, and the centre comes last. Releasing after claiming would empty (21, 20), which is in
  // both lists.
  EXPECT_EQ(w.changed, (std::vector<int>{w.Cell(21, 20).id, w.Cell(19, 20).id, w.Cell(21, 20).id, w.Cell(20, 20).id}));
}

TEST(SceneBuildingsTest, AFootprintListingTheCentreLeavesTheCentreItsBuilding) {
  BuildingWorld w;
  w.Fixed({{"[20,20]", City(5, 3, {{"pos_list", {{20, 20}, {21, 20}}}})}});
  // The second push is the one that matters. It releases the old footprint, and that list names
  // the centre itself; without an exception for it the city would be wiped along with its parts.
  w.Fixed({{"[20,20]", City(5, 3, {{"pos_list", {{20, 20}, {21, 20}}}})}});
  EXPECT_EQ(w.Cell(20, 20).building.tid, 3);
  EXPECT_TRUE(w.Cell(20, 20).IsCenter());
  EXPECT_EQ(w.Shown(w.Cell(20, 20)), GameDef::MapZHdiban);
  EXPECT_EQ(w.Cell(21, 20).building.tid, 3);
}

TEST(SceneBuildingsTest, DefenderEffectByTheLastDefendersElement) {
  BuildingWorld w;
  struct Case {
    int armType;
    std::string_view effect;
  } cases[] = {{1, GameDef::FX_WorldMap_Defend_Water_01},
               {2, GameDef::FX_WorldMap_Defend_Fire_01},
               {3, GameDef::FX_WorldMap_Defend_Wind_01},
               {9, GameDef::FX_WorldMap_Defend_Earth_01}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.armType);
    // Registers troop 5 again with another arm type each time, so the same cell must swap its
    // effect from case to case.
    w.Register(TroopWorld::TroopJson(5, 2, {10, 10}, false, c.armType));
    Json b = Unit(7, 700, 8);
    // The trailing 0 is no troop. The last defender is therefore 5, not simply the last entry of
    // the list.
    b["defend_list"] = {5, 0};
    w.Fixed({{"[10,10]", b}});
    const Tiled& cell = w.Cell(10, 10);
    EXPECT_EQ(cell.m_cureffectpath, c.effect);
    ASSERT_NE(cell.m_effectObject, 0);
    EXPECT_EQ(w.entity->GetEntity(cell.m_effectObject)->EntityAssetName(), c.effect);
  }

  // A defender missing from the registry leaves the effect as it is.
  Json unknown = Unit(7, 700, 8);
  unknown["defend_list"] = {77};
  w.Fixed({{"[10,10]", unknown}});
  // Earth is what the final case of the loop left behind, so this check depends on the order of
  // the cases.
  EXPECT_EQ(w.Cell(10, 10).m_cureffectpath, GameDef::FX_WorldMap_Defend_Earth_01);

  // No troops at this level: cleared.
  w.SetView(kMiddle);
  Json b = Unit(7, 700, 8);
  b["defend_list"] = {5, 0};
  w.Fixed({{"[10,10]", b}});
  EXPECT_EQ(w.Cell(10, 10).m_cureffectpath, "");
  EXPECT_EQ(w.Cell(10, 10).m_effectObject, 0);
  EXPECT_TRUE(w.Loaded(std::string(GameDef::FX_WorldMap_Defend_Earth_01)).empty());
}

TEST(SceneBuildingsTest, BuildingsShowTheirRowsModel) {
  // Yaw is in degrees. A wharf faces its first footprint cell, 90 for east and 270 for west, and
  // falls back to the row's direction 45 without one. With {-1, 10} first, the valid second cell
  // isn't tried.
  struct Case {
    const char* name;
    Json building;
    std::string asset;  // "" for no entity
    float yaw;
  } cases[] = {
      {"tower", Unit(7, 700, 8), Model("tower_a"), 0},
      {"wharf without a footprint", Unit(105, 1050, 8), Model("wharf"), 45},
      {"wharf whose first footprint cell is off the map", WithFootprint(Unit(105, 1050, 8), {{-1, 10}, {11, 10}}),
       Model("wharf"), 45},
      {"wharf towards its footprint in the east", WithFootprint(Unit(105, 1050, 8), {{11, 10}}), Model("wharf"), 90},
      {"wharf towards its footprint in the west", WithFootprint(Unit(105, 1050, 8), {{9, 10}}), Model("wharf"), 270},
      {"tower ignores its footprint's direction", WithFootprint(Unit(7, 700, 8), {{11, 10}}), Model("tower_a"), 0},
      {"row without a model", Unit(7, 701, 8), "", 0},
      {"no row", Unit(7, 777, 8), "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildingWorld w;
    w.Fixed({{"[10,10]", c.building}});
    const Tiled& cell = w.Cell(10, 10);
    EXPECT_EQ(w.Shown(cell), c.asset);
    // Without an entity there is no logic to look at, so the remaining checks apply only to cases
    // with a model.
    if (c.asset.empty()) continue;
    auto* logic = w.entity->GetEntity<BuildLogic>(cell.Entityid);
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(logic->Group()->Name(), "Build");
    EXPECT_NEAR(logic->Data()->Rotation().eulerAngles().y, c.yaw, 0.01f);
    EXPECT_EQ(logic->Data()->TiledId(), cell.id);
    EXPECT_EQ(logic->Data()->Owner(), 8);
  }
}

TEST(SceneBuildingsTest, AnUnchangedBuildingKeepsItsEntity) {
  BuildingWorld w;
  w.Fixed({{"[10,10]", Unit(7, 700, 8)}});
  const int id = w.Cell(10, 10).Entityid;
  ASSERT_NE(id, 0);
  // Only the owner changes, from 8 to 9, and the model stays the same. Neither this push nor the
  // distance update may rebuild the entity.
  w.Fixed({{"[10,10]", Unit(7, 700, 9)}});
  w.Distance(kNear);
  EXPECT_EQ(w.Cell(10, 10).Entityid, id);
  EXPECT_EQ(w.Loaded(Model("tower_a")).size(), 1u);

  // At a level without building models the entity is hidden and its id kept.
  w.SetView(kMiddle);
  w.Fixed({{"[10,10]", Unit(7, 700, 9)}});
  // A nonzero Entityid therefore doesn't mean that the building is visible; ask the entity
  // component as well.
  EXPECT_EQ(w.Cell(10, 10).Entityid, id);
  EXPECT_FALSE(w.entity->HasEntity(id));
}

TEST(SceneBuildingsTest, RemovingAShownBuildingPlaysTheSmokeOnce) {
  BuildingWorld w;
  Json building = Unit(1, 100, 0);
  building["done_time"] = 1;  // a resource point under construction shows the construction
  w.Fixed({{"[10,10]", building}});
  const int construction = w.Cell(10, 10).Entityid;
  ASSERT_EQ(w.Shown(w.Cell(10, 10)), kConstruction);

  // An empty record means that the cell has no building any more.
  w.Fixed({{"[10,10]", Json::object()}});
  w.Distance(kNear);
  // Neither the distance update nor a second empty record may play the smoke again: by then the
  // cell's id is 0 and nothing is shown that could be removed.
  w.Fixed({{"[10,10]", Json::object()}});
  const Tiled& cell = w.Cell(10, 10);
  EXPECT_FALSE(w.entity->HasEntity(construction));
  EXPECT_EQ(cell.Entityid, 0);
  EXPECT_EQ(cell.m_tiledLogic, 0);  // no resource model either
  const auto smoke = w.Loaded(std::string(GameDef::FX_WorldMap_chaichu_somke_7));
  ASSERT_EQ(smoke.size(), 1u);
  EXPECT_TRUE(w.Loaded(std::string(GameDef::FX_WorldMap_chaichu_somke_1)).empty());
  auto* logic = dynamic_cast<EmptyLogic*>(smoke[0]);
  ASSERT_NE(logic, nullptr);
  EXPECT_EQ(logic->Group()->Name(), "Effect");
  EXPECT_EQ(logic->m_data->AssetPath(), GameDef::FX_WorldMap_gjfanwei_tishi);
  EXPECT_EQ(logic->m_data->TiledId(), cell.id);
}

// The model needs a camp row for the group and a level that its list covers. Levels 0 and 99 fall
// outside 1 to 3. The group 2^40 + 3 has 3 in its lower 32 bits, so cutting it short would wrongly
// find camp 3.
TEST(SceneBuildingsTest, CityModelFromTheCampRowElseTheDefault) {
  struct Case {
    const char* name;
    Json data;
    int64_t gid;
    std::string model;
  } cases[] = {
      {"city_lv 2 of camp 3", {{"city_lv", 2}}, 3, "maincity_12"},
      {"city_lv 0", {{"city_lv", 0}}, 3, std::string(GameDef::MapZHdiban)},
      {"city_lv 99", {{"city_lv", 99}}, 3, std::string(GameDef::MapZHdiban)},
      {"no city_lv", Json::object(), 3, std::string(GameDef::MapZHdiban)},
      {"group beyond 32 bits", {{"city_lv", 2}}, (int64_t{1} << 40) + 3, std::string(GameDef::MapZHdiban)},
      {"no camp row", {{"city_lv", 2}}, 8, std::string(GameDef::MapZHdiban)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildingWorld w;
    w.Fixed({{"[10,10]", City(8, c.gid, {{"data", c.data}})}});
    EXPECT_EQ(w.Shown(w.Cell(10, 10)), c.model);
  }
}

TEST(SceneBuildingsTest, TheTutorialsCityIsKeptForTheDefaultModel) {
  BuildingWorld w;
  Tiled& cell = w.Cell(10, 10);
  auto data = std::make_shared<CastleData>(EntityExtension::GenerateSerialId(w.entity), cell.position, Building{},
                                           kTutorialCity);
  // The flag marks this city as the tutorial's; the test shows it by hand and then writes its id
  // into the cell, as no push has created it.
  data->isTutorialCreate = true;
  const int id = EntityExtension::ShowEntity<CastleLogic>(w.entity, kTutorialCity, EntityGroup::Castle, data);
  // Showing loads the asset over some frames, so the id is used only after the entity exists.
  ASSERT_TRUE(w.StepUntil([&] { return w.entity->HasEntity(id); }));
  cell.Entityid = id;

  // Group 8 has no camp row, so the city would get the default model, and in that case the
  // tutorial's entity stays. Its data is still updated: the text "4" reads back as the number 4.
  w.Fixed({{"[10,10]", City(5, 8, {{"data", {{"title_lv", "4"}}}})}});
  EXPECT_EQ(cell.Entityid, id);
  EXPECT_EQ(w.Shown(cell), kTutorialCity);
  EXPECT_EQ(data->Building().data.value("title_lv", 0), 4);  // written into the shown city

  w.Fixed({{"[10,10]", City(5, 3, {{"data", {{"city_lv", 2}}}})}});  // a camp model replaces it
  EXPECT_NE(cell.Entityid, id);
  EXPECT_EQ(w.Shown(cell), "maincity_12");
  EXPECT_FALSE(w.entity->HasEntity(id));
}

TEST(SceneBuildingsTest, WallKeysOfABigMapAreDistinct) {
  BuildingWorld w(Blank(1200, 1200));
  // Keys are built from MAP_SIZE, which follows the loaded map; this makes sure that the big map's
  // 1,440,000 is in use before any key is computed.
  ASSERT_EQ(Ground::MAP_SIZE, 1200 * 1200);
  const int last = Ground::MAP_SIZE - 1;
  std::set<int64_t> keys;
  // The highest ids, where a 32-bit product would overflow, together with the lowest. Each pair is
  // taken in both orders, giving 30 keys, since (a, b) and (b, a) are different keys.
  const int ids[] = {last, last - 1, last - 1200, last - 1201, 0, 1};
  int pairs = 0;
  for (int a : ids) {
    for (int b : ids) {
      if (a == b) continue;
      ++pairs;
      const int64_t key = GameScene::BlockKey(a, b);
      EXPECT_EQ(key, int64_t{b} + int64_t{a} * Ground::MAP_SIZE);
      keys.insert(key);
    }
  }
  EXPECT_EQ(keys.size(), static_cast<size_t>(pairs));

  // Two wall cells in the last row: the wall is stored under the pair's full key.
  w.Fixed({{"[1198,1199]", Unit(6, 600, 8)}, {"[1199,1199]", Unit(6, 600, 8)}});
  ASSERT_EQ(w.scene->_blockBuild.size(), 1u);
  // Here 1,439,998 * 1,440,000 + 1,439,999 = 2,073,598,559,999, far above the 32-bit limit, so
  // both the product and the map's key type have to be 64 bits wide.
  const int64_t key = w.scene->_blockBuild.begin()->first;
  EXPECT_EQ(key, int64_t{last} + int64_t{last - 1} * Ground::MAP_SIZE);
  EXPECT_GT(key, int64_t{INT32_MAX});
}

TEST(SceneBuildingsTest, AConstructionPushedTwiceShowsOneEntity) {
  BuildingWorld w;
  // The id 0 has no row in the tiles table; the done_time is what brings up the construction.
  Json building = Unit(4, 0, 5);
  building["done_time"] = 5000;
  w.Fixed({{"[10,10]", building}});
  const int id = w.Cell(10, 10).Entityid;
  w.Fixed({{"[10,10]", building}});
  EXPECT_EQ(w.Cell(10, 10).Entityid, id);
  const auto shown = w.Loaded(kConstruction);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->Group()->Name(), "Build");
  auto* logic = dynamic_cast<EmptyLogic*>(shown[0]);
  ASSERT_NE(logic, nullptr);
  EXPECT_EQ(logic->m_data->AssetPath(), kConstruction);
}

TEST(SceneBuildingsTest, KeysAndPositionsOffTheMapAreSkipped) {
  BuildingWorld w;
  LogRecorder logs;
  // The good entry comes last on purpose: it is reached only if the three bad ones are skipped one
  // by one instead of ending the whole push.
  w.Fixed({{"[999,999]", City(5, 3)},
           {"abc", City(5, 3)},
           {"[12,12]", 5},
           {"[10,10]", City(5, 3, {{"pos_list", {{11, 10}, {-1, 10}, {70, 70}}}, {"data", {{"edifice", {11}}}}})}});
  EXPECT_TRUE(logs.Has(pf::LogLevel::Debug, "Entry [999,999] skipped"));
  EXPECT_TRUE(logs.Has(pf::LogLevel::Debug, "Entry abc skipped"));
  // A readable key with a value that isn't an object is logged as an error, while keys that lead
  // to no cell are only debug messages.
  EXPECT_TRUE(logs.Has(pf::LogLevel::Error, "Entry [12,12] skipped"));
  EXPECT_TRUE(logs.Has(pf::LogLevel::Debug, "Position [70,70] skipped"));
  EXPECT_EQ(w.Cell(10, 10).building.tid, 3);
  EXPECT_EQ(w.Shown(w.Cell(10, 10)), GameDef::MapZHdiban);
  EXPECT_EQ(w.Cell(11, 10).building.tid, 3);
  EXPECT_EQ(w.Cell(11, 11).building.indexid, 11);  // the inner building is still placed
  EXPECT_EQ(w.Cell(12, 12).building.tid, 0);

  // A change of a key off the map is skipped the same way.
  w.Changed({{"[-1,3]", {{"hp", 1}}}, {"[10,10]", {{"hp", 7}}}});
  EXPECT_EQ(w.Cell(10, 10).building.hp, 7);
}

TEST(SceneBuildingsTest, DefendingTroopsInsideABuildingAreNotDrawn) {
  struct Case {
    int tid, id;
    bool drawn;
  } cases[] = {{7, 700, false}, {1, 100, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tid);
    BuildingWorld w;
    auto record = w.Register(TroopWorld::TroopJson(6, 11, {10, 10}));
    const int id = record->Id();
    w.Show(record);
    Tiled& cell = w.Cell(10, 10);
    // The cell lists its troops by troop id with their entity ids; filled in by hand here so that
    // the push finds troop 6 already standing on the cell.
    cell.troopentities[6] = {id, 0, 0};
    Json b = Unit(c.tid, c.id, 8);
    b["defend_list"] = {6};
    w.Fixed({{"[10,10]", b}});
    // For the tower three things must change together: the entity is hidden, the record's id goes
    // back to 0 and the cell's entry is removed. A resource with the same defender leaves all
    // three alone.
    EXPECT_EQ(w.entity->HasEntity(id), c.drawn);
    EXPECT_EQ(record->Id() != 0, c.drawn);
    EXPECT_EQ(cell.troopentities.count(6), c.drawn ? 1u : 0u);
  }
}

TEST(SceneBuildingsTest, NothingIsAppliedAfterTheTeardown) {
  BuildingWorld w;
  // The event component and the map live on in the world, so the push is still delivered; the cell
  // stays empty only because the disposed scene no longer applies it.
  w.scene->Dispose();
  w.events->FireNow(&w, NetworkEventArgs::Create(EventTag::fixed_units, {Json{{"[10,10]", City(5, 3)}}}));
  w.Frames(2);
  EXPECT_EQ(w.Cell(10, 10).building.tid, 0);
}

TEST(SceneBuildingsTest, SelectedCellGetsItsSelectionEffectAgain) {
  BuildingWorld w;
  w.phase.HitTiled = pf::Ref<Tiled>(&w.Cell(10, 10));
  // Set to 0 as a marker: it changes only when the selection is applied again, which must happen
  // for a push to the selected cell and not for one to (12, 12).
  w.map->m_selecttiledtype = 0;
  w.Fixed({{"[12,12]", Unit(7, 700, 8)}});
  EXPECT_EQ(w.map->m_selecttiledtype, 0);
  w.Fixed({{"[10,10]", Unit(7, 700, 8)}});
  EXPECT_EQ(w.map->m_selecttiledtype, 7);
}

TEST(SceneBuildingsTest, WallsOutliveTheTeardownsHideAll) {
  auto w = std::make_unique<BuildingWorld>();
  w->Fixed({{"[10,10]", Unit(6, 600, 8)}, {"[11,10]", Unit(6, 600, 8)}});
  // Holds the disposed scene alive, so that its walls can be compared with those of the scene that
  // Instance returns afterwards.
  const std::shared_ptr<GameScene> old = w->scene;
  old->Dispose();
  // Dispose leaves the wall entries in the old scene, but they must not carry over: the scene used
  // from then on starts without walls.
  EXPECT_EQ(old->_blockBuild.size(), 1u);
  EXPECT_TRUE(GameScene::Instance()->_blockBuild.empty());
}

}  // namespace
}  // namespace hm::test
