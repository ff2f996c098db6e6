// Tutorial staging on the troop test world: tables in memory, a logged-in player with slot
// troops, and the world-map scene's map (or none).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/CastleData.h"
#include "foundation/entity/EffectData.h"
#include "foundation/entity/EffectLogic.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entity/MonsterData.h"
#include "foundation/entity/TroopData.h"
#include "foundation/events/GameEvents.h"
#include "link/player/MainPlayer.h"
#include "link/player/PlayerHooksInstaller.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/ContentStore.h"
#include "platform/framework/AssetLoader.h"
#include "platform/framework/BaseComponent.h"
#include "platform/lua/LuaResult.h"
#include "platform/testkit/LogCapture.h"
#include "ui/lua/LuaHost.h"
#include "worldmap/cells/CastleLogic.h"
#include "worldmap/cells/MonsterLogic.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/troops/EntityExtensionMap.h"
#include "worldmap/troops/tests/TroopWorld.h"

namespace hm::test {
namespace {

using EXM = EntityExtensionMap;
using Json = nlohmann::ordered_json;

// Or-ing a slot index into the low bits gives that slot's guid: kSlot is slot 0 and kSlot | 1 is
// slot 1. A guid such as 500 has nothing in the top bits and belongs to no slot.
constexpr int64_t kSlot = int64_t{19} << 48;  // slot guids: 19 in the top 16 bits
constexpr int kPlayerId = 77;
const std::vector<int32_t> kCity{20, 40};
const std::string kStoneModel = "Assets/Heroes/Stone.prefab";

// The draw time is the text "3" on purpose: the tie test expects 3000 ms from it, so the read has
// to accept a number written as text.
const char* kParameters = R"({"rows": [
  {"key": "Default_Camp_Hero", "value": [1001]},
  {"key": "Team_Draw_Time", "value": "3"},
  {"key": "Guide_Use_Army_Dec", "value": 4}]})";

// Hero 1001 leads staged copies; 1 and 2 have march models; 3 has a stone model, 4 none.
const char* kHeroes = R"({"rows": [
  {"key": 1, "value": {"id": 1, "name": "Ayla", "sceneModel": "Assets/Heroes/H1.prefab"}},
  {"key": 2, "value": {"id": 2, "sceneModel": "Assets/Heroes/H1.prefab"}},
  {"key": 3, "value": {"id": 3, "sceneStoneModel": "Assets/Heroes/Stone.prefab"}},
  {"key": 4, "value": {"id": 4}},
  {"key": 1001, "value": {"id": 1001, "sceneModel": "Assets/Heroes/H1.prefab"}}]})";

// The rotation is in degrees; the monster test expects it back as a turn of 90 about the y axis.
const char* kMonsters = R"({"rows": [{"key": 50, "value": {"id": 50, "Rotation": 90}}]})";
// Only team 60 can be staged. Team 61 leads with hero 4, who has no stone model, and team 62
// carries an element word that must be refused.
const char* kTeams = R"({"rows": [
  {"key": 60, "value": {"id": 60, "element": "fire", "heroes": [{"id": 3}]}},
  {"key": 61, "value": {"id": 61, "element": "fire", "heroes": [{"id": 4}]}},
  {"key": 62, "value": {"id": 62, "element": "plasma", "heroes": [{"id": 3}]}}]})";
// The placeholder becomes 1 in the main-city test, which gives the maincity_1 asset registered in
// the constructor.
const char* kCamps = R"({"rows": [{"key": 1, "value": {"id": 1, "FactionMainCity": "Assets/City/maincity_{0}.prefab"}}]})";

