/*
 * Runs the login screen against local account and game server peers, from the opening of the form
 * through authentication to the login message on the game channel. Scripted replies from the
 * account peer decide what the form sees; tests then check its nodes, log lines and dialogs, and
 * the calls that reached the peers. The login route and any remembered account must be set before
 * Open, because opening the form can already start an authentication. Hooks and registered
 * services are global, so the code that installs them here also clears them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/resource/QueuedResourceComponent.h"
#include "foundation/utility/UT_Helper.h"
#include "foundation/text/BadWordsComponent.h"
#include "link/tests/GameWorld.h"
#include "platform/testkit/FullAcceptQueueListener.h"
#include "platform/framework/ServiceRegistry.h"
#include "ui/helper/UIHelperServices.h"
#include "ui/helper/tests/ConfigTables.h"

namespace hm::test {
namespace {

using Json = nlohmann::ordered_json;

struct LoginTest : ::testing::Test {
  // Declared first because the two references below are obtained through it, and members are
  // initialised in the order they are declared.
  ScreensWorld w;
  pf::AccountServicePeer& account = w.ServeAccounts();  // server clock at 1'000'000 s
  pf::GameServerPeer& game = w.peers.Game();

  LoginTest() {
    // Connects the maintenance notice hooks to the account manager, so the form's questions about
    // a notice reach the account peer.
    UIHelperServices::Set({.HasMaintainNotify = [] { return AccountManager::Instance()->GetMaintainNotify().has_value(); },
                           .RequestMaintainNotify = [](std::function<void(bool)> callback) {
                             AccountManager::Instance()->RequestMaintainNotify(std::move(callback));
                           }});
    SetRecommend("127.0.0.1", game.Port(), 1);
  }
  // The hooks are cleared and the peers stopped while the world still exists; it is destroyed only
  // after this body.
  ~LoginTest() override {
    UIHelperServices::Set({});
    w.StopPeers();
  }

  // Scripts a successful auth reply that recommends server 1 at the given address. The tag sets
  // the state of the server: 1 lets the player connect, 4 puts it under maintenance. The last
  // argument is handed through the form and comes back as JSON text in the login message.
  void SetRecommend(const std::string& ip, int port, int tag) {
    account.SetAuthReply(account.AuthReply(pf::AccountServicePeer::Server(1, ip, port, "S1", tag, 3),
                                           pf::AccountServicePeer::Role(1, 7, "Lord", 5), Json{{"k", 1}}));
  }

  LoginUIForm* Open() {
    LoginUIForm* form = w.OpenForm<LoginUIForm>(LoginUIForm::kAsset, "Default");
    w.Frames(2);
    return form;
  }
  // Looks the form up again on each call, so it can be used across closing and reopening; a
  // missing form or node counts as inactive.
  bool Active(const std::string& path) {
    pf::Node* n = w.FindAny(w.ui->GetUIForm(LoginUIForm::kAsset), path);
    return n != nullptr && n->activeInHierarchy();
  }
  // The enter node appears only after a successful auth, so tests wait on it as the sign that the
  // reply was handled.
  bool WaitEnter() {
    return w.StepUntil([&] { return Active("Login/Node_Enter"); });
  }
  // The values are pasted into the JSON script without escaping, so a quote or backslash in them
  // would break it.
  bool TypeAccount(const std::string& name, const std::string& password) {
    return w.Play(R"([{"type": "Login/Node_InputUserInfo/InputName", "text": ")" + name +
                  R"("}, {"type": "Login/Node_InputUserInfo/InputPassword", "text": ")" + password + R"("}])");
  }
  DialogUIForm* WaitDialog() {
    if (!w.StepUntil([&] { return !w.Dialogs().empty(); })) return nullptr;
    return w.Dialogs().front();
  }
};

// Follows the account route from an empty start: typed login, auth request, one connect, one login
// message, and then what is remembered.
TEST_F(LoginTest, OwnAccountLoginConnectsOnceAndSendsLogin) {
  // Turns the SDK route off, so the name and password fields are shown and used.
  SDKManager::SetUseHalcyra(false);
  LoginUIForm* form = Open();
  ASSERT_NE(form, nullptr);
  // First start: nothing stored, so the login node shows and the auto-auth only logs.
  EXPECT_TRUE(Active("Login/Node_Login"));
  EXPECT_FALSE(Active("Login/Node_Enter"));
  EXPECT_TRUE(Active("Login/Node_InputUserInfo"));
  EXPECT_FALSE(Active("Login/Node_SDK/Btn_Halcyra_Service"));
  EXPECT_TRUE(w.LogsContain("[LoginUIForm._auth] Account name is null or empty."));
  EXPECT_TRUE(account.CallsTo(pf::AccountServicePeer::kVelkorPath).empty());

  ASSERT_TRUE(TypeAccount("bob", "pw-123"));
  ASSERT_TRUE(w.Click("Login/Node_Login/Btn_LoginGame"));
  ASSERT_TRUE(WaitEnter());
  EXPECT_FALSE(Active("Login/Node_Login"));
  // The call count proves that one click made one request, and the body that the typed text was
  // sent unchanged.
  const auto calls = account.CallsTo(pf::AccountServicePeer::kVelkorPath);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].body, (Json{{"account", "bob"}, {"password", "pw-123"}}));
  // Without the Lua host a language key stands for its text.
  EXPECT_EQ(w.Find("Login/Node_Enter/Text_LastServer")->GetComponent<pf::Text>()->text(),
            "S1      login_server_select_title_5");
  // The state icon comes from the art cache, which this world lacks: the image keeps the
  // prefab's sprite instead of a bare name for tag 1.
  EXPECT_EQ(w.Find("Login/Node_Enter/serverstate")->GetComponent<pf::Image>()->spriteName(), "Login\\pic_server_03");
  EXPECT_TRUE(w.Dialogs().empty());

  // A second tap while the connect is under way does not connect or send again.
  game.SetLoginReply(Json{{"id", 1}, {"age", 20}});
  // The first call starts the connect and the second comes before it has finished; the unchanged
  // state and the counts below show that the second was ignored.
  form->OnBtn_EnterGame();
  EXPECT_EQ(form->ConnectStatus(), ConnectStatus::CS_CONNECTING);
  form->OnBtn_EnterGame();
  ASSERT_TRUE(w.StepUntil([&] { return !game.MessagesNamed("login").empty(); }));
  EXPECT_EQ(form->ConnectStatus(), ConnectStatus::CS_CONNECTED);
  // Leaves time for a duplicate connection or message to arrive before they are counted.
  w.Frames(5);
  EXPECT_EQ(game.ConnectionCount(), 1);
  const auto logins = game.MessagesNamed("login");
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0].body, (Json::array({"login", "bob", 7, "tok-3f9a1c0e7b", R"({"k":1})", false})));
  EXPECT_EQ(AccountManager::Instance()->LastServerID(), 1);

  // The login reply remembers the account; the password only in its protected form.
  ASSERT_TRUE(w.StepUntil([] { return AccountManager::Instance()->LastAccountName() == "bob"; }));
  // Reading through the manager gives the plain password back, while the stored preference must
  // differ from it.
  EXPECT_EQ(AccountManager::Instance()->LastAccountPassword(), "pw-123");
  EXPECT_NE(pf::Prefs::GetString(AccountManager::LAST_USER_PASSWORD), "pw-123");

  // Once connected, enter sends "login" again on the open channel.
  form->OnBtn_EnterGame();
  ASSERT_TRUE(w.StepUntil([&] { return game.MessagesNamed("login").size() == 2; }));
  EXPECT_EQ(game.ConnectionCount(), 1);
}

TEST_F(LoginTest, RememberedAccountAuthenticatesAtOpen) {
  SDKManager::SetUseHalcyra(false);
  // Seeds the remembered account as a successful login would, and before Open, because the form
  // reads it while opening.
  AccountManager::Instance()->LoginSucceed("alice", "secret-9");
  ASSERT_NE(Open(), nullptr);
  // With stored credentials the login node is hidden at once, before any reply has come.
  EXPECT_FALSE(Active("Login/Node_Login"));
  ASSERT_TRUE(WaitEnter());
  const auto calls = account.CallsTo(pf::AccountServicePeer::kVelkorPath);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].body["account"], "alice");
}

// Covers the SDK route twice: a login that succeeds without any typing, then one that is
// cancelled.
TEST_F(LoginTest, SdkLoginAuthenticatesAtOpenAndCancelOnlyLogs) {
  SDKManager::Instance().Init(pf::SDKEnvironmentType::Development);
  UT_Helper::Hooks language;
  // Makes the language hook answer 7, so the claim below can be told apart from the default answer
  // of 2.
  language.GetGameLanguageConfigID = [] { return std::optional<int32_t>(7); };
  UT_Helper::Set(std::move(language));
  ASSERT_NE(Open(), nullptr);
  EXPECT_FALSE(Active("Login/Node_InputUserInfo"));
  EXPECT_TRUE(Active("Login/Node_SDK/Btn_Halcyra_Service"));
  ASSERT_TRUE(WaitEnter());
  const auto calls = account.CallsTo(pf::AccountServicePeer::kHalcyraPath);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].problem.empty()) << calls[0].problem;
  EXPECT_EQ(calls[0].body["claim"]["game_language"], 7);
  // Clearing the hooks brings back the default, which the next line checks.
  UT_Helper::Set({});
  EXPECT_EQ(UT_Helper::GetGameLanguageConfigID(), 2);
  // The account in the request is the id given by the SDK, and the account manager takes over the
  // same one.
  EXPECT_EQ(calls[0].body["account"], SDKManager::Instance().Halcyra().m_kAccountID);
  EXPECT_EQ(AccountManager::Instance()->AccountName(), SDKManager::Instance().Halcyra().m_kAccountID);
  const std::vector<int> reports = w.Reports();
  // Compares only the first four reports and their order, so later ones do not matter.
  EXPECT_EQ(std::vector<int>(reports.begin(), reports.begin() + 4), (std::vector<int>{102, 103, 104, 105}));

  // A cancelled SDK login: a log line and nothing else.
  w.ui->CloseAllLoadedUIForms();
  w.Step();
  // The SDK is a singleton and still holds the first login, so it is reset and initialised again
  // before its backend is replaced.
  SDKManager::Instance().Halcyra().Reset();
  SDKManager::Instance().Init(pf::SDKEnvironmentType::Development);
  SDKManager::Instance().Halcyra().SetLoginBackend(
      [](const std::string&, const SDK_Platform_Halcyra::LoginCallback& reply) { reply(2, ""); });
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(w.StepUntil([&] { return w.LogsContain("[LoginUIForm.OnBtn_EnterGame] SDK Halcyra login failure."); }));
  w.Frames(5);
  // The count is still the one from the first login, so the cancelled one sent no auth request.
  EXPECT_EQ(account.CallsTo(pf::AccountServicePeer::kHalcyraPath).size(), 1u);
  EXPECT_TRUE(w.Dialogs().empty());
}

// Uses the Lua language, the config table and the resource component together, to show that the
// claim takes its values from them.
TEST_F(LoginTest, SdkClaimCarriesTheLanguageRowAndTheContentVersion) {
  ASSERT_NE(w.BootLua(), nullptr);
  w.Lua("LocalizationManager:GetInstance():SetLanguage('zh_CN')");
  ConfigTables tables;
  tables.Load(w, w.services,
                   {{"role_languages",
                     ConfigRows({ConfigRow(1, {{"conf_id", 12}, {"code", "en_US"}}),
                                 ConfigRow(2, {{"conf_id", 11}, {"code", "zh_CN"}})})}});
  // The resource queue takes over the asset loader; the screens keep theirs.
  w.Add<QueuedResourceComponent>()->m_ResourceVersion = "1.4.2";
  // Gives the base component a loader of its own that knows just the login and dialog prefabs, so
  // both can still be opened.
  auto loader = std::make_shared<pf::AssetLoader>();
  for (const char* key : {LoginUIForm::kAsset, UIHelper::kDialogAsset}) {
    const std::string asset = key;
    loader->RegisterTemplate(asset, [asset]() -> pf::Node* {
      auto t = pf::PrefabLoader::Load(asset);
      return t ? pf::Instantiate(*t) : nullptr;
    });
  }
  w.base->SetAssetLoader(loader);
  w.QuietConsole();  // this world lacks most framework services
  GameEntry::InitBuiltinComponents();
  GameEntry::InitCustomComponents();
  // Installed after the language, the table and the components are in place, since the answer is
  // drawn from them.
  UIHelper::InstallGameLanguageHooks();
  SDKManager::Instance().Init(pf::SDKEnvironmentType::Development);

  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(WaitEnter());
  // Cleared before the assertions below, because a failing ASSERT leaves the test at once and
  // would skip a later cleanup.
  UT_Helper::Set({});
  const auto calls = account.CallsTo(pf::AccountServicePeer::kHalcyraPath);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].problem.empty()) << calls[0].problem;
  // The current language is zh_CN, whose row has conf_id 11; the claim carries that id, not the
  // row number 2.
  EXPECT_EQ(calls[0].body["claim"]["game_language"], 11);
  EXPECT_EQ(calls[0].body["claim"]["res_version"], "1.4.2");
}

TEST_F(LoginTest, TypedAccountIsCheckedBeforeAnyRequest) {
  SDKManager::SetUseHalcyra(false);
  // A local object that registers only as a pointer, so it has to be unregistered before the test
  // ends.
  BadWordsComponent badWords(std::vector<std::string>{"evil"});
  pf::ServiceRegistry::Register(&badWords);
  GameEntry::InitCustomComponents();
  ASSERT_NE(Open(), nullptr);
  struct Case {
    const char* name;
    const char* password;
    const char* log;
  };
  const Case cases[] = {
      {"evilbob", "pw", "[LoginUIForm._auth] Account name is bad words."},
      {"bob", "", "[LoginUIForm._auth] Password is null or empty."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases use the same form, so without this the second would still find "pw" in the
    // password field and never reach the empty check.
    for (const char* path : {"Login/Node_InputUserInfo/InputName", "Login/Node_InputUserInfo/InputPassword"}) {
      w.Find(path)->GetComponent<pf::InputField>()->SetText("");
    }
    // The list is left open after a comma; the click step added below closes it.
    std::string steps = R"([{"type": "Login/Node_InputUserInfo/InputName", "text": ")" + std::string(c.name) + R"("},)";
    // For an empty password no typing step is added, and the field stays cleared.
    if (*c.password) {
      steps += R"({"type": "Login/Node_InputUserInfo/InputPassword", "text": ")" + std::string(c.password) + R"("},)";
    }
    ASSERT_TRUE(w.Play(steps + R"({"click": "Login/Node_Login/Btn_LoginGame"}])"));
    w.Frames(5);
    EXPECT_TRUE(w.LogsContain(c.log));
  }
  // Both inputs were turned down locally, so the account peer never saw a request.
  EXPECT_TRUE(account.CallsTo(pf::AccountServicePeer::kVelkorPath).empty());
  pf::ServiceRegistry::Unregister(&badWords);
  // Runs again after the service is removed, so the game entry does not keep a pointer to the
  // local object.
  GameEntry::InitCustomComponents();
}

TEST_F(LoginTest, HostNameIsResolvedBeforeTheConnect) {
  SDKManager::SetUseHalcyra(false);
  AccountManager::Instance()->LoginSucceed("bob", "pw");
  // A host name in place of a numeric address, so the form has to resolve it before it can open
  // the socket.
  SetRecommend("localhost", game.Port(), 1);
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(WaitEnter());
  ASSERT_TRUE(w.Click("Login/Node_Enter/Btn_EnterGame"));
  ASSERT_TRUE(w.StepUntil([&] { return !game.MessagesNamed("login").empty(); }));
}

// Covers replies that are empty, a bare error word, JSON null, and JSON cut off in the middle;
// they lead to different dialog texts.
TEST_F(LoginTest, AuthRepliesThatFailShowTheirDialog) {
  SDKManager::SetUseHalcyra(false);
  AccountManager::Instance()->LoginSucceed("bob", "pw");
  struct Case {
    std::string reply;
    const char* key;
  };
  const Case cases[] = {
      {"", "login_window_verification_error_1"},
      {"password_incorrect", "login_window_verification_error_3"},
      {"null", "login_window_verification_error_8"},
      {"{\"token\": 5", "login_window_verification_error_9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The status stays 200, so the body alone decides which error is shown.
    account.SetAuthRaw({200, c.reply});
    ASSERT_NE(Open(), nullptr);
    DialogUIForm* d = WaitDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->DialogDataRecord()->m_kContent, c.key);
    EXPECT_TRUE(Active("Login/Node_Enter") == false);
    // A failed reply must leave no auth result behind for later steps to use.
    EXPECT_FALSE(AccountManager::Instance()->AuthResultData().has_value());
    ASSERT_TRUE(w.Click("Node_Content/Btn_Confirm"));
    w.Frames(2);
    EXPECT_TRUE(w.Dialogs().empty());
    // The next case needs a new form, because opening it is what sends the auth request again.
    w.ui->CloseAllLoadedUIForms();
    w.Step();
  }
}

// The replies are logged under the screen's own steps, with their secrets masked, once each.
TEST_F(LoginTest, RepliesAreLoggedUnderTheScreensStepsAndRedacted) {
  SDKManager::SetUseHalcyra(false);
  AccountManager::Instance()->LoginSucceed("bob", "pw");
  account.SetServerList(Json{{"roles", Json::array()},
                              {"servers", Json::array({pf::AccountServicePeer::Server(1, "127.0.0.1", game.Port(), "S1", 1, 3)})}});
  LoginUIForm* form = Open();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(WaitEnter());
  form->OnBtn_SelectServer();
  ASSERT_TRUE(w.StepUntil([&] { return w.LogsContain("[LoginUIForm._serverlistCallback] serverlist result:"); }));
  // Counts the log lines that contain the text, so a line logged twice gives 2 where a plain
  // search would still pass.
  auto count = [&](const std::string& text) {
    const std::vector<std::string> logs = w.Logs();
    return std::count_if(logs.begin(), logs.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  for (const char* line : {"[LoginUIForm._postRequestAuth] Request auth callback:{", "[LoginUIForm._authorCallback] Author result:{",
                           "[LoginUIForm._authorCallback] Account auth success.", "[LoginUIForm._serverlistCallback] serverlist result:{"}) {
    EXPECT_EQ(count(line), 1) << line;
  }
  // The same texts without their step name: still one each, so no other step logs the reply a
  // second time.
  EXPECT_EQ(count("Request auth callback:"), 1);
  EXPECT_EQ(count("Author result:"), 1);
  EXPECT_EQ(count("serverlist result:"), 1);
  // The token is part of the auth reply, so its absence shows that it was masked before logging.
  EXPECT_EQ(count("tok-3f9a1c0e7b"), 0);

  // A reply that does not read as an auth result.
  w.ui->CloseAllLoadedUIForms();
  w.Step();
  // This is valid JSON, but the server list is a number, so decoding fails after parsing; the
  // error path must mask the token as well.
  account.SetAuthRaw({200, R"({"token": "tok-77aa", "server_list": 5})"});
  ASSERT_NE(Open(), nullptr);
  ASSERT_NE(WaitDialog(), nullptr);
  EXPECT_EQ(count("[LoginUIForm._authorCallback] Json:[{"), 1);
  EXPECT_EQ(count("] decode error:"), 1);
  EXPECT_EQ(count("tok-77aa"), 0);
}

// Logs in once, logs out, then lets the next auth fail, to show that the form goes back to the
// login node and not to the enter node.
TEST_F(LoginTest, EmptyAuthReplyReturnsToTheLoginNode) {
  SDKManager::SetUseHalcyra(false);
  ASSERT_NE(Open(), nullptr);
  ASSERT_TRUE(TypeAccount("bob", "pw"));
  ASSERT_TRUE(w.Click("Login/Node_Login/Btn_LoginGame"));
  ASSERT_TRUE(WaitEnter());
  // Log out, then an auth whose transport fails.
  ASSERT_TRUE(w.Click("Login/Node_SDK/Btn_Halcyra_LogOut"));
  EXPECT_TRUE(Active("Login/Node_Login"));
  // A failed transport with an empty body is reported like an empty reply.
  account.SetAuthRaw({500, ""});
  ASSERT_TRUE(w.Click("Login/Node_Login/Btn_LoginGame"));
  DialogUIForm* d = WaitDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->DialogDataRecord()->m_kContent, "login_window_verification_error_1");
  EXPECT_TRUE(w.LogsContain("[LoginUIForm._authorCallback] Author result error,result json is null or empty."));
  // Cancel is used here; the screen returns to the login node, so the player can try again.
  ASSERT_TRUE(w.Click("Node_Content/Btn_Cancel"));
  w.Frames(2);
  EXPECT_TRUE(Active("Login/Node_Login"));
  EXPECT_FALSE(Active("Login/Node_Enter"));
}

TEST_F(LoginTest, ServerUnderMaintenanceShowsTheNoticeInstead) {
  // The notice is pushed through the Lua UIManager, so the Lua side has to run before the form
  // opens.
  ASSERT_NE(w.BootLua(), nullptr);
  SDKManager::SetUseHalcyra(false);
  AccountManager::Instance()->LoginSucceed("bob", "pw");
  // Tag 4 marks the server as under maintenance; its address does answer, so a wrong connect would
  // be counted below.
  SetRecommend("127.0.0.1", game.Port(), 4);
  account.SetNotify("Upkeep", "Back soon");
  LoginUIForm* form = Open();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(WaitEnter());
  ASSERT_TRUE(w.Click("Login/Node_Enter/Btn_EnterGame"));
  ASSERT_TRUE(w.StepUntil([&] { return !w.Recorded("UIManager", "Push").empty(); }));
  EXPECT_EQ(w.Recorded("UIManager", "Push"), "3,MaintainNotifyUI");
  EXPECT_EQ(account.CallsTo(pf::AccountServicePeer::kNotifyPath).size(), 1u);
  ASSERT_TRUE(AccountManager::Instance()->GetMaintainNotify().has_value());
  // Gives a mistaken connect time to reach the game peer before the check for none.
  w.Frames(10);
  EXPECT_EQ(game.ConnectionCount(), 0);
  EXPECT_EQ(form->ConnectStatus(), ConnectStatus::CS_NOT_CONNECT);
  // The channel was never created, which shows that the form stopped before any network work.
  EXPECT_EQ(LoginUIForm::NetworkChannel(), nullptr);
}

TEST_F(LoginTest, ConnectTimeOutOffersRetryThatConnectsAgain) {
  SDKManager::SetUseHalcyra(false);
  AccountManager::Instance()->LoginSucceed("bob", "pw");
  // Its accept queue is full, so a connect is neither accepted nor refused and stays pending until
  // the form's own time limit.
  pf::FullAcceptQueueListener hole;
  SetRecommend("127.0.0.1", hole.Port(), 1);
  LoginUIForm* form = Open();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(WaitEnter());
  ASSERT_TRUE(w.Click("Login/Node_Enter/Btn_EnterGame"));
  EXPECT_EQ(form->ConnectStatus(), ConnectStatus::CS_CONNECTING);
  // 15 s of frames pass without an answer.
  w.Frames(29, 0.5f);
  EXPECT_EQ(form->ConnectStatus(), ConnectStatus::CS_CONNECTING);
  EXPECT_TRUE(w.Dialogs().empty());
  DialogUIForm* d = nullptr;
  // Keeps stepping in half seconds, so the limit passes within the next frames and the dialog can
  // open.
  ASSERT_TRUE(w.StepUntil([&] { return !w.Dialogs().empty(); }, pf::StepLimit::Time(std::chrono::seconds(8)), 0.5f));
  d = w.Dialogs().front();
  EXPECT_EQ(d->DialogDataRecord()->m_kContentKey, "reconnect_window_network_unstable");
  EXPECT_EQ(d->DialogDataRecord()->m_kConfirm, "reconnect_btn_retry");
  // Cancel is disabled but the close button stays, so the player can retry or close the dialog.
  EXPECT_EQ(d->DialogDataRecord()->m_eEnableType, ProcessEnableType::DISABLE_CANCEL);
  EXPECT_FALSE(d->DialogDataRecord()->m_bHideClose);
  EXPECT_EQ(form->ConnectStatus(), ConnectStatus::CS_NOT_CONNECT);
  EXPECT_TRUE(w.LogsContain("[LoginUIForm._connectError] ErrorCode:TimedOut  socket errorCode:TimedOut"));
  auto channel = LoginUIForm::NetworkChannel();
  ASSERT_NE(channel, nullptr);
  // The channel outlives the failed attempt while its socket is gone, so the retry needs a new
  // one.
  EXPECT_FALSE(channel->HasSocket());

  // The player picks a server that answers and retries: a new connect, then "login".
  game.SetLoginReply(Json{{"id", 1}});
  // Replaces the server list with one entry that points at the game peer, then selects it, so the
  // retry goes to a server that answers.
  AccountManager::Instance()->InitServerList({}, {ServerInfo{2, "127.0.0.1", game.Port(), "S2", 1, 0, 0, 4, 0}});
  AccountManager::Instance()->SetSelectServer(2);
  w.Frames(2);
  ASSERT_TRUE(w.Click("Node_Content/Btn_Confirm"));
  ASSERT_TRUE(w.StepUntil([&] { return !game.MessagesNamed("login").empty(); }));
  EXPECT_EQ(game.ConnectionCount(), 1);
  EXPECT_EQ(form->ConnectStatus(), ConnectStatus::CS_CONNECTED);
  // The last server becomes 2, so the retry used the new selection and not the server that timed
  // out.
  EXPECT_EQ(AccountManager::Instance()->LastServerID(), 2);
}

TEST_F(LoginTest, RefusedConnectShowsOneDialogWithoutButtons) {
  SDKManager::SetUseHalcyra(false);
  AccountManager::Instance()->LoginSucceed("bob", "pw");
  int closedPort = 0;
  {
    // Started only to get a free port; the end of the block destroys the peer, so nothing listens
    // there and the connect is refused.
    pf::GameServerPeer gone;
    gone.Start();
    closedPort = gone.Port();
  }
  SetRecommend("127.0.0.1", closedPort, 2);
  LoginUIForm* form = Open();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(WaitEnter());
  ASSERT_TRUE(w.Click("Login/Node_Enter/Btn_EnterGame"));
  DialogUIForm* d = WaitDialog();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->DialogDataRecord()->m_kContentKey, "reconnect_window_resources_load_fail");
  // Both buttons are disabled here, unlike the dialog after a time-out, which offers a retry.
  EXPECT_EQ(d->DialogDataRecord()->m_eEnableType, ProcessEnableType::DISABLE_BOTH);
  EXPECT_EQ(form->ConnectStatus(), ConnectStatus::CS_NOT_CONNECT);
  // Another failure while that dialog shows opens no second one (the dialog's mask covers the
  // screen, so the enter handler is called directly).
  form->OnBtn_EnterGame();
  EXPECT_EQ(form->ConnectStatus(), ConnectStatus::CS_CONNECTING);
  // Waits for the second attempt to fail as well; the frames after it would let a second dialog
  // open.
  w.StepUntil([&] { return form->ConnectStatus() == ConnectStatus::CS_NOT_CONNECT; });
  w.Frames(5);
  EXPECT_EQ(w.Dialogs().size(), 1u);
  // The form still remembers the first dialog, which is how it can tell that one is already
  // showing.
  EXPECT_EQ(form->DialogID(), d->SerialId());
}

}  // namespace
}  // namespace hm::test
