// The client's real start-up (the start scene, WireServices, the phases up to the login screen,
// with Lua booted by the update step) against the hook tables of the lower floors: every hook
// is set or marked as filled by a later subsystem, and the ones the player model, the tables
// and the UI labels use answer through the client's own services.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/ClientApp.h"
#include "app/StartScene.h"
#include "foundation/config/BuildingsConfig.h"
#include "foundation/config/GameConfigComponent.h"
#include "foundation/config/NoviceBuffConfig.h"
#include "foundation/config/TilesConfig.h"
#include "foundation/definition/GameDef.h"
#include "foundation/entity/HeroConfigSource.h"
#include "foundation/entity/TroopData.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/resource/QueuedResourceComponent.h"
#include "foundation/text/LocalizationText.h"
#include "link/account/AccountManager.h"
#include "link/network/NetworkChannelHelper.h"
#include "link/player/LogicHelper.h"
#include "link/player/MainPlayer.h"
#include "link/player/PlayerServices.h"
#include "link/procedure/ProcedureBase.h"
#include "platform/assets/ContentStore.h"
#include "platform/canvas/Text.h"
#include "platform/core/HookTables.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/framework/EventComponent.h"
#include "platform/framework/Prefs.h"
#include "platform/framework/ProcedureComponent.h"
#include "platform/network/NetworkComponent.h"
#include "platform/testkit/GameServerPeer.h"
#include "platform/testkit/LogCapture.h"
#include "ui/lua/LuaHost.h"
#include "ui/widgets/QF_SystemLocked.h"
#include "ui/widgets/WidgetServices.h"
#include "worldmap/model/MapServices.h"
#include "worldmap/scene/ProcedureGameMap.h"
#include "worldmap/troops/TroopLogic.h"

namespace hm {
namespace {

using Json = pf::GameServerPeer::Json;

// A separator goes in only when there is already text, so {"a", "b"} gives "a, b", one name stands
// alone and an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// Each test gets a freshly built client that has already reached the login phase, with its tables
// loaded and Lua running. Much of what SetUp touches is process-wide (main thread queue, content
// roots, account manager, hook tables) and outlives the world, so TearDown has to take down more
// than the world itself.
class ClientHooksTest : public ::testing::Test {
 protected:
  // The main thread is emptied and bound before the world exists. The services are wired after the
  // scene is built but before the first frame, so the phases find their hooks when they begin to
  // run.
  void SetUp() override {
    pf::MainThread::Clear();
    pf::MainThread::BindToCurrentThread();
    pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);
    pf::ContentStore::Shared().SetRoots({"content"});
    pf::Prefs::DeleteKey("CurrentLanguageType");
    GameDef::SetAccountHost("http://127.0.0.1:9");  // no request leaves the machine
    world = std::make_unique<pf::World>();
    world->clock().UseSteppedSources();
    StartScene::Options scene;
    scene.overrides = {"NeedGM=false", "NeedLog=false", "BuildMode=Small", "OnlineDB=false"};
    ASSERT_NE(StartScene::Build(*world, scene), nullptr);
    ClientApp::WireServices(ClientOptions{});
    // Flash, update (Lua, the tables and the word list), loading, then the login screen.
    ASSERT_TRUE(StepUntil([] {
      // The phase name alone does not show that the tables are readable, so the wait also asks for
      // an initialised config. The component is checked for null because this runs from the very
      // first frame.
      GameConfigComponent* cfg = GameEntry::GameCfg();
      return Current() == "ProcedureLaunch" && cfg != nullptr && cfg->IsInit();
    })) << "stopped in " << Current();
    // Lua() uses this component without a check. A fatal failure in SetUp makes the test framework
    // skip the test body, so no test gets that far without it.
    ASSERT_NE(GameEntry::LuaComp(), nullptr);
  }
  // This also runs when SetUp stopped at a failed assertion, hence the null checks on the
  // components. The channel and the phases are closed while the world still exists, and the hooks
  // are unset only after it is gone, so the shutdown still runs with them in place. Some tests
  // have unwired the services already, so UnwireServices has to accept a second call.
  void TearDown() override {
    if (pf::NetworkComponent* network = GameEntry::Network()) network->DestroyNetworkChannel("PathFinding");
    if (pf::ProcedureComponent* procedure = GameEntry::Procedure()) procedure->Shutdown();
    AccountManager::Instance()->Dispose();
    world.reset();
    ClientApp::UnwireServices();
    pf::MainThread::Clear();
  }