// A troop world with its own tables, placeholder assets, a record of the tutorial events and a
// player who is already logged in. Tests read ids and records through its helpers, which wait for
// an entity to appear.
class StagingWorld : public TroopWorld {
 public:
  // The order matters: tables are loaded and waited for, templates and the event handler are
  // registered, the hooks are installed, and the login comes last so that it finds them in place.
  StagingWorld() : TroopWorld(kParameters) {
    // Picks a table by a part of its path. A path under /db/ without text of its own gets an empty
    // row list, so the load can still complete; a path elsewhere is reported as missing.
    cfg->SetTextAssetLoader([](const std::string& asset, GameConfigComponent::TextLoaded done) {
      std::string text = R"({"rows": []})";
      auto is = [&](const char* file) { return asset.find(file) != std::string::npos; };
      if (is("stepless_map")) text = kTroopRows;
      if (is("/heroes.txt")) text = kHeroes;
      if (is("/parameters.txt")) text = kParameters;
      if (is("/monsters.txt")) text = kMonsters;
      if (is("/teams.txt")) text = kTeams;
      if (is("/camp.txt")) text = kCamps;
      const bool table = is("/db/");
      // The answer comes from a posted task and not from inside the call, so the load completes
      // only once the main thread runs its queue. That is why the constructor waits below.
      pf::MainThread::Post([done, text, table] { table ? done(text, "") : done(std::nullopt, "missing"); });
    });
    // The base class has already set the config up, so it is taken down and loaded again to go
    // through the loader given above.
    cfg->UnInit();
    cfg->LoadConfigs();
    EXPECT_TRUE(StepUntil([this] { return cfg->IsInit(); }));
    // Bare nodes stand in for the prefabs. Each template keeps its own copy of the name, because
    // the loop variable is gone by the time a node is created.
    pf::AssetLoader& loader = services->GetComponent<pf::BaseComponent>()->GetAssetLoader();
    for (std::string asset : {std::string(EXM::kAppearGreenHud), std::string(EXM::kAppearOther),
                              std::string(GameDef::FX_WorldMap_Capture_01_Loop), kStoneModel,
                              std::string("Assets/City/maincity_1.prefab")})
      loader.RegisterTemplate(asset, [asset] { return pf::Node::Create(asset); });
    // Keeps the events in order of arrival, so a test can check the newest one as well as their
    // number.
    m_kTutorial = pf::EventSubscription(*events, TutorialTroopStatusChangedArgs::EventId,
                                        pf::EventHandler(this, [this](void*, pf::BaseEventArgs& e) {
                                          auto& t = static_cast<TutorialTroopStatusChangedArgs&>(e);
                                          tutorial.push_back({t.Troop(), t.IsDestroy()});
                                        }));
    PlayerHooksInstaller::Install();
    Login();
  }
  // The hooks are installed through a static call and do not belong to this object, so they have
  // to be taken out before the next test builds its world.
  ~StagingWorld() { PlayerHooksInstaller::Uninstall(); }

  // The player on kCity with troops in slots 0 and 1 and one troop without a slot.
  void Login(int64_t gid = 1, Json slot1Heroes = Json::parse(R"([{"tid": 9}])")) {
    // The troops share the city cell and the speed, and differ in guid, status and heroes. By
    // default the first hero is 7, 8 or 9, which shows whose record a copy came from.
    auto troop = [](int64_t guid, int status, Json heros) {
      return Json{{"guid", guid}, {"aid", kPlayerId}, {"status", status}, {"speed", 12},
                  {"city_pos", {20, 40}}, {"cur_pos", {20, 40}}, {"heros", std::move(heros)}};
    };
    Json troops = Json::object();
    troops["500"] = troop(500, 5, Json::parse(R"([{"tid": 8}])"));
    troops[std::to_string(kSlot)] = troop(kSlot, 4, Json::parse(R"([{"tid": 7}])"));
    troops[std::to_string(kSlot | 1)] = troop(kSlot | 1, 6, std::move(slot1Heroes));
    MainPlayer::OnLogin(Json{{"id", kPlayerId}, {"gid", gid}, {"name", "Rhea"}, {"city_pos", kCity},
                             {"troops", troops}});
    // A failed assertion here leaves only Login; the constructor or test that called it goes on.
    Frames(1);
    ASSERT_NE(MainPlayer::Instance(), nullptr);
  }

  template <class T>
  T* Shown(int id) {
    // An id is handed out before its entity exists, so frames are run until it appears. A timeout
    // is reported with the id but does not stop the test, so callers still check for null.
    EXPECT_TRUE(StepUntil([&] { return entity->HasEntity(id); })) << id;
    return entity->GetEntity<T>(id);
  }
  std::shared_ptr<TroopData> TroopOf(int id) {
    TroopLogic* t = Shown<TroopLogic>(id);
    return t != nullptr ? t->TroopInfo() : nullptr;
  }
  template <class TData>
  std::shared_ptr<TData> Requested(int id) {
    // Fetched as the base type so that castles, effects and monsters share this path. Data of
    // another type than TData comes out as null from the cast.
    Entity* logic = Shown<Entity>(id);
    return logic != nullptr ? std::dynamic_pointer_cast<TData>(logic->Data()) : nullptr;
  }

