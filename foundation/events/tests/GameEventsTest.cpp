/*
 * Tests the pooled event argument classes: their ids must not clash, a release must wipe their
 * payload and drop what they hold, and the routing getters of the base class must answer the right
 * value or 0. An event comes from its class's Create and goes back through
 * pf::ReferencePool::Release, called by the test or, for a fired event, by the bus. Many checks
 * read an instance after its release or compare its address with the next one created, so they
 * rely on the pool keeping the object alive and handing it out again.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string_view>

#include "foundation/events/GameEvents.h"
#include "platform/core/Object.h"
#include "platform/core/TextHash.h"
#include "platform/framework/EventBus.h"
#include "worldmap/cells/Tiled.h"

// Minimal stand-in for the troop object type, defined only in this test binary. The cell type is
// the real one, so its routing is tested beside it.
namespace hm {
class TroopLogic : public pf::Object {
 public:
  int entityId = 0;
  int64_t guid = 0;
};
static int EventEntityID(const TroopLogic& t) { return t.entityId; }
static int64_t EventGuid(const TroopLogic& t) { return t.guid; }
}  // namespace hm

namespace hm {
namespace {

// Push names, reply names and message tags the client hears or subscribes to by text.
constexpr std::string_view kTextTags[] = {
    "add_grid", "add_group_grid", "add_map_mark", "avatar_data", "bag:gain", "bag:lost",
    "bag_equip_lost", "bag_equip_update", "bag_item_lost", "bag_item_update", "bag_skill_update",
    "battle", "battle_reoprt_get_detail", "battle_report:get_detailed", "building_changed",
    "chg_group_grid", "city:buy_scrolls", "city:buy_scrolls_fail", "city_buy_scrolls",
    "city_buy_scrolls_fail", "citys", "cost_power", "data:change_name", "data:player_info",
    "data_change_name", "del_grid", "del_group_grid", "del_map_mark", "detail_path_find",
    "dynamic_unit_changed", "dynamic_units", "equip_bag:gain", "equip_bag:lost",
    "equip_bag:replace", "evt", "fixed_unit_changed", "fixed_units", "forget_skill", "full",
    "gm", "grid_changed", "group:allow_join", "group:applying_join", "group:cancel_join",
    "group:del_mark", "group:get_detail", "group:get_list", "group:join", "group:join_fail",
    "group:kick", "group:new", "group:quit", "group:quit_fail", "group:refuse_join",
    "group:set_mark", "group_allow_join", "group_cancel_join", "group_del_mark",
    "group_get_detail", "group_get_list", "group_join", "group_join_applying", "group_join_fail",
    "group_kick", "group_new", "group_quit", "group_quit_fail", "group_refuse_join",
    "group_set_mark", "hero:awake", "hero:changed", "hero:forget_skill", "hero:learn_skill",
    "hero_awake", "hero_changed", "hero_delete", "info", "kickout", "kill_monster",
    "learn_skill", "login", "login:choose_born_state", "login:unreal_name", "login_done",
    "login_failed", "monster", "monster_leave", "move_city_done", "msg_push", "none", "op",
    "path_find", "point_changed", "pong", "prop_changed", "quest_changed", "region_units",
    "request_player_info", "reward_hint", "skill:add_hero", "skill:changed", "skill:exchange",
    "skill:gain", "skill_changed", "skill_upgrade", "stop", "tile_detail", "title:levelup",
    "title_levelup", "tower_battle", "trial:battle_report", "trial:choose_troop",
    "trial:get_acc_exp", "trial:kill_monster", "trial:open", "trial:summon_gold_monster",
    "trial_arrive", "trial_battle_report", "trial_battle_report_list", "trial_changed",
    "trial_choose_troop", "trial_get_acc_exp", "trial_kill_gold_monster", "trial_kill_monster",
    "trial_next_layer", "trial_open", "trial_summon_gold_monster", "troop", "troop_changed",
    "troop_hero:add_hero_hp", "troop_hero:off_formation", "troop_hero:on_formation",
    "troop_hero:switch_hero", "troop_hero_add_hero_hp", "troop_hero_off_formation",
    "troop_hero_on_formation", "troop_hero_switch_hero", "units", "view_data", "view_enter",
    "view_leave",};
constexpr int kEventTagFirst = 1000;
constexpr int kEventTagMembers = 83;  // view_data 1000 .. city_buy_scrolls_fail 1082

// Apart from OnCommonTipsArgs, a class in the catalogue may not use 0, 30000, a number in the
// message tag range or the hash of a text in kTextTags. A clash would make two different messages
// look the same to code that compares ids alone.
TEST(GameEventsTest, ClassIdsStayOutOfTheSharedIdSpace) {
  std::set<int> hashes;
  for (auto tag : kTextTags) hashes.insert(pf::TextHash(tag));
  std::set<int> seen;
  for (const auto& info : GameEventCatalogue()) {
    EXPECT_TRUE(seen.insert(info.EventId).second) << info.Name << " repeats id " << info.EventId;
    // This class owns the fixed id 30000 and skips the remaining checks, but it has already taken
    // part in the duplicate check above.
    if (info.Name == "OnCommonTipsArgs") {
      EXPECT_EQ(info.EventId, 30000);
      continue;
    }
    EXPECT_NE(info.EventId, 0) << info.Name;
    EXPECT_NE(info.EventId, 30000) << info.Name;
    EXPECT_FALSE(info.EventId >= kEventTagFirst && info.EventId <= kEventTagFirst + kEventTagMembers)
        << info.Name << " " << info.EventId;
    EXPECT_EQ(hashes.count(info.EventId), 0u) << info.Name << " hits a text hash";
  }
  EXPECT_EQ(OnCommonTipsArgs::EventId, 30000);
  auto* select = SelectMapTiled::Create(1);
  EXPECT_EQ(SelectMapTiled::EventId, select->Id());
  pf::ReferencePool::Release(select);
}

// Releases `e` to its pool and takes the next instance of the class: the pool hands back the
// same object, so stale payload would show.
template <class T, class... A>
T* Recycle(T* e, A&&... args) {
  // The release has to come first: with e still in use, Create would need another instance and the
  // address comparison would fail. The caller must release the returned pointer.
  pf::ReferencePool::Release(e);
  T* next = T::Create(std::forward<A>(args)...);
  EXPECT_EQ(next, e) << "pool did not reuse the instance";
  return next;
}

// A reused instance has to look as if it was never filled, or a listener would see values of an
// earlier event. The first block releases and then creates without arguments. The later blocks
// read the released instance directly, before another of its class is created, which ties the
// wiping to Release and not to Create.
TEST(GameEventsTest, CreateAfterReleaseReadsNotSet) {
  auto* tut = Recycle(TutorialChangedEventArgs::Create(5, 3, 3));
  EXPECT_TRUE(tut->IsNotSpecified());
  EXPECT_FALSE(tut->IsSpecifiedTutorialEnd());
  EXPECT_EQ(tut->TutorialId(), 0);
  pf::ReferencePool::Release(tut);

  auto* bag = BackpackUpdateArgs::Create(BLT_SKILL_CHANGE);
  pf::ReferencePool::Release(bag);
  EXPECT_EQ(bag->LogicType(), BLT_NONE);

  auto* quality = QualityChangedEventArgs::Create(2);
  pf::ReferencePool::Release(quality);
  EXPECT_EQ(quality->QualityLevel(), -1);

  auto* loc = LocalizationEventArgs::Create("EVT_SWITCH_LANGUAGE", EventValues{1, "x"});
  pf::ReferencePool::Release(loc);
  EXPECT_EQ(loc->EventType(), "");
  EXPECT_TRUE(loc->Args().empty());

  auto* leave = TroopLeaveTiledArgs::Create(77);
  pf::ReferencePool::Release(leave);
  EXPECT_EQ(leave->Troopid(), -1);

  auto* tips = OnCommonTipsArgs::Create("hello");
  pf::ReferencePool::Release(tips);
  EXPECT_EQ(tips->Content(), "");

  auto* battle = ScreenBattle::Create(nlohmann::json{{"round", 3}});
  pf::ReferencePool::Release(battle);
  EXPECT_TRUE(battle->Data().is_null());

  EXPECT_TRUE(QualityChangedEventArgs{}.QualityLevel() == -1);
  EXPECT_EQ(LocalizationEventArgs{}.EventType(), "");
}

TEST(GameEventsTest, ReleaseDropsHeldObjects) {
  auto owner = std::make_shared<int>(1);
  std::weak_ptr<int> watch = owner;
  // A table handle that owns `owner` (the Lua table type itself is not needed here).
  LuaTablePtr table(owner, nullptr);
  // The table shares ownership with owner although its own pointer is null. After this reset and
  // the move into Create, only the event can keep the int alive, so watch expires when the event
  // lets go.
  owner.reset();
  auto* props = PlayerPropChangedArgs::Create(std::move(table));
  EXPECT_FALSE(watch.expired());
  pf::ReferencePool::Release(props);
  EXPECT_TRUE(watch.expired()) << "the released event still holds the Lua table";

  Tiled cell;
  // The cell lives until the end of the test, so an empty reference after the release comes from
  // the clearing and not from the cell being gone.
  auto* claim = ClaimFirstRewardArgs::Create(TiledRef(&cell), pf::Vec3{1, 2, 3});
  EXPECT_EQ(claim->Tiled().Get(), &cell);
  pf::ReferencePool::Release(claim);
  EXPECT_FALSE(claim->Tiled());
}

// Reads the events through GameEventArgs, as code that does not know the concrete class would. The
// rows from SelectMapMulTroop on expect 0 from all three getters although a number was passed to
// Create: that number is payload and must not be taken for a routing id.
TEST(GameEventsTest, RoutingGetters) {
  struct Case {
    const char* name;
    GameEventArgs* e;
    int entity;
    int64_t guid;
    int tiled;
  };
  const Case cases[] = {
      {"SelectMapTiled", SelectMapTiled::Create(-1), 0, 0, -1},
      {"BuildingChangedArgs", BuildingChangedArgs::Create(42), 0, 0, 42},
      {"ControlHudAlpha", ControlHudAlpha::Create(false, 9), 0, 0, 9},
      {"HideOrShowHudArgs", HideOrShowHudArgs::Create(17, true), 17, 0, 0},
      {"DynamicTroopUpdateArgs", DynamicTroopUpdateArgs::Create(int64_t{1} << 40), 0,
       int64_t{1} << 40, 0},
      {"MonsterViewLeaveArgs", MonsterViewLeaveArgs::Create(-5), 0, -5, 0},
      {"MonsterUICloseArgs", MonsterUICloseArgs::Create(8), 0, 8, 0},
      {"SelectMapMulTroop", SelectMapMulTroop::Create(12), 0, 0, 0},
      {"BuildDone", BuildDone::Create(12), 0, 0, 0},
      {"ResourceViewLeaveArgs", ResourceViewLeaveArgs::Create(3), 0, 0, 0},
      {"SelectMapTroop", SelectMapTroop::Create(99), 0, 0, 0},
      {"TroopChangedArgs", TroopChangedArgs::Create(77), 0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.e->EntityID(), c.entity) << c.name;
    EXPECT_EQ(c.e->Guid(), c.guid) << c.name;
    EXPECT_EQ(c.e->TiledID(), c.tiled) << c.name;
    pf::ReferencePool::Release(c.e);
  }
  // Its payload getter has the routing getter's name and still answers the payload.
  auto* troop = TroopChangedArgs::Create(int64_t{1} << 40);
  // The static type picks the getter: through TroopChangedArgs the call returns 1 << 40, through
  // GameEventArgs the same object returns 0. The payload getter hides the base one and does not
  // override it.
  EXPECT_EQ(troop->Guid(), int64_t{1} << 40);
  EXPECT_EQ(static_cast<GameEventArgs*>(troop)->Guid(), 0);
  pf::ReferencePool::Release(troop);
}

// The event keeps a reference to the troop and no copy of its ids, so a change from 4 to 5 after
// creation is visible. Once the troop is destroyed the reference reads null and both getters fall
// back to 0.
TEST(GameEventsTest, MapObjectRoutingIsReadLiveAndNullOnceGone) {
  auto troop = std::make_unique<TroopLogic>();
  troop->entityId = 4;
  troop->guid = 900;
  auto* status = TroopStatusChangedArgs::Create(pf::Ref<TroopLogic>(troop.get()));
  troop->entityId = 5;  // changed after firing: listeners see the value at read time
  EXPECT_EQ(status->EntityID(), 5);
  EXPECT_EQ(status->Guid(), 900);

  troop.reset();
  EXPECT_FALSE(status->Troop());
  EXPECT_EQ(status->EntityID(), 0);
  EXPECT_EQ(status->Guid(), 0);
  pf::ReferencePool::Release(status);
}

TEST(GameEventsTest, ArgumentsNotKeptLeaveNothingToTellApart) {
  auto* a = RfreshFriendApplyEntryArgs::Create(true, true, true);
  pf::ReferencePool::Release(a);
  auto* b = RfreshFriendApplyEntryArgs::Create(false, false, false);
  EXPECT_EQ(a, b);
  EXPECT_EQ(b->Id(), RfreshFriendApplyEntryArgs::EventId);
  pf::ReferencePool::Release(b);
}

// A fired event is released by the bus, so the test must not release e or path itself. Getting the
// same address from Create after Drain shows that the bus returned the instance, with a handler
// and without one.
TEST(GameEventsTest, FiredThroughTheBusAndReturnedToThePool) {
  pf::EventBus bus;
  std::vector<std::string> seen;
  int owner = 0;
  bus.Subscribe(ShowLoadingSceneArgs::EventId,
                pf::EventHandler(&owner, [&](void*, pf::BaseEventArgs& e) {
                  // The cast holds because the handler is subscribed under this class's id. The
                  // values are copied into a string because the event is wiped on its release.
                  auto& s = static_cast<ShowLoadingSceneArgs&>(e);
                  seen.push_back(s.TargetScene() + "/" + s.TargetProcedure() + "/" +
                                 s.LastProcedureName() + "/" + std::to_string(s.TileId()));
                }));
  auto* e = ShowLoadingSceneArgs::Create("battle", "battle", 1, 2, "game", 77);
  bus.Fire(nullptr, e);
  bus.Drain();
  ASSERT_EQ(seen, (std::vector<std::string>{"battle/battle/game/77"}));
  auto* again = ShowLoadingSceneArgs::Create("SeasonScene", "init", 0, 0, "game", 0);
  EXPECT_EQ(again, e);
  pf::ReferencePool::Release(again);

  // Nobody hears it: still released.
  auto* path = DrawTroopPath::Create(IntPairList{{1, 2}, {3, 4}});
  bus.Fire(nullptr, path);
  bus.Drain();
  auto* cleared = DrawTroopPath::Create(IntPairList{});
  EXPECT_EQ(cleared, path);
  EXPECT_TRUE(cleared->Path().empty());
  pf::ReferencePool::Release(cleared);
}

// The key is the city position plus an offset, and the parity of the second coordinate picks the
// offset text. For {7, 12} the row is even, so "0,1" gives [7,13]; for {7, 13} it is odd, so "1,0"
// gives [8,13]. Row -3 must count as odd too, although -3 % 2 is -1 in C++.
TEST(GameEventsTest, TutorialRewardKeyFromCityRowParity) {
  struct Case {
    IntPair city;
    const char* odd;
    const char* even;
    const char* key;
  };
  // The later rows fix how an offset text is read: a plus sign and white space around a number are
  // accepted, an empty or non-numeric part counts as 0, so "x,2" moves {4, 4} to [4,6], and a text
  // without a comma gives an empty key.
  const Case cases[] = {
      {{7, 12}, "1,0", "0,1", "[7,13]"},
      {{7, 13}, "1,0", "0,1", "[8,13]"},
      {{0, -3}, "-1,2", "0,0", "[-1,-1]"},
      {{4, 4}, "1,0", "x,2", "[4,6]"},
      {{5, 12}, "0,0", "+1,0", "[6,12]"},
      {{5, 12}, "0,0", "1,\t1", "[6,13]"},
      {{5, 12}, "0,0", " -2 ,\n3\r", "[3,15]"},
      {{5, 12}, "0,0", ",1", "[5,13]"},
      {{4, 4}, "1,0", "3", ""},
      {{4, 4}, "1,0", "", ""},
  };
  for (const auto& c : cases) {
    // The source is static and has to be set before Create. The lambda refers to the current row,
    // so it may only be called while the table exists.
    TutorialCreateNormalOccupiedRewardArgs::SetCityPositionSource(
        [&c]() -> std::optional<IntPair> { return c.city; });
    auto* e = TutorialCreateNormalOccupiedRewardArgs::Create(c.odd, c.even);
    EXPECT_EQ(e->PosStr(), c.key) << c.city[0] << "," << c.city[1] << " " << c.odd << " " << c.even;
    pf::ReferencePool::Release(e);
  }
  TutorialCreateNormalOccupiedRewardArgs::SetCityPositionSource(
      []() -> std::optional<IntPair> { return std::nullopt; });
  auto* none = TutorialCreateNormalOccupiedRewardArgs::Create("1,0", "0,1");
  EXPECT_EQ(none->PosStr(), "");
  pf::ReferencePool::Release(none);
  // Clears the static source so that tests running later in this process do not inherit it.
  TutorialCreateNormalOccupiedRewardArgs::SetCityPositionSource(nullptr);
}

}  // namespace
}  // namespace hm