  // Without a procedure component, a current phase or a phase derived from ProcedureBase the
  // answer is an empty string. A comparison with a phase name then just fails, and the wait goes
  // on.
  static std::string Current() {
    pf::ProcedureComponent* procedure = GameEntry::Procedure();
    auto* current = procedure != nullptr ? dynamic_cast<ProcedureBase*>(procedure->CurrentProcedure()) : nullptr;
    return current != nullptr ? current->Name() : std::string();
  }
  // Frames of 0.02 s until the condition holds, for at most 10 s of wall time (sockets).
  bool StepUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The condition is tested after a step, so at least one frame runs even when it already holds.
    // A timeout returns false and leaves the reporting to the caller's assertion.
    while (std::chrono::steady_clock::now() < end) {
      world->Step(0.02f);
      if (done()) return true;
      // The short sleep lets socket work on other threads progress between frames. At 200
      // microseconds or more a pass, ten seconds allow at most about 50,000 frames.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
  }
  // Runs a chunk in the client's own Lua state and gives its first result as text. Chunks without
  // a return are run for their effect only. An error is recorded as a failure together with the
  // code, but the test carries on.
  static std::string Lua(const std::string& code) {
    pf::LuaResult r = GameEntry::LuaComp()->DoString(code, "test");
    EXPECT_TRUE(r.ok()) << code << ": " << r.error;
    return r.First().ToString();
  }

  std::unique_ptr<pf::World> world;
};

TEST_F(ClientHooksTest, StartUpFillsEveryHookOrMarksItFilledLater) {
  // The list is read while the services are still wired; the same query after UnwireServices
  // further down must give a different answer.
  const std::vector<std::string> unfilled = pf::HookTables::Unfilled();
  EXPECT_TRUE(unfilled.empty()) << "unset and not filled later: " << Joined(unfilled);

  // The list holds the tables the client reads, with their state.
  std::vector<std::string> set;
  for (const pf::HookTables::Hook& h : pf::HookTables::List()) {
    if (h.set) set.push_back(h.name);
  }
  // An empty unfilled list would also come from tables that were never listed. Looking up known
  // names among the set hooks rules that out, and ties the test to their exact spelling.
  for (const char* name : {"PlayerServices.DoString", "PlayerServices.UpdatePlayerInfo",
                           "GameConfigComponent.LuaChunkRunner", "LocalizationText.GetCurLanguageTxt",
                           "SubScenesComponent.CurrentSceneName", "TutorialCreateNormalOccupiedRewardArgs.CityPositionSource",
                           "ProcedureServices.UIControllerInit"}) {
    EXPECT_NE(std::find(set.begin(), set.end(), name), set.end()) << name;
  }

  // Unwired, the start-up hooks are named again.
  ClientApp::UnwireServices();
  // This shows that Unfilled() can report a gap at all, so the empty result at the start of the
  // test carries weight.
  const std::vector<std::string> after = pf::HookTables::Unfilled();
  EXPECT_NE(std::find(after.begin(), after.end(), "PlayerServices.DoString"), after.end()) << Joined(after);
  EXPECT_NE(std::find(after.begin(), after.end(), "LocalizationText.GetCurLanguageTxt"), after.end());
  EXPECT_NE(std::find(after.begin(), after.end(), "ProcedureServices.UIControllerInit"), after.end());
}

// Troop records find their leader's model in the client's hero table.
TEST_F(ClientHooksTest, TroopRecordsReadTheHeroTable) {
  // The row is a copy used as the expected value. Its model must not be empty, or two empty
  // strings would count as a match below.
  const HeroConfig row = GameEntry::GameCfg()->GetHeroConfig(1001);
  ASSERT_EQ(row.id, 1001);
  ASSERT_FALSE(row.sceneModel.empty());
  EXPECT_EQ(HeroConfigSource::Get(1001).sceneModel, row.sceneModel);
  Troop troop;
  // The hero list is unset until emplace() creates it. The single hero added is the leader, and
  // its tid is the key into the hero table.
  troop.heros.emplace().push_back(TroopHero{});
  troop.heros->front()->tid = 1001;
  TroopData record(0, pf::Vec3::zero(), troop);
  EXPECT_EQ(record.GetModelPath(), row.sceneModel);
  // An unknown id gives a row with id 0 and not an error. The lookup gives the same answer once
  // the hook is unset, so callers cannot tell the two cases apart by the id.
  EXPECT_EQ(HeroConfigSource::Get(424242).id, 0) << "an unknown hero";
  ClientApp::UnwireServices();
  // Hero 1001 was found a moment ago, so losing it here shows that the lookup depends on the
  // client's hook and not on a copy of its own.
  EXPECT_EQ(HeroConfigSource::Get(1001).id, 0);
}

TEST_F(ClientHooksTest, TapPickingFindsTheTroopLogicAboveTheHitCollider) {
  const ProcedureGameMap::Hooks& hooks = ProcedureGameMap::Get();
  ASSERT_TRUE(hooks.TroopOfHit);
  pf::Node* root = pf::Node::Create("TroopBase");
  // The collider that is hit is a child, while the TroopLogic sits on its parent. The hook
  // therefore has to look upwards from the hit node and answer with the parent.
  pf::Node* body = pf::Node::Create("Collider", root);
  auto* troop = root->AddComponent<TroopLogic>();
  troop->Guid = 1001;
  troop->IsMove = true;
  std::optional<ProcedureGameMap::TroopHit> hit = hooks.TroopOfHit(*body);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->guid, 1001);
  EXPECT_TRUE(hit->isMove);
  EXPECT_EQ(hit->node, root);
  pf::Node* ground = pf::Node::Create("Ground");
  // A node with no TroopLogic on it or above it gives an empty result, which is how a tap on the
  // ground differs from a tap on a troop.
  EXPECT_FALSE(hooks.TroopOfHit(*ground));
  ASSERT_TRUE(hooks.SetSelectEffect);
  hooks.SetSelectEffect(nullptr, false);  // no map: nothing to do, no failure
  pf::Destroy(root);
  pf::Destroy(ground);
}