  // One event as received: the troop it names, which is null for the removal in the Lua test, and
  // whether it is a removal.
  struct Tutorial {
    std::shared_ptr<TroopData> troop;
    bool destroy;
  };
  std::vector<Tutorial> tutorial;

 private:
  // Declared after the vector its handler writes to, so it is destroyed first.
  pf::EventSubscription m_kTutorial;
};

// Ids count downwards, so tests compare this before and after a call: two new entities leave it 2
// lower, and an unchanged value shows that no id was drawn.
int Serial() { return EntityExtension::s_iSerialId; }

// The copy takes status, speed and heroes from the player's troop but gets guid 0 and hero 1001 in
// front. The source must keep its own hero, so the hero list may not be shared between the two.
TEST(EntityExtensionMapTest, ACopyTakesTheSlotTroopWithItsOwnHeroList) {
  StagingWorld w;
  struct Case {
    int troopIndex;
    std::vector<int32_t> pos;
    int64_t guidOfSource;
    int status;
  };
  // Slot 1 is troopIndex 2; troopIndex 0 asks for slot -1: the troop without a slot guid.
  // On the player's city cell the found status stays, elsewhere it is 2.
  for (const Case& c : {Case{2, {20, 40}, kSlot | 1, 6}, Case{2, {25, 30}, kSlot | 1, 2},
                        Case{0, {20, 40}, 500, 5}, Case{1, {21, 41}, kSlot, 2}}) {
    SCOPED_TRACE(c.troopIndex);
    int effId = -99;
    const int before = Serial();
    // The fractions have to be cut off and not rounded: (20.7, 40.2) means cell (20, 40), while
    // rounding would give 21.
    const int id = EXM::ShowMyTroopEntityByTutorial(w.entity, c.troopIndex, pf::Vec2(c.pos[0] + 0.7f, c.pos[1] + 0.2f),
                                                    std::nullopt, false, effId);
    EXPECT_EQ(id, before - 1);
    // It starts at -99, so the 0 shows that the call writes the effect id even when no effect is
    // wanted.
    EXPECT_EQ(effId, 0);
    std::shared_ptr<TroopData> record = w.TroopOf(id);
    ASSERT_NE(record, nullptr);
    const Troop& t = record->TroopInfo();
    const Troop* source = MainPlayer::Instance()->GetTroop(c.guidOfSource);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(t.guid, 0);
    EXPECT_EQ(t.status, c.status);
    EXPECT_EQ(t.speed, 12);
    EXPECT_EQ(t.cur_pos, c.pos);
    EXPECT_EQ((*t.heros)[0]->tid, 1001);
    EXPECT_TRUE(record->isTutorialSimulateMyTroop());
    EXPECT_EQ(record->Position(), w.map->GetTiledByPos(c.pos[0], c.pos[1])->position);
    // The player's record keeps its own first hero.
    EXPECT_NE((*source->heros)[0]->tid, 1001);
    ASSERT_FALSE(w.tutorial.empty());
    // Compares the pointers: the event has to carry the very record of the shown entity and not
    // another copy.
    EXPECT_EQ(w.tutorial.back().troop, record);
    EXPECT_FALSE(w.tutorial.back().destroy);
  }
  // Slot 1 was staged twice above, and its stored hero is still the 9 from the login.
  EXPECT_EQ((*MainPlayer::Instance()->GetTroop(kSlot | 1)->heros)[0]->tid, 9);
}

