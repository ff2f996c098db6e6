/*
 * The tests here build entity records directly, change or clear them, and check what their getters
 * answer. No entity is shown through the entity service. Records get their content from three
 * places: constructor arguments, a map cell or scene transform, and hooks such as
 * HeroConfigSource, which hold process-wide state. For that reason tests that depend on a hook set
 * it themselves first. The refresh test also needs the fixture's event service and a world frame,
 * because it listens for what the record fires.
 */
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/AreaAlphaData.h"
#include "foundation/entity/AreaLineData.h"
#include "foundation/entity/AreaMeshData.h"
#include "foundation/entity/AreaMeshSplitData.h"
#include "foundation/entity/BuildData.h"
#include "foundation/entity/CastleData.h"
#include "foundation/entity/CeilMeshData.h"
#include "foundation/entity/CityBorderData.h"
#include "foundation/entity/CityData.h"
#include "foundation/entity/ConstructData.h"
#include "foundation/entity/EffectData.h"
#include "foundation/entity/EmptyData.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entity/FlagData.h"
#include "foundation/entity/HeroConfigSource.h"
#include "platform/core/HookTables.h"
#include "foundation/entity/HeroData.h"
#include "foundation/entity/IconData.h"
#include "foundation/entity/MonsterData.h"
#include "foundation/entity/MountainData.h"
#include "foundation/entity/MountainMeshData.h"
#include "foundation/entity/MountainRangeData.h"
#include "foundation/entity/ResourceData.h"
#include "foundation/entity/RoadData.h"
#include "foundation/entity/TiledData.h"
#include "foundation/entity/TowerBulletData.h"
#include "foundation/entity/TrialBuildingData.h"
#include "foundation/entity/TrialExpData.h"
#include "foundation/entity/TrialExpMonsterData.h"
#include "foundation/entity/TrialItemData.h"
#include "foundation/entity/TrialMonsterData.h"
#include "foundation/entity/TrialTroopData.h"
#include "foundation/entity/TrialTroopPetData.h"
#include "foundation/entity/TroopData.h"
#include "foundation/entity/TroopHeroData.h"
#include "foundation/entity/TroopPetData.h"
#include "foundation/entity/TroopStateData.h"
#include "foundation/entity/tests/EntityFixture.h"
#include "foundation/events/GameEvents.h"
#include "link/player/MainPlayer.h"
#include "link/player/PlayerHooksInstaller.h"
#include "platform/framework/EventSubscription.h"
#include "platform/framework/ReferencePool.h"
#include "worldmap/cells/Tiled.h"