TEST_F(ClientHooksTest, SystemUnlockIsAnsweredByTheSampleLua) {
  EXPECT_FALSE(LogicHelper::IsSystemUnlock(3));
  Lua("FuncUnlockManager:GetInstance():Unlock(3)");
  EXPECT_TRUE(LogicHelper::IsSystemUnlock(3));
  EXPECT_FALSE(LogicHelper::IsSystemUnlock(4));
  // The sample Lua keeps the calls it receives, and r[#r] is the latest one. This has to follow
  // the question about 4 directly, because a further query would take the last place. It shows
  // that both the call and its argument arrived.
  EXPECT_EQ(Lua("local r = FuncUnlockManager:GetInstance().received return r[#r].call .. ' ' .. r[#r][1]"),
            "IsFuncUnlock 4");
}

// A locked-function widget asks the client, which asks the sample Lua, and hands its node over.
TEST_F(ClientHooksTest, LockedWidgetsAskTheClientWhetherTheirFunctionIsUnlocked) {
  // Function 13 starts locked, and 13 is also the number that FuncType::CHAT arrives as in Lua
  // below.
  EXPECT_FALSE(WidgetServices::IsSystemUnlock(13));
  pf::Node* n = pf::Node::Create("Chat");
  // The node is inactive while the component is added, so the function type is already set when
  // activation makes the widget ask about it.
  n->SetActive(false);
  n->AddComponent<QF_SystemLocked>()->m_eSystemType = FuncType::CHAT;
  n->SetActive(true);
  // SetActive(true) came just before, so an inactive node here means that the widget switched it
  // off again because its function is locked.
  EXPECT_FALSE(n->activeSelf());
  // Other calls may be recorded as well, so the loop picks the first registration. Its second
  // argument is the node, whose name Lua can read.
  EXPECT_EQ(Lua("for _, e in ipairs(FuncUnlockManager:GetInstance().received) do "
                "if e.call == 'Cs_RegisterLockFunc' then return e[1] .. ' ' .. e[2].name end end"),
            "13 Chat");
  pf::DestroyImmediate(n);
  Lua("FuncUnlockManager:GetInstance():Unlock(13)");
  EXPECT_TRUE(WidgetServices::IsSystemUnlock(13));
}