// Slot 1 is given an empty hero list, a list that begins with null and no list at all. Index 5
// asks for slot 4, which the login never fills. The effect is asked for each time, yet neither an
// id nor an effect may come of it.
TEST(EntityExtensionMapTest, ACopyWithoutAFirstHeroOrASlotDrawsNoId) {
  for (const char* heros : {R"([])", R"([null, {"tid": 3}])", R"(null)"}) {
    SCOPED_TRACE(heros);
    StagingWorld w;
    w.Login(1, Json::parse(heros));
    int effId = 0;
    // Read after the world and the login are done, so that only the two calls under test can
    // change it.
    const int before = Serial();
    EXPECT_EQ(EXM::ShowMyTroopEntityByTutorial(w.entity, 2, pf::Vec2(20, 40), std::nullopt, true, effId), 0);
    EXPECT_EQ(EXM::ShowMyTroopEntityByTutorial(w.entity, 5, pf::Vec2(20, 40), std::nullopt, true, effId), 0);
    EXPECT_EQ(Serial(), before);
    EXPECT_EQ(effId, 0);
  }
}

// The troop has to draw its id before the effect does: from a counter of -10, the troop gets -11
// and the effect -12. Without an effect only -11 is used.
TEST(EntityExtensionMapTest, ALoneHeroDrawsTheTroopIdFirstAndTheEffectSecond) {
  StagingWorld w;
  struct Case {
    bool greenHud;
    bool eff;
    const char* effect;
    int aid;
    std::string name;
  };
  // The green flag selects more than the effect: with it the troop carries the player's id and no
  // name, without it the id 0 and the name from the hero table.
  for (const Case& c : {Case{true, true, EXM::kAppearGreenHud, kPlayerId, ""},
                        Case{false, true, EXM::kAppearOther, 0, "Ayla"}, Case{false, false, nullptr, 0, "Ayla"}}) {
    // Gives each case its own number in a failure message: 3, 1 and 0.
    SCOPED_TRACE(c.greenHud * 2 + c.eff);
    int effId = 0;
    const int before = Serial();
    const pf::Quat facing = pf::Quat::Euler(0, 90, 0);
    const int id = EXM::ShowTroopHeroEntityByTutorial(w.entity, 1, pf::Vec2(30, 31), c.greenHud, facing, c.eff, effId);
    EXPECT_EQ(id, before - 1);
    EXPECT_EQ(effId, c.eff ? before - 2 : 0);
    EXPECT_EQ(Serial(), c.eff ? before - 2 : before - 1);
    std::shared_ptr<TroopData> record = w.TroopOf(id);
    ASSERT_NE(record, nullptr);
    const Troop& t = record->TroopInfo();
    EXPECT_EQ(t.aid, c.aid);
    EXPECT_EQ(t.name, c.name);
    EXPECT_EQ(t.city_pos, (std::vector<int32_t>{-1, -1}));
    EXPECT_EQ((*t.heros)[0]->tid, 1);
    EXPECT_TRUE(record->isTutorialHeroModel());
    EXPECT_EQ(record->Rotation(), facing);
    if (c.eff) {
      EffectLogic* eff = w.Shown<EffectLogic>(effId);
      ASSERT_NE(eff, nullptr);
      EXPECT_EQ(eff->EntityAssetName(), c.effect);
    }
  }
  // These were lone heroes; the tutorial event is raised for copies of the player's troops.
  EXPECT_TRUE(w.tutorial.empty());
  // No hero row: the troop goes on with an empty name.
  int effId = 0;
  // Hero 999 has no row in the table, but a negative id must still come back.
  const int id = EXM::ShowTroopHeroEntityByTutorial(w.entity, 999, pf::Vec2(30, 32), false, std::nullopt, false, effId);
  ASSERT_LT(id, 0);
  EXPECT_EQ(w.TroopOf(id)->TroopInfo().name, "");
}