namespace hm {
namespace test {
namespace {

// The troop records read the player layer through its hooks, as in the running client.
class RecordsTest : public EntityFixture {
 protected:
  // The base fixture has filled GameEntry by the time this body runs, and the destructor body
  // removes the hooks before the base fixture is torn down. The pairing keeps one test's hooks
  // from staying in place for the next.
  RecordsTest() { PlayerHooksInstaller::Install(); }
  ~RecordsTest() override { PlayerHooksInstaller::Uninstall(); }
};
using Json = nlohmann::ordered_json;

// The single hero is the leader: its tid is the key that the model path lookup receives. Every
// other troop field keeps its default.
Troop TroopWithLeader(int tid) {
  Troop t;
  t.heros = std::vector<std::optional<TroopHero>>{TroopHero{tid, 1, 0, 0, 0}};
  return t;
}

// Rotations are compared through their dot product, which is 1 for equal unit quaternions, so
// small rounding does not fail the test. The record is moved and turned before Clear, otherwise
// the second set of checks would pass even if Clear did nothing.
TEST_F(RecordsTest, BaseRecordStartsAtTheOriginAndClearsBackToIt) {
  EntityData data(4);
  EXPECT_EQ(data.Id(), 4);
  EXPECT_EQ(data.Position(), pf::Vec3::zero());
  EXPECT_FLOAT_EQ(pf::Quat::Dot(data.Rotation(), pf::Quat::identity()), 1.0f);
  EXPECT_EQ(data.GetModelPath(), "Assets/GameMain/Entities/Temp_Granary.prefab");
  data.SetPosition({1, 2, 3});
  data.SetRotation(pf::Quat::Euler(0, 90, 0));
  data.Clear();
  EXPECT_EQ(data.Id(), 0);
  EXPECT_EQ(data.Position(), pf::Vec3::zero());
  EXPECT_FLOAT_EQ(pf::Quat::Dot(data.Rotation(), pf::Quat::identity()), 1.0f);
}

// Each field is first given a value other than its reset value, so a field forgotten by the reset
// shows up after the second Acquire. The route passed in is empty but present, which is still
// different from the missing route expected afterwards. TroopCount goes back to 1, not to 0.
TEST_F(RecordsTest, PooledTroopRecordComesBackWithEveryFieldReset) {
  auto* data = pf::ReferencePool::Acquire<TroopData>();
  data->RefreshTroop(TroopWithLeader(3), {1, 1, 1}, TroopData::Route(std::vector<pf::Ref<Tiled>>{}));
  data->offsetPosition = {5, 5, 5};
  data->LimitModel = true;
  data->LimitElement = true;
  data->lastUpdateTime = 12;
  data->TroopCount = 4;
  pf::ReferencePool::Release(data);
  auto* again = pf::ReferencePool::Acquire<TroopData>();
  EXPECT_EQ(again->Id(), 0);
  EXPECT_EQ(again->Position(), pf::Vec3::zero());
  EXPECT_FALSE(again->TroopInfo().heros.has_value());
  EXPECT_FALSE(again->route().has_value());
  EXPECT_EQ(again->offsetPosition, pf::Vec3::zero());
  EXPECT_FALSE(again->LimitModel);
  EXPECT_FALSE(again->LimitElement);
  EXPECT_EQ(again->lastUpdateTime, 0);
  EXPECT_EQ(again->TroopCount, 1);
  pf::ReferencePool::Release(again);
}

TEST_F(RecordsTest, ClearResetsTheRecordsOwnFields) {
  // Cleared records do not all use the same "no cell" value: build, construct and flag records
  // answer -1, while the monster record further down answers 0. Code that tests for a cleared
  // record has to know which kind it holds.
  BuildData build(1, {1, 0, 0}, 7, 2, 3, "x", BuildTid::Tower, std::vector<int64_t>{1}, "a");
  build.Clear();
  EXPECT_EQ(build.TiledId(), -1);
  EXPECT_EQ(build.Tid(), BuildTid::None);
  EXPECT_FALSE(build.Troops().has_value());
  EXPECT_EQ(build.Owner(), 0);
  EXPECT_EQ(build.AssetPath(), "");

  ConstructData construct(1, {}, 7, 2, 3, 9, "x", BuildTid::Block, std::nullopt, "a", std::vector<double>{1.5});
  construct.Clear();
  EXPECT_EQ(construct.TiledId(), -1);
  EXPECT_EQ(construct.ConfigID(), 0);
  EXPECT_FALSE(construct.Offset().has_value());

  MonsterData monster(1, 99, 5, 7, Monster{}, {}, {});
  monster.Clear();
  EXPECT_EQ(monster.TiledId(), 0);
  EXPECT_EQ(monster.Guid(), 0);

  // Clearing puts the animation name back to "idle" and not to an empty string.
  TroopHeroData hero;
  hero.SetAnmation("walk");
  hero.Clear();
  EXPECT_EQ(hero.AnimationName(), "idle");

  // The vector given to the constructor is kept as the flag's cell position only. The entity
  // position stays at the origin, so the two getters answer (0, 0, 0) and (3, 0, 4) for the same
  // record.
  FlagData flag(1, 7, 2, {3, 0, 4}, "f", pf::Quat::identity());
  EXPECT_EQ(flag.Position(), pf::Vec3::zero());
  EXPECT_EQ(flag.TiledPossition(), pf::Vec3(3, 0, 4));
  flag.Clear();
  EXPECT_EQ(flag.TiledId(), -1);
  EXPECT_EQ(flag.TiledPossition(), pf::Vec3::zero());
}

// The map position arrives as a two-element vector, {6, 8}, and clearing leaves that vector empty
// instead of {0, 0}. A null cell is accepted by the mountain record, which then reports -1 as its
// cell.
TEST_F(RecordsTest, CellRecordsTakeTheCellsMapPosition) {
  Tiled cell;
  cell.pos = {6, 8};
  MountainData mountain(-1, &cell);
  EXPECT_EQ(mountain.Pos(), (std::vector<int>{6, 8}));
  EXPECT_EQ(mountain.GetTiled(), &cell);
  ResourceData resource(-2, &cell, "Assets/R.prefab");
  EXPECT_EQ(resource.Pos(), (std::vector<int>{6, 8}));
  EXPECT_EQ(resource.ModelPath(), "Assets/R.prefab");
  resource.Clear();
  EXPECT_EQ(resource.TiledId(), -1);
  EXPECT_TRUE(resource.Pos().empty());
  MountainData none(-3, nullptr);
  EXPECT_EQ(none.TiledId(), -1);
}

// Here the cell also carries an index and a world position. The number passed to the constructor
// does not become the cell index: the mountain is made with -1 and the resource with -2, yet both
// report cell 12.
TEST_F(RecordsTest, CellRecordsTakeTheCellsIndexAndWorldPosition) {
  TiledRecord cell;
  cell.id = 12;
  cell.pos = {6, 8};
  cell.position = {1, 0, 2};
  MountainData mountain(-1, &cell);
  ResourceData resource(-2, &cell, "Assets/R.prefab");
  EXPECT_EQ(mountain.TiledId(), 12);
  EXPECT_EQ(mountain.Position(), pf::Vec3(1, 0, 2));
  EXPECT_EQ(resource.TiledId(), 12);
  EXPECT_EQ(resource.Position(), pf::Vec3(1, 0, 2));
  EXPECT_EQ(resource.GetTiled(), &cell);
}

// The first two arguments are the position id and then the entity id, 4 and 11, and are easy to
// swap. The turn is compared as an angle with a small tolerance because it has passed through the
// transform. The second constructor gets no stand and leaves the hero at the origin.
TEST_F(RecordsTest, HeroRecordTakesTheStandsWorldPose) {
  pf::Node* stand = pf::Node::Create("Stand");
  stand->transform()->SetPosition({2, 0, 3});
  stand->transform()->SetRotation(pf::Quat::Euler(0, 90, 0));
  HeroData hero(4, 11, stand->transform());
  EXPECT_EQ(hero.PosId(), 4);
  EXPECT_EQ(hero.Id(), 11);
  EXPECT_EQ(hero.Position(), pf::Vec3(2, 0, 3));
  EXPECT_NEAR(pf::Quat::Angle(hero.Rotation(), pf::Quat::Euler(0, 90, 0)), 0.0f, 0.01f);
  HeroData animated(1, 12, "Assets/Anim.asset", "Idle", nullptr);
  EXPECT_EQ(animated.AnimConfigPath(), "Assets/Anim.asset");
  EXPECT_EQ(animated.Position(), pf::Vec3::zero());
}

// A miss is not remembered but a hit is. Two calls without a row cost two lookups, the call after
// the row appears makes the third, and the next call answers from the record even though the rows
// are gone again. This lets a record made before its configuration is available pick up its model
// later.
TEST_F(RecordsTest, ModelPathIsLookedUpUntilTheLeadersRowIsFound) {
  std::map<int, HeroConfig> rows;
  int lookups = 0;
  HeroConfigSource::Set([&](int tid) -> std::optional<HeroConfig> {
    ++lookups;
    auto it = rows.find(tid);
    return it == rows.end() ? std::nullopt : std::optional<HeroConfig>(it->second);
  });
  TroopData data(1, {}, TroopWithLeader(42));
  EXPECT_EQ(data.GetModelPath(), "");
  EXPECT_EQ(data.GetModelPath(), "");
  EXPECT_EQ(lookups, 2);
  HeroConfig row;
  row.id = 42;
  row.sceneModel = "Assets/Heroes/H42.prefab";
  rows[42] = row;
  EXPECT_EQ(data.GetModelPath(), "Assets/Heroes/H42.prefab");
  rows.clear();
  EXPECT_EQ(data.GetModelPath(), "Assets/Heroes/H42.prefab");
  EXPECT_EQ(lookups, 3);

  // Without a hero list there is no tid to ask for, so the path is empty and the count stays at 3.
  TroopData noHeroes(2, {}, Troop{});
  EXPECT_EQ(noHeroes.GetModelPath(), "");
  EXPECT_EQ(lookups, 3);

  // The trial record finds its model through the same source. The row has to be put back first,
  // because the table was emptied above and this record has nothing remembered yet.
  TrialTroop trial;
  trial.heros = std::vector<std::optional<TroopHero>>{TroopHero{42, 1, 0, 0, 0}};
  rows[42] = row;
  TrialTroopData trialData(3, {}, trial);
  EXPECT_EQ(trialData.GetModelPath(), "Assets/Heroes/H42.prefab");
  // The lookup captures rows and lookups by reference, so it must be dropped before these locals
  // go out of scope.
  HeroConfigSource::Set(nullptr);
}

// The client's start-up installs the hero lookup; an unset one is named by the start-up check.
TEST_F(RecordsTest, HeroLookupIsFilledAtStartUp) {
  // Unsetting the hook first makes the result independent of which tests ran before.
  HeroConfigSource::Set(nullptr);
  std::vector<pf::HookTables::Hook> listed;
  for (const pf::HookTables::Hook& h : pf::HookTables::List()) {
    if (h.name == "HeroConfigSource.Lookup") listed.push_back(h);
  }
  // The name must be listed exactly once; the assertion also stops the test before listed[0] is
  // read from an empty vector.
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_FALSE(listed[0].set);
  EXPECT_TRUE(listed[0].filledLater.empty());
  const std::vector<std::string> unfilled = pf::HookTables::Unfilled();
  EXPECT_NE(std::find(unfilled.begin(), unfilled.end(), "HeroConfigSource.Lookup"), unfilled.end());
}

// Both cells must equal the one asked about, {3, 4}. In "deployed elsewhere" the two agree with
// each other at {4, 3}, which rules out comparing only deploy with current, and shows that the
// order of the coordinates counts. A missing or one-element deploy cell gives false.
TEST_F(RecordsTest, DeployNumberShowsOnlyWhenDeployAndCurrentCellAreThatCell) {
  struct Case {
    const char* name;
    std::optional<std::vector<int32_t>> deploy;
    std::optional<std::vector<int32_t>> cur;
    bool expected;
  };
  const Case cases[] = {
      {"both at the cell", std::vector<int32_t>{3, 4}, std::vector<int32_t>{3, 4}, true},
      {"moved away", std::vector<int32_t>{3, 4}, std::vector<int32_t>{3, 5}, false},
      {"deployed elsewhere", std::vector<int32_t>{4, 3}, std::vector<int32_t>{4, 3}, false},
      {"no deploy cell", std::nullopt, std::vector<int32_t>{3, 4}, false},
      {"short deploy cell", std::vector<int32_t>{3}, std::vector<int32_t>{3, 4}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Troop troop;
    troop.deploy_pos = c.deploy;
    troop.cur_pos = c.cur;
    TroopData data(1, {}, troop);
    EXPECT_EQ(data.IsShowDeployNum({3, 4}), c.expected);
  }
}

// Visibility follows whether a route is present, not whether it has cells: the empty route gives
// true and nullopt gives false. Both refresh overloads, from JSON and from a Troop, are covered,
// and the entity id 8 travels with each event.
TEST_F(RecordsTest, RefreshFiresHudVisibilityWithTheRouteState) {
  std::vector<std::pair<int, bool>> heard;
  // The handler receives only events with this id, which is what makes the downcast to
  // HideOrShowHudArgs valid.
  pf::EventSubscription sub(*event, HideOrShowHudArgs::EventId, pf::EventHandler(this, [&](void*, pf::BaseEventArgs& e) {
                              auto& args = static_cast<HideOrShowHudArgs&>(e);
                              heard.emplace_back(args.EntityID(), args.IsShow());
                            }));
  TroopData data(8, {}, Troop{});
  data.RefreshTroop(Json::parse(R"({"guid": 77, "status": 3})"), {1, 0, 1},
                    TroopData::Route(std::vector<pf::Ref<Tiled>>{}));
  data.RefreshTroop(Troop{}, {2, 0, 2}, std::nullopt);
  // A frame runs before the checks so that events held until the event service's update have also
  // reached the handler.
  Frames(1);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0], std::make_pair(8, true));
  EXPECT_EQ(heard[1], std::make_pair(8, false));
  EXPECT_EQ(data.Position(), pf::Vec3(2, 0, 2));
}

TEST_F(RecordsTest, TroopFromJsonMapsTheRecordAndABadValueLeavesItEmpty) {
  // Moves the world clock on by 1.5 seconds, so that the update time stamped into the record can
  // be told from its zero default.
  world.Run(3, 0.5f);
  TroopData data(1, Json::parse(R"({"guid": 77, "name": "Scouts", "aid": 5, "gid": 9, "status": 3})"),
                 {1, 0, 1}, std::nullopt);
  EXPECT_EQ(data.Gid(), 77);
  EXPECT_EQ(data.Name(), "Scouts");
  EXPECT_EQ(data.Owner(), 5);
  EXPECT_EQ(data.Groupid(), 9);
  EXPECT_EQ(data.Status(), 3);
  EXPECT_GT(data.lastUpdateTime, 0.0f);
  // Capturing starts only now, so the lines counted below come from the bad record. A string where
  // guid expects a number does not throw out of the constructor; it is logged and the troop keeps
  // guid 0.
  LogCapture log;
  TroopData bad(2, Json::parse(R"({"guid": "seventy"})"), {}, std::nullopt);
  EXPECT_EQ(bad.Gid(), 0);
  EXPECT_FALSE(log.lines.empty());
}

// A guid of 5 marks a server troop, while 0 and -1 mark client-made ones. A client-made troop
// counts as a copy of the player's own when its aid is the logged-in id, 1234, and it has a city
// position; {0, 4} counts as no city. The remaining client-made troops use the hero model, so the
// last two flags are never both true in the table.
TEST_F(RecordsTest, ClientMadeTroopsAreToldApartFromStagedCopiesOfOwnTroops) {
  MainPlayer::OnLogin(MainPlayer::Json::parse(R"({"id": 1234})"));
  ASSERT_NE(MainPlayer::Instance(), nullptr);
  struct Case {
    const char* name;
    int64_t guid;
    int aid;
    std::optional<std::vector<int32_t>> cityPos;
    bool tutorial, simulate, heroModel;
  };
  const Case cases[] = {
      {"server troop", 5, 1234, std::vector<int32_t>{3, 4}, false, false, false},
      {"copy of own troop", 0, 1234, std::vector<int32_t>{3, 4}, true, true, false},
      {"another player's", -1, 99, std::vector<int32_t>{3, 4}, true, false, true},
      {"no city", 0, 1234, std::nullopt, true, false, true},
      {"city at zero", 0, 1234, std::vector<int32_t>{0, 4}, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Troop troop;
    troop.guid = c.guid;
    troop.aid = c.aid;
    troop.city_pos = c.cityPos;
    TroopData data(1, {}, troop);
    EXPECT_EQ(data.isTutorialTroop(), c.tutorial);
    EXPECT_EQ(data.isTutorialSimulateMyTroop(), c.simulate);
    EXPECT_EQ(data.isTutorialHeroModel(), c.heroModel);
  }
}

TEST_F(RecordsTest, ResetEntityIdTakesAClientIdAndClearEntityIdDropsIt) {
  // The serial counter is static and shared by all records, so it is set to 0 to make the next
  // client id predictable: -1. Client ids are negative, and dropping one resets the offset as well
  // as the id.
  EntityExtension::s_iSerialId = 0;
  TroopData data(50, {}, TroopWithLeader(1));
  data.ResetEntityId();
  EXPECT_EQ(data.Id(), -1);
  data.offsetPosition = {1, 1, 1};
  data.ClearEntityId();
  EXPECT_EQ(data.Id(), 0);
  EXPECT_EQ(data.offsetPosition, pf::Vec3::zero());
}

}  // namespace
}  // namespace test
}  // namespace hm
