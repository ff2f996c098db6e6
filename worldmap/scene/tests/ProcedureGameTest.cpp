// The world-map phase with the hooks the client fills: the map from the four files, the scene
// unload, the teardown back to login, the developer keys and the reconnection.
#include <gtest/gtest.h>

#include "foundation/utility/UT_Helper.h"
#include "link/player/MainPlayer.h"
#include "link/player/WorldMapHooks.h"
#include "platform/network/NetworkClosedEventArgs.h"
#include "worldmap/cells/Tiled.h"
#include "platform/engine/Input.h"
#include "platform/framework/UnloadSceneSuccessEventArgs.h"
#include "platform/testkit/FullAcceptQueueListener.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/tests/MapPhaseWorld.h"

namespace hm::test {
namespace {

// Matches whole strings only, so a recorded script call has to be given with its exact arguments
// and quotes to be found.
bool Has(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// Entry only starts the reads. The map appears after some frames, so the test polls for `ground`
// before it looks at what the finished entry did: the send, the script calls, the sound and the
// report.
TEST(ProcedureGameTest, EntryBuildsTheMapFromTheFourFilesAndAsksForTheView) {
  MapPhaseWorld w;
  w.RegisterMap(SmallMap());
  w.MakeRig();
  ProcedureGame* game = w.Game();
  EXPECT_EQ(game->SceneName(), "Init");
  w.Enter();
  EXPECT_EQ(game->SceneName(), "SeasonScene");
  EXPECT_EQ(game->ground, nullptr);  // the files arrive on later frames
  ASSERT_TRUE(w.StepUntil([&] { return game->ground != nullptr; }));
  // The checks below read the state once and do not poll, so the frames after the map's arrival
  // come first.
  w.Frames(2);
  EXPECT_EQ(GameScene::Instance()->GetGround(), game->ground);
  EXPECT_EQ(w.Count(w.sends, "login_done"), 1);
  EXPECT_EQ(w.seasonDone, 1);
  EXPECT_EQ(w.Count(w.lua, "UIManager:GetInstance():ShowRecordUI()"), 1);
  EXPECT_EQ(w.Count(w.lua, "AudioManager:GetInstance():InitEvent()"), 1);
  bool bgm = false;
  // One record has to match in both name and group. The flag gathers over the whole list, so other
  // sounds and their order do not matter.
  for (const auto& play : w.sound->Plays()) bgm |= play.SoundAssetName == ProcedureGame::MapBgm && play.SoundGroupName == "BGM";
  EXPECT_TRUE(bgm);
  bool entered = false;
  for (const auto& r : w.report->Pending()) entered |= r.Status == GameStatus::ENTER_GAME;
  EXPECT_TRUE(entered);
  // The map's area query reaches the player layer while the scene runs.
  ASSERT_TRUE(WorldMapHooks::GetAreaTileds({5, 5}, 1).has_value());
  // Seven cells for a range of 1 is what a hex grid gives away from the edge: the centre and its
  // six neighbours.
  EXPECT_EQ(WorldMapHooks::GetAreaTileds({5, 5}, 1)->size(), 7u);

  // Leaving tears the scene down; the next entry keeps nothing of the last one but the map.
  w.procedure->Fsm()->ChangeState<ProcedureLuaCommon>();
  // The scene lets go of the map and the area query answers with no value at all, not with an
  // empty list. The phase itself still holds the map, which is why `game->ground` can be read
  // below.
  EXPECT_EQ(GameScene::Instance()->GetGround(), nullptr);
  EXPECT_FALSE(WorldMapHooks::GetAreaTileds({5, 5}, 1).has_value());

  // An entry that finds the map keeps it and starts the scene on it.
  Ground* kept = game->ground.get();
  // `kept` serves only to compare addresses. The phase goes on owning the map, and the second
  // entry must start the scene on the same object.
  w.Enter();
  // The sends add up over the life of the world, so 2 means one `login_done` for each entry.
  // Waiting for `ground` would prove nothing here, as it was never cleared.
  ASSERT_TRUE(w.StepUntil([&] { return w.Count(w.sends, "login_done") == 2; }));
  EXPECT_EQ(game->ground.get(), kept);
  EXPECT_EQ(GameScene::Instance()->GetGround().get(), kept);
}

// The unload event carries the scene's asset path, and the phase acts on it by name. FireNow runs
// the handlers inside the call, so the results are read without stepping a frame.
TEST(ProcedureGameTest, TheSceneUnloadDestroysTheMapAndTheNextEntryBuildsAnother) {
  EnteredWorld w;
  Ground* first = w.game->ground.get();
  // A Ref does not keep the cell alive. It turns false once the cell is destroyed, which lets the
  // test see that the cells went together with the map.
  pf::Ref<Tiled> cell = first->GetTiledByPos(3, 3);
  ASSERT_TRUE(cell);
  // The unload of some other scene must leave the map alone. Only the SeasonScene path in the
  // second event destroys it.
  w.events->FireNow(nullptr, pf::UnloadSceneSuccessEventArgs::Create("Assets/GameMain/Scenes/Other.morva", {}));
  EXPECT_NE(w.game->ground, nullptr);
  w.events->FireNow(nullptr, pf::UnloadSceneSuccessEventArgs::Create("Assets/GameMain/Scenes/SeasonScene.morva", {}));
  EXPECT_EQ(w.game->ground, nullptr);
  EXPECT_FALSE(cell);  // the cells went with the map
  EXPECT_EQ(GameScene::Instance()->GetGround(), nullptr);
  w.Frames(3);  // frames without a map skip the picking and the scene
  EXPECT_EQ(w.Current(), "ProcedureGame");

  // The phase is left and entered again with no map to keep, so this entry has to read the files
  // once more. The second `login_done` shows that it ran to its end.
  w.procedure->Fsm()->ChangeState<ProcedureLuaCommon>();
  w.Enter();
  ASSERT_TRUE(w.StepUntil([&] { return w.game->ground != nullptr; }));
  EXPECT_EQ(w.Count(w.sends, "login_done"), 2);
}

// Whichever file is damaged or absent, the outcome is the same: one dialog with one button, no map
// and no `login_done`. Each case gets a world of its own, so the counts start from zero.
TEST(ProcedureGameTest, AMapThatDoesNotLoadOffersTheWayBackToLogin) {
  struct Case {
    const char* name;
    // A function rather than ready data, so the files are made only when the loop reaches the
    // case.
    std::function<MapFiles()> files;
  };
  const Case cases[] = {
      {"truncated world file",
       [] {
         HostileMapWriter w(SmallMap());
         w.TruncateAt(MapFile::World, 12);
         return MapFiles::Of(w);
       }},
      {"truncated road file",
       [] {
         HostileMapWriter w(SmallMap());
         w.TruncateAt(MapFile::Roads, 3);
         return MapFiles::Of(w);
       }},
      {"missing range file",
       [] {
         MapFiles f = MapFiles::Of(HostileMapWriter(SmallMap()));
         // Resetting the slot leaves the file absent, which is a different failure from the two
         // above, where the file is there but too short.
         f.bytes[2].reset();
         return f;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MapPhaseWorld w;
    w.RegisterMap(c.files());
    w.MakeRig();
    ProcedureGame* game = w.Enter();
    ASSERT_TRUE(w.StepUntil([&] { return w.LastDialog() != nullptr; }));
    // Further frames give a second dialog the chance to appear. The size check below would catch a
    // failure that is reported more than once.
    w.Frames(5);
    ASSERT_EQ(w.Dialogs().size(), 1u);
    const DialogData& d = *w.LastDialog()->data;
    EXPECT_EQ(d.m_kContentKey, "map_load_failed");
    EXPECT_EQ(d.m_kConfirm, "reconnect_btn_return");
    EXPECT_EQ(d.m_kCancel, "");
    // Cancel is disabled and has no text, so confirming is the one answer the player can give. It
    // leads back to the update phase.
    EXPECT_EQ(d.m_eEnableType, ProcessEnableType::DISABLE_CANCEL);
    EXPECT_EQ(game->ground, nullptr);
    // The send belongs to a finished entry, so a map that failed to load must not have caused it.
    EXPECT_EQ(w.Count(w.sends, "login_done"), 0);
    w.LastDialog()->Answer(true);
    EXPECT_EQ(w.Current(), "ProcedureUpdate");
  }
}

// The checks right after the call step no frame: channel, configuration, map, cell and phase must
// all be done when BackToLogin returns. Scene unloading is the exception and is waited for at the
// end.
TEST(ProcedureGameTest, BackToLoginEndsTheGameInTheCallingFrame) {
  EnteredWorld w;
  // Gives the teardown a channel to remove, so that the later check for "PathFinding" means
  // something.
  w.MakeChannel();
  pf::Ref<Tiled> cell = w.game->ground->GetTiledByPos(2, 2);
  // Two empty scenes held in memory stand for the two outcomes. The loading scene is kept by the
  // teardown, while Other has to go even though its load is unfinished at the call.
  w.Memory("Assets/GameMain/Scenes/loading.morva", R"({"name": "loading", "roots": []})");
  w.Memory("Assets/GameMain/Scenes/Other.morva", R"({"name": "Other", "roots": []})");
  w.scenes->LoadScene("Assets/GameMain/Scenes/loading.morva");
  ASSERT_TRUE(w.StepUntil([&] { return w.scenes->SceneIsLoaded("Assets/GameMain/Scenes/loading.morva"); }));
  w.scenes->LoadScene("Assets/GameMain/Scenes/Other.morva");  // still loading at the call
  // Guards the setup: if Other had finished loading already, the case of a teardown during a load
  // would not be tested.
  ASSERT_TRUE(w.scenes->SceneIsLoading("Assets/GameMain/Scenes/Other.morva"));
  ASSERT_TRUE(w.cfg->IsInit());

  UT_Helper::BackToLogin();
  EXPECT_FALSE(w.network->HasNetworkChannel("PathFinding"));
  EXPECT_FALSE(w.cfg->IsInit());
  EXPECT_EQ(w.game->ground, nullptr);
  EXPECT_FALSE(cell);
  EXPECT_EQ(w.Current(), "ProcedureUpdate");
  // The form is requested inside the call, but its asset may arrive then or later, so both the
  // loading and the open state count.
  EXPECT_TRUE(w.ui->IsLoadingUIForm("Assets/GameMain/UI/Prefabs/UpdateTips.prefab") ||
              w.ui->HasUIForm("Assets/GameMain/UI/Prefabs/UpdateTips.prefab"));
  // A second call on the update phase runs the steps but changes no phase.
  UT_Helper::BackToLogin();
  EXPECT_EQ(w.Current(), "ProcedureUpdate");

  // The load has to end first. While it is still running, the scene is not yet loaded and may not
  // be unloading either, so the second wait alone could pass too early.
  ASSERT_TRUE(w.StepUntil([&] { return !w.scenes->SceneIsLoading("Assets/GameMain/Scenes/Other.morva"); }));
  ASSERT_TRUE(w.StepUntil([&] { return !w.scenes->SceneIsLoaded("Assets/GameMain/Scenes/Other.morva") &&
                                       !w.scenes->SceneIsUnloading("Assets/GameMain/Scenes/Other.morva"); }));
  EXPECT_TRUE(w.scenes->SceneIsLoaded("Assets/GameMain/Scenes/loading.morva"));
}

// Closing a form during the teardown can ask for the teardown again. The inner call must come back
// without running the hook, or the hook would call itself without end.
TEST(ProcedureGameTest, ACallWhileTheTeardownRunsReturnsAtOnce) {
  EnteredWorld w;
  int calls = 0;
  // The saved hooks serve twice: the replacement calls them to do the real work, and they are put
  // back afterwards. The replacement captures locals of this test by reference, so it must not
  // stay installed once the test returns.
  UT_Helper::TeardownHooks saved = UT_Helper::GetTeardown();
  UT_Helper::SetTeardown({[&] {
    ++calls;
    UT_Helper::BackToLogin();  // from a form's close inside the steps
    saved.BackToLogin();
  }});
  UT_Helper::BackToLogin();
  UT_Helper::SetTeardown(saved);
  // Two calls were made, one from the test and one from inside the hook, yet the hook ran once.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(w.Current(), "ProcedureUpdate");
}

TEST(ProcedureGameTest, DeveloperKeysWorkOnlyWithTheDeveloperSetting) {
  for (bool gm : {false, true}) {
    SCOPED_TRACE(gm);
    // The two runs differ only in the NeedGM line. The same key presses must do nothing in the
    // first run and work in the second.
    EnteredWorld w({"OnlineDB=false", "NeedLog=false", gm ? "NeedGM=true" : "NeedGM=false"});
    pf::Input::PressKey(pf::KeyCode::LeftAlt);
    pf::Input::PressKey(pf::KeyCode::B);
    // The key stays down over whole frames, since the phase looks at the input while it is being
    // updated.
    w.Frames(2);
    pf::Input::ReleaseKey(pf::KeyCode::B);
    w.Frames(1);
    // Alt+B asks for the battle scene. Comparing with `gm` covers both runs: no request at all
    // without the setting, at least one with it.
    EXPECT_EQ(!w.loadingRequests.empty(), gm);
    if (!w.loadingRequests.empty()) EXPECT_EQ(w.loadingRequests.front(), "battle");
    pf::Input::PressKey(pf::KeyCode::E);
    w.Frames(2);
    pf::Input::ReleaseKey(pf::KeyCode::E);
    // Input is reached through static calls, so a key left down could still count as pressed in
    // the next run's world.
    pf::Input::ReleaseKey(pf::KeyCode::LeftAlt);
    w.Frames(1);
    // Alt+E goes back to login with the setting on. With it off, the phase must not have moved.
    EXPECT_EQ(w.Current(), gm ? "ProcedureUpdate" : "ProcedureGame");
  }
}

TEST(ProcedureGameTest, ABattleReportReplayGoesToTheBattleScene) {
  EnteredWorld w;
  // The player id comes from this login. The 77 is expected again below as "playerId", not one of
  // the numbers in the event.
  MainPlayer::OnLogin(nlohmann::ordered_json{{"id", 77}, {"age", 20}});
  w.events->FireNow(nullptr, BattleReportPlayEventArgs::Create("report-1", 3, 4, 55));
  w.Frames(1);
  ASSERT_EQ(w.loadingRequests.size(), 1u);
  EXPECT_EQ(w.loadingRequests[0], "battle");
  // GetData answers with a pointer that may be null, so each value is asserted before it is read.
  // The battle scene's data has to be in place by the time the scene is requested.
  ASSERT_NE(w.procedure->Fsm()->GetData<std::string>("battle_report"), nullptr);
  EXPECT_EQ(*w.procedure->Fsm()->GetData<std::string>("battle_report"), "report-1");
  ASSERT_NE(w.procedure->Fsm()->GetData<int64_t>("playerId"), nullptr);
  EXPECT_EQ(*w.procedure->Fsm()->GetData<int64_t>("playerId"), 77);
}

// --- reconnection -----------------------------------------------------------------------------

struct ReconnectWorld : EnteredWorld {
  // The base class is constructed before this member, so `peers` exists when the reference is
  // bound.
  pf::GameServerPeer& peer = peers.Game();
  // Leaves the phase connected to the peer, with the peer also stored as the last server so that a
  // reconnection has an address to go to. EXPECT is used because the ASSERT macros contain a
  // return with a value and cannot stand in a constructor.
  ReconnectWorld() {
    MakeChannel();
    EXPECT_TRUE(Connect(peer));
    LastServer("127.0.0.1", peer.Port());
    EXPECT_TRUE(StepUntil([this] { return game->ConnectState() == ConnectStatus::CS_CONNECTED; }, kReal));
  }
  // Counts the log line each automatic attempt writes. The total never goes back, and the first
  // connection is not part of it: it is still 0 in the tests where the server stops the game.
  int Attempts() const {
    int n = 0;
    for (const std::string& line : Logs()) n += line.find("Try to reconnect login:") != std::string::npos ? 1 : 0;
    return n;
  }
  // Gives the newest dialog's data, or null when none was shown, so a wait can poll it. The dialog
  // keeps ownership of the data.
  const DialogData* Dialog() const {
    RecordedDialog* d = LastDialog();
    return d != nullptr ? d->data.get() : nullptr;
  }
};

TEST(ProcedureGameReconnectTest, RefusedAttemptsComeAtOnceThenFiveSecondsApartThenTheDialog) {
  ReconnectWorld w;
  // Refusing has to be set before the drop. The first attempt follows at once and would otherwise
  // be accepted.
  w.peer.Refuse();
  w.peer.Drop();
  ASSERT_TRUE(w.StepUntil([&] { return w.Attempts() >= 1; }, w.kReal));
  float lastClose = 0;
  // Attempt 1 fails at some time T and attempt 2 is set for T + 5; the same holds from 2 to 3. The
  // third failure schedules nothing and opens the dialog, hence the `attempt < 3` below.
  for (int attempt = 1; attempt <= 3; ++attempt) {
    SCOPED_TRACE(attempt);
    // The attempt fails with a refusal and closes; the next is scheduled 5 s after the close.
    ASSERT_TRUE(w.StepUntil([&] { return w.game->ConnectState() == ConnectStatus::CS_NOT_CONNECT &&
                                         w.game->AutoReconnectCount() == attempt; }, w.kReal));
    // The socket codes keep the Windows numbering: 10061 is a refused connection, which the log
    // names ConnectionRefused.
    EXPECT_EQ(w.game->SocketErrorCode(), 10061);
    if (attempt < 3) {
      // The state is seen on a frame step and not at the exact moment of the close, so a small
      // tolerance is needed.
      EXPECT_NEAR(w.game->ReadyToReconnectTime() - w.Now(), 5.0f, 0.11f);
      lastClose = w.Now();
      ASSERT_TRUE(w.StepUntil([&] { return w.Attempts() == attempt + 1; }, w.kReal));
      EXPECT_GE(w.Now() - lastClose, 4.9f);
    }
  }
  ASSERT_TRUE(w.StepUntil([&] { return w.Dialog() != nullptr; }, w.kReal));
  EXPECT_EQ(w.Dialog()->m_kContentKey, "reconnect_window_link_cannot");
  EXPECT_EQ(w.Dialog()->m_kConfirm, "reconnect_btn_retry");
  EXPECT_EQ(w.Dialog()->m_kCancel, "reconnect_btn_return");
  EXPECT_EQ(w.Dialog()->m_eEnableType, ProcessEnableType::ENABLE_BOTH);
  // With the dialog open the choice is the player's, so the count must stay at 3 as time goes on.
  w.Frames(120);
  EXPECT_EQ(w.Attempts(), 3);
  const std::string port = std::to_string(w.peer.Port());
  EXPECT_TRUE(w.LogsContain("Try to reconnect login:127.0.0.1 port:" + port + " ,times:3"));
  EXPECT_TRUE(w.LogsContain("<color=yellow>OnNetworkClose SocketErrorCode:ConnectionRefused  server stop reason:</color>"));
  EXPECT_TRUE(Has(w.lua, "UIHelper.ShowWaiting('',true)"));
}

TEST(ProcedureGameReconnectTest, AHostNameThatDoesNotResolveFailsEachAttempt) {
  ReconnectWorld w;
  w.LastServer("host.invalid", 4000);
  // The lookup answers as the system's does for a name that does not resolve, without asking
  // the machine's name service.
  w.channel->SetResolver([](const std::string& host, int port) {
    // Only the test's own name is answered here; other hosts keep the normal lookup.
    if (host != "host.invalid") return pf::NetworkChannel::ResolveHost(host, port);
    pf::NetworkChannel::Resolution none;
    // A result with an error code and no address makes the attempt fail before any socket
    // connects. 11001 is the Windows code for an unknown host, and the log shows it as
    // HostNotFound.
    none.socketError = 11001;
    none.message = "host not found";
    return none;
  });
  // Comes after the resolver and the server are set, since the drop triggers the first attempt
  // immediately.
  w.peer.Drop();
  ASSERT_TRUE(w.StepUntil([&] { return w.game->AutoReconnectCount() == 1 &&
                                       w.game->ConnectState() == ConnectStatus::CS_NOT_CONNECT; }, w.kReal));
  EXPECT_EQ(w.game->SocketErrorCode(), 11001);
  EXPECT_TRUE(w.LogsContain("OnNetworkClose SocketErrorCode:HostNotFound"));
  // A failed lookup is paced like a refusal: the next try is due 5 s later, and one failure is not
  // enough for a dialog.
  EXPECT_NEAR(w.game->ReadyToReconnectTime() - w.Now(), 5.0f, 0.11f);
  EXPECT_EQ(w.Dialog(), nullptr);
}

TEST(ProcedureGameReconnectTest, StopReasonsEndInTheirDialogs) {
  struct Case {
    const char* reason;
    const char* key;
    // True expects two buttons, retry and return; false expects return alone, placed on the
    // confirm button.
    bool retry;
  };
  const Case cases[] = {
      {"repeated login", "reconnect_window_log_otherarea", false},
      {"close server", "reconnect_window_link_fail", false},
      {"timeout", "reconnect_window_network_unstable", true},
      {"server error", "reconnect_window_link_cannot", true},
      {"something else", "reconnect_window_link_cannot", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    ReconnectWorld w;
    w.peer.SendStop(c.reason);
    ASSERT_TRUE(w.StepUntil([&] { return w.Dialog() != nullptr; }, w.kReal));
    EXPECT_EQ(w.Dialog()->m_kContentKey, c.key);
    EXPECT_EQ(w.Dialog()->m_kConfirm, c.retry ? "reconnect_btn_retry" : "reconnect_btn_return");
    EXPECT_EQ(w.Dialog()->m_kCancel, c.retry ? "reconnect_btn_return" : "");
    EXPECT_EQ(w.game->ConnectStopReason(), c.reason);
    // A stop with a reason goes straight to its dialog, without the automatic attempts that follow
    // a plain drop. A reason the phase does not know is treated like "server error".
    EXPECT_EQ(w.Attempts(), 0);
    EXPECT_TRUE(w.LogsContain(std::string("server stop reason:") + c.reason + "</color>"));
    // Return (the one button, or the cancel of the two) leads back to login.
    w.LastDialog()->Answer(!c.retry);
    EXPECT_EQ(w.Current(), "ProcedureUpdate");
  }
}

// This reason asks nothing in the game phase. The game is torn down first and the notice then
// appears on the update phase, so the test waits for the phase before the dialog.
TEST(ProcedureGameReconnectTest, AnAntiAddictionStopGoesBackToLoginWithThePlayTimeNotice) {
  ReconnectWorld w;
  w.peer.SendStop("anti-addiction");
  ASSERT_TRUE(w.StepUntil([&] { return w.Current() == "ProcedureUpdate"; }, w.kReal));
  ASSERT_TRUE(w.StepUntil([&] { return w.Dialog() != nullptr; }));
  EXPECT_EQ(w.Dialog()->m_kContentKey, "CADPA_time_alter");
  EXPECT_EQ(w.Dialog()->m_kConfirm, "window_btn_confirm");
  EXPECT_FALSE(w.network->HasNetworkChannel("PathFinding"));
}

TEST(ProcedureGameReconnectTest, AHangingAttemptIsCutAfterFifteenSeconds) {
  ReconnectWorld w;
  // Connecting here neither succeeds nor is refused, which keeps the attempt in CS_CONNECTING
  // until something cuts it.
  pf::FullAcceptQueueListener hole;
  w.LastServer("127.0.0.1", hole.Port());
  w.channel->SetConnectTimeout(60);  // the phase's own cut comes first
  w.peer.Drop();
  ASSERT_TRUE(w.StepUntil([&] { return w.game->ConnectState() == ConnectStatus::CS_CONNECTING; }, w.kReal));
  // The 15 s are measured from the moment the attempt was due, so this is read while it is still
  // connecting.
  const float scheduled = w.game->ReadyToReconnectTime();
  // The cast drops the fraction, so the frames cover no more than 14.9 s and the attempt must
  // still be open after them.
  w.Frames(static_cast<int>(14.9f / MapPhaseWorld::kDt));
  EXPECT_EQ(w.game->ConnectState(), ConnectStatus::CS_CONNECTING);
  ASSERT_TRUE(w.StepUntil([&] { return w.Dialog() != nullptr; }, w.kReal));
  EXPECT_GT(w.Now() - scheduled, 15.0f);
  // The narrow window also shows that a timeout opens the dialog directly: another attempt would
  // need a further wait and end well after 15.5 s.
  EXPECT_LT(w.Now() - scheduled, 15.5f);
  EXPECT_TRUE(w.LogsContain("[ProcedureGame._updateReconnect] Connect time out."));
  EXPECT_EQ(w.Dialog()->m_kContentKey, "reconnect_window_network_unstable");
  EXPECT_EQ(w.Dialog()->m_eEnableType, ProcessEnableType::ENABLE_BOTH);
  // 10060 is the Windows code for a connection that timed out. It is set although the phase, not
  // the socket, ended the attempt.
  EXPECT_EQ(w.game->SocketErrorCode(), 10060);

  // A second close while the dialog is visible shows no second one.
  w.events->FireNow(nullptr, pf::NetworkClosedEventArgs::Create(w.channel, "PathFinding"));
  w.Frames(2);
  EXPECT_EQ(w.Dialogs().size(), 1u);
}

TEST(ProcedureGameReconnectTest, RetryConnectsAgainAndTheReplyRestoresTheMap) {
  ReconnectWorld w;
  w.peer.SendStop("timeout");
  ASSERT_TRUE(w.StepUntil([&] { return w.Dialog() != nullptr; }, w.kReal));
  // A second server on its own port, so any login it receives can only come from the retry.
  pf::GameServerPeer second;
  ASSERT_TRUE(second.Start());
  second.SetLoginReply(pf::GameServerPeer::Json{{"id", 4242}, {"age", 18}, {"now_time", 1700000123456},
                                                {"join_server_ts", 1690000000}});
  // Must precede the answer, because the retry takes its address from the last server.
  w.LastServer("127.0.0.1", second.Port());
  w.LastDialog()->Answer(true);
  EXPECT_EQ(w.game->AutoReconnectCount(), 0);
  ASSERT_TRUE(w.StepUntil([&] { return w.game->ConnectState() == ConnectStatus::CS_CONNECTED; }, w.kReal));
  // The "timeout" from the first stop is cleared once connected, so it cannot colour a later
  // close.
  EXPECT_EQ(w.game->ConnectStopReason(), "");
  std::vector<pf::GameServerPeer::Message> logins = second.MessagesNamed("login");
  // The login arrives after the connection is up, so the list is fetched anew on each step.
  ASSERT_TRUE(w.StepUntil([&] {
    logins = second.MessagesNamed("login");
    return !logins.empty();
  }, w.kReal));
  EXPECT_EQ(logins[0].body.back(), true);  // the reconnect flag
  // The cleared troops are the sign that the reply was handled. The player, join time and quality
  // checks below depend on it and are not polled.
  ASSERT_TRUE(w.StepUntil([&] { return w.troopClears > 0; }, w.kReal));
  EXPECT_TRUE(Has(w.lua, "UIHelper.HideWaiting()"));
  ASSERT_NE(MainPlayer::Instance(), nullptr);
  EXPECT_EQ(MainPlayer::Instance()->id, 4242);
  // Both values are taken from the reply set above, 4242 from "id" and 1690000000 from
  // "join_server_ts".
  EXPECT_EQ(w.time->GetJoinServerTime(), 1690000000);
  EXPECT_EQ(w.qualityInits, 1);
  second.Stop();
}

}  // namespace
}  // namespace hm::test