// One hero goes through several changes, and the order counts: the tie leaves it on (33, 31),
// which is where the march below has to begin.
TEST(EntityExtensionMapTest, MovesWriteRouteAndTimesAndTieOffset) {
  StagingWorld w;
  int effId = 0;
  const int id = EXM::ShowTroopHeroEntityByTutorial(w.entity, 1, pf::Vec2(30, 30), false, std::nullopt, false, effId);
  std::shared_ptr<TroopData> record = w.TroopOf(id);
  ASSERT_NE(record, nullptr);
  auto times = [&] {
    // The status data holds its times as text in milliseconds while the route holds its start as a
    // number, so the text is converted before the two are compared.
    const Json& s = record->TroopInfo().status_data;
    return std::pair{std::stoll(s.at("start_time").get<std::string>()), std::stoll(s.at("end_time").get<std::string>())};
  };

  // A tie without a duration: both ends at the end position, "Team_Draw_Time" 3 s.
  const pf::Quat facing = pf::Quat::Euler(0, 90, 0);
  EXM::SetHeroEntityStatusByTutorial(w.entity, id, pf::Vec2(33, 31), 7, 0, facing, false);
  const Json& route = record->TroopInfo().route;
  EXPECT_EQ(route.at("distance"), 0);
  EXPECT_EQ(route.at("from_pos"), Json::array({33, 31}));
  EXPECT_EQ(route.at("target_pos"), Json::array({33, 31}));
  EXPECT_EQ(route.at("path"), Json::parse("[[33, 31], [33, 31]]"));
  auto [start, end] = times();
  EXPECT_EQ(route.at("start_time"), start);
  EXPECT_EQ(end, start + 3000);
  EXPECT_EQ(record->Status(), 7);
  EXPECT_EQ(record->TroopInfo().cur_pos, (std::vector<int32_t>{33, 31}));
  EXPECT_EQ(record->Position(), w.map->GetTiledByPos(33, 31)->position);
  // The tie offset is one step of TiledOffset backwards along the facing. A turn of 90 degrees
  // about y puts the whole step on the x axis, hence the size of 1.5 there.
  const pf::Vec3 offset = facing * pf::Vec3{0, 0, -GameDef::TiledOffset};
  EXPECT_NEAR(record->offsetPosition.x, offset.x, 1e-4);
  EXPECT_NEAR(record->offsetPosition.z, offset.z, 1e-4);
  EXPECT_NEAR(std::abs(record->offsetPosition.x), 1.5f, 1e-4);
  EXPECT_TRUE(w.tutorial.empty());  // a lone hero is no copy

  // A march: from the current cell to the end, distance |dx| + |dy|.
  EXM::SetHeroEntityStatusByTutorial(w.entity, id, pf::Vec2(36, 33), 3, 2, std::nullopt, false);
  // From (33, 31) to (36, 33) is 3 + 2 = 5, and the duration of 2 seconds has to show up as 2000
  // ms.
  EXPECT_EQ(record->TroopInfo().route.at("distance"), 5);
  EXPECT_EQ(record->TroopInfo().route.at("from_pos"), Json::array({33, 31}));
  std::tie(start, end) = times();
  EXPECT_EQ(end, start + 2000);
  // The walk state takes this cell list on entry, so a march without one would have no target.
  ASSERT_TRUE(record->route().has_value());

  // Negative or non-finite durations count as 0.
  for (float duration : {-1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    // NaN compares false with everything, so a test for a negative duration alone would let it
    // through. Start and end have to be the same millisecond.
    EXM::SetHeroEntityStatusByTutorial(w.entity, id, std::nullopt, 3, duration, std::nullopt, false);
    std::tie(start, end) = times();
    EXPECT_EQ(end, start) << duration;
  }
}

// Status 10 requests a second entity beside the hero, an effect that lives for the 5 seconds of
// the call. It has to stand on (12, 14), where the hero was before the call, and not on the end
// cell (13, 14).
TEST(EntityExtensionMapTest, OccupyShowsTheCaptureLoopAtTheStartCell) {
  StagingWorld w;
  int effId = 0;
  const int id = EXM::ShowTroopHeroEntityByTutorial(w.entity, 1, pf::Vec2(12, 14), false, std::nullopt, false, effId);
  ASSERT_NE(w.TroopOf(id), nullptr);
  // Read once the hero is shown, so the one id drawn afterwards is the effect's.
  const int before = Serial();
  EXM::SetHeroEntityStatusByTutorial(w.entity, id, pf::Vec2(13, 14), 10, 5, std::nullopt, false);
  EXPECT_EQ(Serial(), before - 1);
  auto effect = w.Requested<EffectData>(before - 1);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->Lifetime(), 5.0f);
  EXPECT_EQ(effect->Position(), w.map->GetTiledByPos(12, 14)->position);
  EXPECT_EQ(w.entity->GetEntity(before - 1)->EntityAssetName(), GameDef::FX_WorldMap_Capture_01_Loop);
}

