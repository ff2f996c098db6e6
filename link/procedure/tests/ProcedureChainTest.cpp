/*
 * Drives the phases from loading through login to the map, battle and trial by firing events and
 * stepping until the expected phase is current. LoginWorld is the common start: it installs
 * recording hooks, begins in the loading phase and waits for the tables and the login phase. The
 * tests then send scene requests or login replies and check the phase, the loaded scenes, the
 * stored data and the recorded calls. Events are queued, so a test has to step before it looks at
 * their effect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/events/GameEvents.h"
#include "link/network/EventTag.h"
#include "link/network/NetworkChannelHelper.h"
#include "link/network/NetworkEventArgs.h"
#include "link/network/NetworkLoginArgs.h"
#include "link/network/NetworkSendEventArgs.h"
#include "link/player/MainPlayer.h"
#include "link/player/PlayerServices.h"
#include "link/procedure/ProcedureGame.h"
#include "link/procedure/ProcedureHelper.h"
#include "link/procedure/ProcedureLaunch.h"
#include "link/procedure/ProcedureLoading.h"
#include "link/procedure/ProcedureLuaCommon.h"
#include "link/procedure/ProcedureTrial.h"
#include "link/tests/GameWorld.h"
#include "platform/engine/LightmapSettings.h"
#include "platform/framework/LoadSceneSuccessEventArgs.h"
#include "platform/network/NetworkComponent.h"
#include "platform/testkit/GameServerPeer.h"

namespace hm::test {
namespace {

// Row order matters to the expected ids: surface 2 has three rows, two of which hold time 1, so
// the first match can be told from a later one, and row 5 stands last for the case without a
// match.
constexpr const char* kBattleScenes = R"({"rows": [
  {"key": "1", "value": {"id": 1, "name": "plain_day", "asset": "Battle_Plain", "time": [1, 2], "surface": 1}},
  {"key": "2", "value": {"id": 2, "name": "forest_night", "asset": "Battle_ForestNight", "time": [3], "surface": 2}},
  {"key": "3", "value": {"id": 3, "name": "forest_day", "asset": "Battle_ForestDay", "time": [1, 2], "surface": 2}},
  {"key": "4", "value": {"id": 4, "name": "forest_day_2", "asset": "Battle_ForestDay2", "time": [1], "surface": 2}},
  {"key": "5", "value": {"id": 5, "name": "snow", "asset": "Battle_Snow", "time": [1], "surface": 3}}]})";

// Records what the phases asked of the loading screen and the Lua host.
struct Recorder {
  // Calls in the order made. Progress is written with six decimals, so a full bar reads "progress
  // 1.000000".
  std::vector<std::string> calls;
  std::vector<std::any> luaArgs;
  std::string luaState;
  // The index given to every draw; RandomIndex turns a value outside its range into 0.
  int randomAnswer = 0;

  void Install() {
    ProcedureServices::Hooks h;
    // Without this hook the loading screen counts as absent. Hooks not filled here stay unset and
    // are skipped.
    h.LoadingExists = [] { return true; };
    h.LoadingShow = [this] { calls.push_back("show"); };
    h.LoadingHide = [this] { calls.push_back("hide"); };
    h.LoadingSetProgress = [this](float p) { calls.push_back("progress " + std::to_string(p)); };
    h.LuaChangeState = [this](const std::string& state, const std::vector<std::any>& args) {
      // Just the latest change is kept; an earlier state and its arguments are overwritten.
      luaState = state;
      luaArgs = args;
    };
    h.Random = [this](int) { return randomAnswer; };
    ProcedureServices::Set(std::move(h));
  }
};

// The world started in the loading phase, which goes on to the login phase; tables loaded.
struct LoginWorld : PhaseWorld {
  Recorder rec;
  explicit LoginWorld(const char* battleScenes = kBattleScenes) {
    tables["battle_scenes"] = battleScenes;
    // Installed before Build, because phases can call the hooks as soon as the services wake. The
    // forms are added after it, because the asset loader belongs to a component that Build
    // creates.
    rec.Install();
    Build<ProcedureLoading>();
    AddForm(ProcedureLaunch::LoginAsset);
    AddForm(ProcedureLaunch::RealNameAsset);
    cfg->LoadConfigs();
    // Both parts are needed: the tables arrive over later frames, and a battle request reads
    // battle_scenes. EXPECT is used because a fatal assertion returns from its function and cannot
    // stand in a constructor.
    EXPECT_TRUE(StepUntil([this] { return cfg->IsInit() && Current() == "ProcedureLaunch"; }));
  }
  // The last two arguments are the phase to go back to and the tile id. The event is queued here
  // and handled in a later step.
  void Request(const char* scene, const char* procedure, int tileType, int skyType, const char* last, int tileId) {
    GameEntry::Event()->Fire(nullptr, ShowLoadingSceneArgs::Create(scene, procedure, tileType, skyType, last, tileId));
  }
  void Login(int age) {
    // now_time is in milliseconds, while join_server_ts is in seconds and comes as text. An age of
    // 0 stands for unknown.
    NetworkLoginArgs::Json state = {{"id", 77}, {"name", "p"}, {"age", age}, {"now_time", 1700000123456},
                                    {"join_server_ts", "1690000000"}};
    GameEntry::Event()->Fire(nullptr, NetworkLoginArgs::Create(state));
  }
};

TEST(ProcedureLoadingTest, EntersLaunchAndLoadsTheLoadingSceneOnce) {
  LoginWorld w;
  // Comparing the whole list also shows that the loading phase was entered once and that no other
  // phase came between.
  EXPECT_EQ(w.entered, (std::vector<std::string>{"ProcedureLoading", "ProcedureLaunch"}));
  // The login phase can be current while the scene is still loading, hence the separate wait.
  ASSERT_TRUE(w.StepUntil([&] { return w.SceneLoaded(ProcedureHelper::LOADING_SCENE); }));
  // A scene change leaves the loading scene loaded.
  w.Request("SeasonScene", "init", 0, 0, "game", 0);
  ASSERT_TRUE(w.StepUntil([&] { return w.Current() == "ProcedureGame"; }));
  EXPECT_TRUE(w.SceneLoaded(ProcedureHelper::LOADING_SCENE));
  EXPECT_TRUE(w.SceneLoaded("Assets/GameMain/Scenes/SeasonScene.morva"));
}

TEST(ProcedureLaunchTest, UnknownAgeOpensTheRealNameFormAndAKnownAgeRequestsTheSeasonScene) {
  // Two logins run in the same world: the first, with age 0, has to stop at the form, and the
  // second, with age 18, has to go on to the map.
  LoginWorld w;
  w.Login(0);
  ASSERT_TRUE(w.StepUntil([&] { return GameEntry::UI()->HasUIForm(ProcedureLaunch::RealNameAsset); }));
  // Further frames give an unwanted phase change time to show before the next check.
  w.Frames(20);
  EXPECT_EQ(w.Current(), "ProcedureLaunch");
  ASSERT_NE(MainPlayer::Instance(), nullptr);
  EXPECT_EQ(MainPlayer::Instance()->id, 77);
  EXPECT_EQ(GameEntry::TimeComp()->GetJoinServerTime(), 1690000000);
  // The server clock follows now_time (within the frames stepped since).
  EXPECT_NEAR(static_cast<double>(GameEntry::TimeComp()->GetServerMilliseconds()), 1700000123456.0, 5000.0);

  // Cleared so that the first and last entries checked below belong to the second login.
  w.rec.calls.clear();
  w.Login(18);
  ASSERT_TRUE(w.StepUntil([&] { return w.Current() == "ProcedureGame"; }));
  EXPECT_EQ(w.entered.back(), "ProcedureGame");
  // ProcedureInit is passed through and is no longer current when the wait ends, so it is looked
  // for one place before the last entry.
  EXPECT_EQ(w.entered[w.entered.size() - 2], "ProcedureInit");
  EXPECT_TRUE(w.SceneLoaded("Assets/GameMain/Scenes/SeasonScene.morva"));
  ASSERT_FALSE(w.rec.calls.empty());
  EXPECT_EQ(w.rec.calls.front(), "show");
  EXPECT_EQ(w.rec.calls.back(), "progress 1.000000");
  // "init" hides the loading screen 0.5 s after the scene is in, not at once.
  auto hideAt = std::find(w.rec.calls.begin(), w.rec.calls.end(), "hide");
  EXPECT_EQ(hideAt, w.rec.calls.end());
  // 0.6 / 0.05 gives 12 frames, or 0.6 s, just past the delay of 0.5 s.
  w.Frames(static_cast<int>(0.6f / kDt));
  EXPECT_NE(std::find(w.rec.calls.begin(), w.rec.calls.end(), "hide"), w.rec.calls.end());
}

// A reconnect's "login" arrives in the drain that also merges a push into the old player: the
// events that push fired are still queued with the old player as sender, and their listeners
// read the model through it.
TEST(ProcedureLaunchTest, ANewLoginKeepsTheOldPlayerUntilItsQueuedEventsAreHeard) {
  LoginWorld w;
  PlayerServices::Hooks hooks;
  // Gives the player model the bus, so that a merged push comes out as an event the listener below
  // can hear.
  hooks.Bus = GameEntry::Event();
  PlayerServices::Set(std::move(hooks));
  w.AtEnd([] { PlayerServices::Set({}); });
  auto login = [](const char* name) {
    NetworkLoginArgs::Json state = {{"id", 1}, {"name", name}, {"age", 0},
                                    {"troops", {{"5", {{"guid", 5}, {"status", 1}}}}}};
    GameEntry::Event()->Fire(nullptr, NetworkLoginArgs::Create(state));
  };
  // Too long for the buffer that common std::string implementations keep inside the object, so the
  // text lies on the heap and a read through a destroyed player is more likely to show.
  const std::string firstName = "the first login's player, named at length";
  login(firstName.c_str());
  ASSERT_TRUE(w.StepUntil([] { return MainPlayer::Instance() != nullptr && MainPlayer::Instance()->id == 1; }));
  const MainPlayer* first = MainPlayer::Instance();

  // The name and status are copied inside the handler, so the checks at the end do not read
  // through a player that may be gone.
  struct Heard {
    const void* sender;
    std::string name;
    int status;
  };
  std::vector<Heard> heard;
  // The address of this local serves as the handler's key in place of an object.
  char key = 0;
  pf::EventHandler listener(&key, [&](void* sender, pf::BaseEventArgs& e) {
    const auto* player = static_cast<const MainPlayer*>(sender);
    const Troop* troop = player->GetTroop(static_cast<TroopChangedArgs&>(e).Guid());
    // -1 marks a troop that was not found, which the expected status 3 tells apart.
    heard.push_back({sender, player->name, troop != nullptr ? troop->status : -1});
  });
  GameEntry::Event()->Subscribe(TroopChangedArgs::EventId, listener);
  // The push is fired before the second login with no step between them, so one Step handles both.
  // The push sets troop 5 to status 3 in the first player, and the login then brings a new player
  // whose troop 5 has status 1.
  GameEntry::Event()->Fire(nullptr, NetworkEventArgs::Create(EventTag::troop_changed,
                                                             {NetworkEventArgs::Json::parse(R"({"5": {"status": 3}})")}));
  login("second");
  w.Step();
  GameEntry::Event()->Unsubscribe(TroopChangedArgs::EventId, listener);

  ASSERT_EQ(heard.size(), 1u);
  // Compared as an address and not read through, since the first player has been replaced by now.
  EXPECT_EQ(heard[0].sender, first);
  EXPECT_EQ(heard[0].name, firstName);
  EXPECT_EQ(heard[0].status, 3);
  ASSERT_NE(MainPlayer::Instance(), nullptr);
  EXPECT_EQ(MainPlayer::Instance()->name, "second");
  EXPECT_EQ(MainPlayer::Instance()->GetTroop(5)->status, 1);  // the push reached the old one only
}

TEST(ProcedureInitTest, ClearsTheLightProbesOnTheWayToTheMap) {
  LoginWorld w;
  // Set once the login phase is current, so the clearing must happen on the way from there to the
  // map.
  pf::LightmapSettings::lightProbes = std::make_shared<pf::LightProbes>("login");
  w.Request("SeasonScene", "init", 0, 0, "game", 0);
  ASSERT_TRUE(w.StepUntil([&] { return w.Current() == "ProcedureGame"; }));
  EXPECT_EQ(w.entered[w.entered.size() - 2], "ProcedureInit");
  EXPECT_EQ(pf::LightmapSettings::lightProbes, nullptr);
  // The setting is process-wide; the reset keeps later tests unaffected when the check above has
  // failed.
  pf::LightmapSettings::lightProbes.reset();
}

// A login reply over a real socket whose "age" the server wrote as the float 18.0: the
// reader sees the integer 18 and the player is built.
TEST(ProcedureLaunchTest, AWholeFloatAgeFromTheServerBuildsThePlayer) {
  const pf::StepLimit kReal = pf::StepLimit::Time(std::chrono::seconds(5));  // answers over a real socket
  LoginWorld w;
  pf::GameServerPeer peer;
  ASSERT_TRUE(peer.Start());
  peer.SetLoginReply(pf::GameServerPeer::Json{{"id", 4242}, {"age", 18.0}, {"now_time", 1700000123456}});
  auto* network = w.Add<pf::NetworkComponent>();
  auto channel = network->CreateNetworkChannel("PathFinding", pf::ServiceType::Tcp,
                                               std::make_unique<NetworkChannelHelper>(*GameEntry::Event()));
  ASSERT_NE(channel, nullptr);
  channel->Connect("127.0.0.1", peer.Port());
  ASSERT_TRUE(w.StepUntil([&] { return channel->Connected(); }, kReal));
  GameEntry::Event()->Fire(nullptr, NetworkSendEventArgs::Create("login", {}));
  // The reply travels over a socket, so this wait is limited by real time. The phase change after
  // it depends on no further answer.
  ASSERT_TRUE(w.StepUntil([&] { return MainPlayer::Instance() != nullptr && MainPlayer::Instance()->id == 4242; }, kReal));
  EXPECT_EQ(MainPlayer::Instance()->age, 18);
  ASSERT_TRUE(w.StepUntil([&] { return w.Current() == "ProcedureGame"; }));  // a known age goes on
  // The peer was declared after the world and is destroyed before it, so the channel is closed
  // while its other end still exists.
  network->DestroyNetworkChannel("PathFinding");
}

TEST(ProcedureLaunchTest, BadClockValuesSetZero) {
  LoginWorld w;
  // The clock value is text that is no number and join_server_ts is absent; the age of 0 keeps the
  // login from going on to the map.
  NetworkLoginArgs::Json state = {{"id", 1}, {"age", 0}, {"now_time", "soon"}};
  GameEntry::Event()->Fire(nullptr, NetworkLoginArgs::Create(state));
  w.Frames(3);
  EXPECT_EQ(GameEntry::TimeComp()->GetJoinServerTime(), 0);
  // The server clock runs on from zero, so it may show the time stepped so far but has to stay
  // below 10 seconds.
  EXPECT_LT(GameEntry::TimeComp()->GetServerMilliseconds(), 10000);
}

TEST(OnShowLoadingTest, BattlePicksTheFirstRowOfSurfaceAndSky) {
  struct Case {
    int tileType, skyType;
    int sceneId;
    const char* asset;
  };
  // Surface and time have to match together. Type 2 with sky 3 passes over row 1 for its surface
  // and takes row 2, whose time is [3]. Type 2 with sky 1 passes over row 2 for its time and takes
  // row 3, ahead of row 4, which would match too.
  const Case cases[] = {
      {2, 1, 3, "Battle_ForestDay"},    // first surface-2 row whose time holds 1
      {2, 3, 2, "Battle_ForestNight"},
      {1, 2, 1, "Battle_Plain"},
      {9, 1, 5, "Battle_Snow"},         // no match: the last row walked stays chosen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asset);
    // A new world for each case, so that every request starts from the login phase and not from
    // the battle of the case before.
    LoginWorld w;
    w.Request("battle", "battle", c.tileType, c.skyType, "game", 42);
    ASSERT_TRUE(w.StepUntil([&] { return w.Current() == "ProcedureBattle"; }));
    ASSERT_NE(w.Data<int>("sceneId"), nullptr);
    EXPECT_EQ(*w.Data<int>("sceneId"), c.sceneId);
    EXPECT_TRUE(w.SceneLoaded(std::string("Assets/Art/Environment/Map/Map_Battles/") + c.asset + ".morva"));
    EXPECT_EQ(w.rec.luaState, "battle");
    // The arguments are the scene id, the phase to go back to and the tile id, in that order.
    ASSERT_EQ(w.rec.luaArgs.size(), 3u);
    EXPECT_EQ(std::any_cast<int>(w.rec.luaArgs[0]), c.sceneId);
    // any_cast needs the exact type, so this also fixes that a std::string is passed and not a
    // character pointer.
    EXPECT_EQ(std::any_cast<std::string>(w.rec.luaArgs[1]), "game");
    EXPECT_EQ(std::any_cast<int>(w.rec.luaArgs[2]), 42);
    // "battle" hides the loading screen at once.
    ASSERT_FALSE(w.rec.calls.empty());
    EXPECT_EQ(w.rec.calls.back(), "hide");
  }
}

TEST(OnShowLoadingTest, TrialDrawsOneOfThreeScenesAndAlwaysLoadsTheTrialScene) {
  for (int pick = 0; pick < 3; ++pick) {
    LoginWorld w;
    // Set before the request, because the draw is made while the request is handled. A pick of 1
    // has to store SCENES_IDS[1], which is 50002; the scene path is the same for all three picks.
    w.rec.randomAnswer = pick;
    w.Request("trial", "trial", 0, 0, "game", 0);
    ASSERT_TRUE(w.StepUntil([&] { return w.Current() == "ProcedureTrial"; }));
    ASSERT_NE(w.Data<int>("sceneId"), nullptr);
    EXPECT_EQ(*w.Data<int>("sceneId"), ProcedureLoading::SCENES_IDS[pick]);
    EXPECT_TRUE(w.SceneLoaded(ProcedureLoading::TRIAL_SCENE_PATH));
  }
}

TEST(OnShowLoadingTest, EmptyBattleTableReturnsToThePreviousPhaseWithoutLoading) {
  // Only the world-map and trial phases can be returned to; from any other phase the battle
  // request changes nothing (from the login phase there is no map to go to).
  enum class From { Launch, LuaCommon, Game, Trial };
  const struct {
    const char* name;
    From from;
    const char* last;
    const char* expected;
  } cases[] = {
      {"login phase, back to the map", From::Launch, "game", "ProcedureLaunch"},
      {"login phase, back to the trial", From::Launch, "trial", "ProcedureLaunch"},
      {"Lua phase", From::LuaCommon, "game", "ProcedureLuaCommon"},
      {"map, back to the map", From::Game, "game", "ProcedureGame"},
      {"map, nothing named", From::Game, "", "ProcedureGame"},
      {"trial, back to the map", From::Trial, "game", "ProcedureGame"},
      {"map, back to the trial", From::Game, "trial", "ProcedureTrial"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // With no rows there is not even a last row to fall back on, unlike the unmatched tile type in
    // the battle test above.
    LoginWorld w(R"({"rows": []})");
    switch (c.from) {
      case From::Launch: break;
      // The phases are set directly on the state machine, so no scene request comes before the one
      // under test and the loading scene is the sole one expected later.
      case From::LuaCommon: w.procedure->Fsm()->ChangeState<ProcedureLuaCommon>(); break;
      case From::Game: w.procedure->Fsm()->ChangeState<ProcedureGame>(); break;
      case From::Trial: w.procedure->Fsm()->ChangeState<ProcedureTrial>(); break;
    }
    const size_t enteredBefore = w.entered.size();
    w.Request("battle", "battle", 1, 1, c.last, 0);
    w.Frames(10);
    EXPECT_EQ(w.Current(), c.expected);
    // Allows for the return itself and no more, so a detour through another phase would fail. It
    // leaves open whether returning to the current phase enters it again.
    EXPECT_LE(w.entered.size(), enteredBefore + 1);
    // Scenes still loading are checked as well as loaded ones, since a wrongly started load might
    // not have finished after ten frames.
    EXPECT_TRUE(GameEntry::Scene()->GetLoadingSceneAssetNames().empty());
    for (const std::string& s : GameEntry::Scene()->GetLoadedSceneAssetNames()) EXPECT_EQ(s, ProcedureHelper::LOADING_SCENE);
  }
}

TEST(OnShowLoadingTest, TwoRequestsSubscribeTheLoadHandlersOnce) {
  LoginWorld w;
  // Other subscribers may exist already, so the test compares with this count and not with a fixed
  // number.
  size_t before = GameEntry::Event()->EventHandlerCount(pf::LoadSceneSuccessEventArgs::EventId);
  w.Request("SceneA", "", 0, 0, "game", 0);
  w.Request("SceneB", "", 0, 0, "game", 0);
  w.Frames(1);
  // The loading phase's handler once, and the clean-up's wait for SceneA, which was still
  // loading when the second request cleared the scenes.
  EXPECT_EQ(GameEntry::Event()->EventHandlerCount(pf::LoadSceneSuccessEventArgs::EventId), before + 2);
  // No target phase: the scenes load and the phase stays; SceneA goes once it has loaded.
  ASSERT_TRUE(w.StepUntil([&] { return w.SceneLoaded("Assets/GameMain/Scenes/SceneB.morva"); }));
  // SceneA can be unloaded only after its own load has ended, which may be later than SceneB's
  // arrival.
  w.Frames(5);
  EXPECT_EQ(w.Current(), "ProcedureLaunch");
  EXPECT_FALSE(w.SceneLoaded("Assets/GameMain/Scenes/SceneA.morva"));
}

TEST(ProcedureLuaCommonTest, DataStoreAndPhaseChanges) {
  LoginWorld w;
  // Entering runs the Lua hook at once, which is why the recorded state can be checked without a
  // step.
  w.procedure->Fsm()->ChangeState<ProcedureLuaCommon>();
  auto* lua = w.procedure->GetProcedure<ProcedureLuaCommon>();
  EXPECT_EQ(w.rec.luaState, "Battle");
  EXPECT_EQ(lua->GetString("x"), "");
  lua->SetString("battle_report", "{\"teams\":[]}");
  // Larger than 32 bits can hold, so a value cut down to int32_t on the way in or out would show.
  lua->SetLong("playerId", 1234567890123);
  EXPECT_EQ(lua->GetString("battle_report"), "{\"teams\":[]}");
  EXPECT_EQ(lua->GetLong("playerId"), 1234567890123);
  // An unknown name leaves the phase as it is, while "SeasonScene" below leads to the same phase
  // as "Game".
  lua->ChangeState("Nowhere");
  EXPECT_EQ(w.Current(), "ProcedureLuaCommon");
  lua->ChangeState("SeasonScene");
  EXPECT_EQ(w.Current(), "ProcedureGame");
}

}  // namespace
}  // namespace hm::test