// The game server's "login" reply and a "trial_changed" push over a real socket: the pool's
// maximum comes from the sample Lua (200), so 50 fills a quarter; the login asks the SDK to
// send the role again.
TEST_F(ClientHooksTest, TrialPushFillsTheExperiencePoolFromTheLuaMaximum) {
  // The capture must exist before the login is pushed, or the line counted below would be missed.
  pf::LogCapture log;
  pf::GameServerPeer peer;
  ASSERT_TRUE(peer.Start());
  pf::NetworkComponent* network = GameEntry::Network();
  ASSERT_NE(network, nullptr);
  auto channel = network->CreateNetworkChannel("PathFinding", pf::ServiceType::Tcp,
                                               std::make_unique<NetworkChannelHelper>(*GameEntry::Event()));
  ASSERT_NE(channel, nullptr);
  channel->Connect("127.0.0.1", peer.Port());
  // Both ends are waited for. A TCP client can see its connection as open before the server has
  // accepted it, and a push made then would have no receiver on the peer's side.
  ASSERT_TRUE(StepUntil([&] { return channel->Connected(); }));
  ASSERT_TRUE(peer.WaitForConnections(1, std::chrono::seconds(5)));

  ASSERT_TRUE(peer.Push(Json::parse(R"(["login", {"id": 4242, "name": "commander", "age": 0}])")));
  // The player may not exist until the login reply has been handled, so the null test comes before
  // the id.
  ASSERT_TRUE(StepUntil([] { return MainPlayer::Instance() != nullptr && MainPlayer::Instance()->id == 4242; }));
  // No SDK login takes place in this test, so sending the role ends in this message. A count of
  // exactly one shows that the login made the attempt once.
  EXPECT_EQ(log.Count("[SDK_Platform_Halcyra:UpdatePlayerInfo] Not logged in."), 1u);

  ASSERT_TRUE(peer.Push(Json::parse(R"(["evt", ["trial_changed", 0, {"acc_exp": 50, "gold_monster_used_times": 2}]])")));
  // The used times come in the same push as the experience, so their arrival marks the push as
  // handled before the pool is read.
  ASSERT_TRUE(StepUntil([] { return MainPlayer::Instance()->GoldMonsterUsedTimes() == 2; }));
  EXPECT_FLOAT_EQ(MainPlayer::Instance()->TrialExpPoolPercent(), 0.25f);
  EXPECT_EQ(log.Count("[MainPlayer.OnTrialChanged] Active_Tower_MaxExp has no value."), 0u);
}

TEST_F(ClientHooksTest, TablesTakeTheirLanguageFromLua) {
  GameConfigComponent* cfg = GameEntry::GameCfg();
  EXPECT_EQ(cfg->CurrentLanguage(), "en_US");
  Lua("LocalizationManager:GetInstance():SetLanguage('zh_CN')");
  // The config is uninitialised between the switch and the next read, so the new language is
  // checked on a config that has to ask again.
  cfg->UnInit();
  EXPECT_EQ(cfg->CurrentLanguage(), "zh_CN");
}

// A label on a UI asset loaded through the resource service shows the UI's language and
// follows the language switch.
TEST_F(ClientHooksTest, AssetLabelsFollowTheLanguageOfTheUI) {
  const std::string asset = "Assets/GameMain/UI/Prefabs/Test/ConfirmLabel.prefab";
  // The asset is served from memory under a UI path. Its authored text differs from the word for
  // its key, so the label can show "Confirm" only if the key was looked up.
  pf::ContentStore::Shared().RegisterMemory(
      asset, R"({"name": "Confirm", "components": [{"type": "Text", "text": "authored"},
                 {"type": "LocalizationText", "m_LanguageKey": "common_confirm"}]})");
  QueuedResourceComponent* resource = GameEntry::Resource();
  ASSERT_NE(resource, nullptr);
  pf::Node* templ = resource->LoadAssetSync<pf::Node>(asset);
  ASSERT_NE(templ, nullptr);
  pf::Node* label = pf::Instantiate(*templ);
  ASSERT_NE(label->GetComponent<LocalizationText>(), nullptr);
  auto* text = label->GetComponent<pf::Text>();
  // No frame has run since Instantiate, so the word is already in place when the copy is handed
  // back.
  EXPECT_EQ(text->text(), "Confirm");

  Lua("LocalizationManager:GetInstance():SetLanguage('zh_CN')");
  // Changing the language in Lua does not by itself tell existing labels. The event does that, and
  // the frame after it lets the event be delivered before the text is read.
  GameEntry::Event()->Fire(nullptr, LocalizationEventArgs::Create(LocalizationText::kSwitch, EventValues{}));
  world->Step(0.02f);
  EXPECT_EQ(text->text(), "确定");
  // The text from the asset is still kept after two replacements.
  EXPECT_EQ(label->GetComponent<LocalizationText>()->OriginalText(), "authored");
}

}  // namespace
}  // namespace hm