// A status change is aimed at a monster, then a status change and a removal at 12345, an id
// without an entity. None of them may draw an id, remove the monster or write to the log.
TEST(EntityExtensionMapTest, AnEntityThatIsNoTroopIsLeftAlone) {
  StagingWorld w;
  const int before = Serial();
  const int monster = EXM::ShowMonsterEntityByTutorial(w.entity, 50, 60, pf::Vec2(10, 10));
  ASSERT_EQ(monster, before - 1);
  ASSERT_NE(w.Shown<MonsterLogic>(monster), nullptr);
  // Starts only after the monster is shown, so lines from its loading do not count.
  pf::LogCapture log;
  // Status 10 would draw an id for the capture effect if the call went on, so the unchanged
  // counter shows that it stopped early.
  EXM::SetHeroEntityStatusByTutorial(w.entity, monster, pf::Vec2(11, 10), 10, 5, std::nullopt, true);
  EXM::SetHeroEntityStatusByTutorial(w.entity, 12345, pf::Vec2(11, 10), 10, 5, std::nullopt, true);
  EXM::DestroyEntityByTutorial(w.entity, 12345);
  EXPECT_EQ(Serial(), before - 1);
  EXPECT_TRUE(w.entity->HasEntity(monster));
  EXPECT_TRUE(log.Lines().empty());
}

// The monster row supplies the rotation, the team's first hero the stone model and the team's
// element the arm type, so staging needs three tables to agree.
TEST(EntityExtensionMapTest, AMonsterCarriesItsElementModelAndRotation) {
  StagingWorld w;
  const int before = Serial();
  const int id = EXM::ShowMonsterEntityByTutorial(w.entity, 50, 60, pf::Vec2(10, 11));
  ASSERT_EQ(id, before - 1);
  auto data = w.Requested<MonsterData>(id);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w.entity->GetEntity(id)->EntityAssetName(), kStoneModel);
  EXPECT_EQ(data->Tid(), 50);
  EXPECT_EQ(data->Guid(), 0);
  EXPECT_EQ(data->TiledId(), w.map->GetTiledByPos(10, 11)->id);
  // The building record has to name its own entity, so the id must be known before the data is
  // complete.
  EXPECT_EQ(data->Info().entityid, id);
  EXPECT_EQ(data->Info().act_id, 4);
  // The element word "fire" arrives as the text "2", not as a number.
  EXPECT_EQ(data->Info().defencer, Json::parse(R"({"arm_type": "2"})"));
  EXPECT_EQ(data->Rotation(), pf::Quat::AngleAxis(90, {0, 1, 0}));

  // No stone model, an unknown element word, a missing team or monster: 0, no id drawn.
  for (auto [monster, team] : {std::pair{50, 61}, {50, 62}, {50, 99}, {98, 60}}) {
    // Each pair breaks a single link and keeps the others valid, so a 0 can be traced to one
    // missing piece.
    EXPECT_EQ(EXM::ShowMonsterEntityByTutorial(w.entity, monster, team, pf::Vec2(10, 12)), 0) << team;
  }
  EXPECT_EQ(Serial(), before - 1);
}

// The neighbours depend on whether the row is even or odd. Around (20, 40) the rows above and
// below use x 19 and 20; around (20, 41) they use 20 and 21. One case for each parity catches a
// shift in the wrong direction.
TEST(EntityExtensionMapTest, TheMainCityFillsItsCellAndTheSixAround) {
  struct Case {
    std::vector<int32_t> city;
    std::vector<std::array<int, 2>> around;
  };
  for (const Case& c : {Case{{20, 40}, {{19, 41}, {20, 41}, {19, 40}, {21, 40}, {19, 39}, {20, 39}}},
                        Case{{20, 41}, {{20, 42}, {21, 42}, {19, 41}, {21, 41}, {20, 40}, {21, 40}}}}) {
    SCOPED_TRACE(c.city[1]);
    StagingWorld w;
    // The city is moved on the player directly, without a new login, before the call reads it.
    MainPlayer::Instance()->city_pos = c.city;
    const int before = Serial();
    EXM::TryShowMainCity(w.entity);
    ASSERT_EQ(Serial(), before - 1);
    Tiled* cell = w.map->GetTiledByPos(c.city[0], c.city[1]);
    // The city's cell keeps the id, and the second call at the end of the loop must find the city
    // already there.
    EXPECT_EQ(cell->Entityid, before - 1);
    auto filled = [&](int x, int y) {
      const Building& b = w.map->GetTiledByPos(x, y)->building;
      return b.tid == 3 && b.owner == kPlayerId && b.gid == 1 && b.name == "Rhea" && b.hp == 100 &&
             b.center == c.city;
    };
    EXPECT_TRUE(filled(c.city[0], c.city[1]));
    for (auto [x, y] : c.around) EXPECT_TRUE(filled(x, y)) << x << "," << y;
    int count = 0;
    // Looks at the 5 by 5 block around the city. A count of exactly 7 shows that the city and its
    // six neighbours were filled and nothing else within two cells.
    for (int x = c.city[0] - 2; x <= c.city[0] + 2; ++x)
      for (int y = c.city[1] - 2; y <= c.city[1] + 2; ++y) count += filled(x, y);
    EXPECT_EQ(count, 7);
    auto castle = w.Requested<CastleData>(before - 1);
    ASSERT_NE(castle, nullptr);
    EXPECT_TRUE(castle->isTutorialCreate);
    EXPECT_EQ(castle->AssetPath(), "Assets/City/maincity_1.prefab");
    EXPECT_EQ(castle->Position(), cell->position);
    // A repeated call must not stage a second city, so the counter stays where the first one left
    // it.
    EXM::TryShowMainCity(w.entity);
    EXPECT_EQ(Serial(), before - 1);
  }
}

// The low 32 bits of 1 << 40 are all 0, so a plain cast to int would silently turn this group into
// another one. The call has to give up before it draws an id or marks the cell.
TEST(EntityExtensionMapTest, AGroupIdBeyondThirtyTwoBitsNamesNoCamp) {
  StagingWorld w;
  w.Login(int64_t{1} << 40);
  const int before = Serial();
  EXM::TryShowMainCity(w.entity);
  EXPECT_EQ(Serial(), before);
  EXPECT_EQ(w.map->GetTiledByPos(20, 40)->Entityid, 0);
}

// The hero is staged while the map is still there, so the later status change has a real troop to
// refuse. Then the map is taken away and each call has to give 0 or do nothing, without a line in
// the log.
TEST(EntityExtensionMapTest, WithoutAMapEveryOperationGivesNothingSilently) {
  StagingWorld w;
  int effId = 0;
  const int troop = EXM::ShowTroopHeroEntityByTutorial(w.entity, 1, pf::Vec2(30, 30), false, std::nullopt, false, effId);
  std::shared_ptr<TroopData> record = w.TroopOf(troop);
  ASSERT_NE(record, nullptr);
  GameScene::Instance()->SetGround({});
  pf::LogCapture log;
  const int before = Serial();
  EXPECT_EQ(EXM::ShowTroopHeroEntityByTutorial(w.entity, 1, pf::Vec2(30, 30), true, std::nullopt, true, effId), 0);
  EXPECT_EQ(effId, 0);
  EXPECT_EQ(EXM::ShowMyTroopEntityByTutorial(w.entity, 2, pf::Vec2(30, 30), std::nullopt, true, effId), 0);
  EXPECT_EQ(EXM::ShowMonsterEntityByTutorial(w.entity, 50, 60, pf::Vec2(10, 10)), 0);
  EXM::TryShowMainCity(w.entity);
  // Status 10 would bring both a new status and a capture effect, so this one call can show that
  // neither happens.
  EXM::SetHeroEntityStatusByTutorial(w.entity, troop, pf::Vec2(31, 30), 10, 5, std::nullopt, false);
  EXPECT_EQ(Serial(), before);
  EXPECT_EQ(record->Status(), 0);  // stopped before the status
  EXPECT_TRUE(log.Lines().empty());
  // Off the map is the same as no map.
  GameScene::Instance()->SetGround(w.map);
  EXPECT_EQ(EXM::ShowMonsterEntityByTutorial(w.entity, 50, 60, pf::Vec2(-3, 10)), 0);
  // Converting NaN to an integer is undefined in C++, so the position has to be refused before it
  // becomes a cell.
  EXPECT_EQ(EXM::ShowTroopHeroEntityByTutorial(w.entity, 1, pf::Vec2(NAN, 3), false, std::nullopt, true, effId), 0);
  EXPECT_EQ(Serial(), before);
}

// Runs the same operations through the Lua export, in three steps that build on each other: stage
// the scenario, move the copy, remove what was staged. The ids prove the order in which Lua makes
// its calls.
TEST(EntityExtensionMapTest, TheSampleScenarioRunsFromLua) {
  StagingWorld w;
  EXM::InstallLuaExport();
  // Static, so the asset system is built on first use and outlives the test's world. The catalog
  // is registered in memory before it is loaded by name.
  static std::unique_ptr<pf::Addressables> assets = [] {
    pf::ContentStore::Shared().AddRoot("content");
    pf::ContentStore::Shared().RegisterMemory(
        "staging-test-catalog.json",
        R"({"id": "staging", "version": "1", "entries": [{"folder": "Assets/GameMain/LuaFile", "labels": ["SCR"]}]})");
    auto a = std::make_unique<pf::Addressables>(pf::ContentStore::Shared());
    a->LoadContentCatalogAsync("staging-test-catalog.json").WaitForCompletion();
    return a;
  }();
  // Handed over before InitAsync, so the host has its asset system when it starts.
  LuaHost::SetAssetSystem(assets.get());
  LuaHost* lua = w.Add<LuaHost>();
  ASSERT_TRUE(lua->InitAsync());
  GameEntry::SetLuaComp(lua);
  auto run = [&](const std::string& code) {
    pf::LuaResult r = lua->DoString(code, "staging");
    EXPECT_TRUE(r.ok()) << r.error;
    return r.First().ToString();
  };

  const int before = Serial();
  // One call draws five ids in this order: hero, its effect, copy, its effect, monster. From a
  // counter of -10 the text would be "-11,-12,-13,-14,-15".
  EXPECT_EQ(run("local s = TutorialManager:StageScenario({heroTid = 1, heroPos = {x = 30, y = 30}, "
                "copyPos = {x = 32, y = 30}, monsterId = 50, teamId = 60, monsterPos = {x = 10, y = 10}}) "
                "return table.concat({s.hero, s.heroEff, s.copy, s.copyEff, s.monster}, ',')"),
            pf::Cat(before - 1, ",", before - 2, ",", before - 3, ",", before - 4, ",", before - 5));
  // The main city comes sixth and is missing from the returned table, so it is checked through its
  // cell.
  EXPECT_EQ(w.map->GetTiledByPos(20, 40)->Entityid, before - 6);
  std::shared_ptr<TroopData> copy = w.TroopOf(before - 3);
  ASSERT_NE(copy, nullptr);
  // A single event, since of the staged entities only the copy reports itself.
  ASSERT_EQ(w.tutorial.size(), 1u);
  EXPECT_EQ(w.tutorial[0].troop, copy);
  ASSERT_NE(w.TroopOf(before - 1), nullptr);

  run("TutorialManager:MoveStagedCopy({x = 34, y = 31})");
  // The script gives only a position; the copy ends up in status 7, a tie, on that cell.
  EXPECT_EQ(copy->Status(), 7);
  EXPECT_EQ(copy->TroopInfo().cur_pos, (std::vector<int32_t>{34, 31}));
  w.Frames(1);
  ASSERT_EQ(w.tutorial.size(), 2u);
  EXPECT_EQ(w.tutorial[1].troop, copy);

  run("TutorialManager:RemoveStaged()");
  w.Frames(2);
  ASSERT_EQ(w.tutorial.size(), 3u);
  // A removal carries the flag and no troop, so a listener has to test the flag before it uses the
  // record.
  EXPECT_TRUE(w.tutorial[2].destroy);
  EXPECT_EQ(w.tutorial[2].troop, nullptr);
  // Covers hero, copy and monster; the two effects at before - 2 and before - 4 are not looked at.
  for (int id : {before - 1, before - 3, before - 5}) EXPECT_FALSE(w.entity->HasEntity(id)) << id;

  // The Lua host was added to this test's world, so the global pointer to it is cleared before
  // that world goes.
  GameEntry::SetLuaComp(nullptr);
  LuaHost::SetAssetSystem(nullptr);
}

}  // namespace
}  // namespace hm::test
