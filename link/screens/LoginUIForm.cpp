/*
 * Takes the player from a name and password, or the publisher SDK's login, to a connected game
 * channel. OnInit finds the widgets and fills in the remembered account, and OnOpen resets the
 * connect state, subscribes and tries to authenticate at once. A good reply stores the chosen
 * server in m_kServerInfo and swaps the login node for the enter node; the player then has to
 * press enter, which leads to _connectServer. From there m_eConnectStatus decides what a press
 * does, and the network events, the time-out in OnUpdate and the retry dialog move it on.
 */
#include "link/screens/LoginUIForm.h"

#include <algorithm>

#include "foundation/definition/GameDef.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/events/GameStatusArgs.h"
#include "foundation/resource/QueuedResourceComponent.h"
#include "foundation/text/BadWordsComponent.h"
#include "foundation/text/TextFold.h"
#include "foundation/time/TimeComponent.h"
#include "foundation/utility/UT_Helper.h"
#include "link/account/AccountManager.h"
#include "link/account/Auth_Halcyra.h"
#include "link/account/Auth_Velkor.h"
#include "link/network/NetworkChannelHelper.h"
#include "link/network/NetworkLoginArgs.h"
#include "link/screens/ScreenServices.h"
#include "platform/assets/ComponentFields.h"
#include "platform/core/Log.h"
#include "platform/engine/DeviceInfo.h"
#include "platform/framework/EventComponent.h"
#include "platform/framework/UIComponent.h"
#include "platform/network/NetworkClosedEventArgs.h"
#include "platform/network/NetworkComponent.h"
#include "platform/network/NetworkConnectedEventArgs.h"
#include "platform/network/NetworkErrorEventArgs.h"
#include "platform/network/SocketError.h"
#include "services/sdk/SDKManager.h"
#include "ui/helper/UIHelper.h"
#include "ui/link/GUILink.h"
#include "ui/link/GUILinkExtension.h"
#include "ui/lua/LuaHost.h"

namespace hm {
namespace {

// Shows the waiting overlay while a connect runs. Each path that ends the wait has to run
// kHideWaiting, or the overlay stays up.
constexpr const char* kShowWaiting = "UIHelper.ShowWaiting('',true)";
constexpr const char* kHideWaiting = "UIHelper.HideWaiting()";

// Skips null nodes, so a layout without one of the optional nodes still works, and nodes already
// in the wanted state, so that SetActive is only called for a real change.
void SetActive(pf::Node* node, bool active) {
  if (node != nullptr && node->activeSelf() != active) node->SetActive(active);
}

// Gives null for an unset reference, which SetActive above accepts, so callers need no check of
// their own.
template <typename C>
pf::Node* NodeOf(const pf::Ref<C>& c) {
  return c ? c->node() : nullptr;
}

void Report(GameStatus status) { GameStatusArgs::Report(GameEntry::Event(), nullptr, status); }

// The cast is unchecked: E has to be the type that belongs to the event id the handler was
// subscribed under. Events of other channels share these ids, so the three network handlers test
// the name before they touch any state.
template <typename E>
bool IsGameChannel(const pf::BaseEventArgs& e) {
  return static_cast<const E&>(e).ChannelName() == LoginUIForm::kChannelName;
}

}  // namespace

// Only Bindings comes from the asset. The widget references are looked up again by OnInit, so they
// need no registration.
void LoginUIForm::RegisterType() {
  pf::ComponentFields::Register<LoginUIForm>("LoginUIForm")
      .Field("Bindings", &LoginUIForm::Bindings);
}

std::shared_ptr<pf::NetworkChannel> LoginUIForm::NetworkChannel() {
  pf::NetworkComponent* network = GameEntry::Network();
  return network != nullptr ? network->GetNetworkChannel(kChannelName) : nullptr;
}

// Without a Lua host the key itself is returned, so a dialog or label shows the key rather than
// nothing.
std::string LoginUIForm::LanguageText(const std::string& key, const std::optional<std::string>& p1) {
  LuaHost* host = GameEntry::LuaComp();
  return host != nullptr ? host->GetCurLanguageTxt(key, p1) : key;
}

// Without the time component this is always 0. _connectServer then stores 0.000001 as the start,
// the difference in OnUpdate stays below zero and the connect never times out here.
float LoginUIForm::ProcessTime() const {
  TimeComponent* time = GameEntry::TimeComp();
  return time != nullptr ? time->GetProcessTime() : 0.0f;
}

// --- Form hooks --------------------------------------------------------------------------

void LoginUIForm::OnInit(const std::any& userData) {
  pf::UIFormLogic::OnInit(userData);
  // The names passed below must match the entries of the layout's GUILink. Most references are
  // tested before use, so a widget that is not found is simply skipped.
  GUILink* link = node()->GetComponent<GUILink>();
  m_Canvas = pf::Ref<pf::Canvas>(GUILinkExtension::GetComponent<pf::Canvas>(link, "Login"));
  m_Node_InputUserInfo = pf::Ref<pf::Node>(GUILinkExtension::Get(link, "Node_InputUserInfo"));
  m_Node_SDK = pf::Ref<pf::Node>(GUILinkExtension::Get(link, "Node_SDK"));
  m_InputField_AccountName = pf::Ref<pf::InputField>(GUILinkExtension::GetComponent<pf::InputField>(link, "InputName"));
  m_InputField_Password = pf::Ref<pf::InputField>(GUILinkExtension::GetComponent<pf::InputField>(link, "InputPassword"));
  m_image_serverstate = pf::Ref<pf::Image>(GUILinkExtension::GetComponent<pf::Image>(link, "serverstate"));
  m_ServerItemTemplate = pf::Ref<pf::Node>(GUILinkExtension::Get(link, "ServerPrefab"));
  m_Text_LastServer = pf::Ref<pf::Text>(GUILinkExtension::GetComponent<pf::Text>(link, "Text_LastServer"));
  m_Btn_Halcyra_Service = pf::Ref<pf::Button>(GUILinkExtension::GetComponent<pf::Button>(link, "Btn_Halcyra_Service"));
  m_Node_Login = pf::Ref<pf::Node>(GUILinkExtension::Get(link, "Node_Login"));
  m_Node_Enter = pf::Ref<pf::Node>(GUILinkExtension::Get(link, "Node_Enter"));
  m_Btn_Halcyra_Protocol =
      pf::Ref<pf::Button>(GUILinkExtension::GetComponent<pf::Button>(link, "Btn_Halcyra_Protocol"));
  Btn_Halcyra_LogOut = pf::Ref<pf::Button>(GUILinkExtension::GetComponent<pf::Button>(link, "Btn_Halcyra_LogOut"));
  // These two buttons are wired in code, while the ones below go through the asset's Bindings by
  // handler name; renaming a key there breaks the link to the layout.
  if (m_Btn_Halcyra_Protocol) m_Btn_Halcyra_Protocol->onClick.AddListener([this] { OnClickProtocol(); });
  if (Btn_Halcyra_LogOut) Btn_Halcyra_LogOut->onClick.AddListener([this] { OnClickLogOut(); });
  Bindings.Wire({{"OnBtn_LoginGame", [this] { OnBtn_LoginGame(); }},
                 {"OnBtn_EnterGame", [this] { OnBtn_EnterGame(); }},
                 {"OnBtn_SelectServer", [this] { OnBtn_SelectServer(); }},
                 {"OnBtn_AgeTips", [this] { OnBtn_AgeTips(); }},
                 {"OnBtn_CloseServerChoosePanel", [this] { OnBtn_CloseServerChoosePanel(); }},
                 {"OnBtn_Halcyra_Service", [this] { OnBtn_Halcyra_Service(); }}},
                "LoginUIForm");

  // Server and account state from an earlier session is dropped before the remembered name and
  // password are read, so that the form starts unauthenticated.
  m_kServerInfo.reset();
  auto account = AccountManager::Instance();
  account->Reset();
  ScreenServices::SetCanvasRenderCamera(NodeOf(m_Canvas));

  const std::string lastName = account->LastAccountName();
  const std::string lastPassword = account->LastAccountPassword();
  // Set without notifying, so filling in the remembered values does not run the fields' change
  // listeners as typing would.
  if (m_InputField_AccountName) m_InputField_AccountName->SetTextWithoutNotify(lastName);
  if (m_InputField_Password) m_InputField_Password->SetTextWithoutNotify(lastPassword);

  const bool sdk = SDKManager::UseHalcyra();
  SetActive(NodeOf(m_Btn_Halcyra_Service), sdk);
  SetActive(NodeOf(m_Btn_Halcyra_Protocol), sdk);
  SetActive(m_Node_InputUserInfo.Get(), !sdk);
  // Despite its name this button belongs to the own-account mode: it is active when the SDK is not
  // used, together with the input fields.
  SetActive(NodeOf(Btn_Halcyra_LogOut), !sdk);
  // The login node is shown only when nothing is remembered. With a remembered name or password it
  // stays hidden, because OnOpen authenticates with those values straight away. The enter node
  // waits for a good reply.
  SetActive(m_Node_Login.Get(), !sdk && lastName.empty() && lastPassword.empty());
  SetActive(m_Node_Enter.Get(), false);
}

void LoginUIForm::OnOpen(const std::any& userData) {
  pf::UIFormLogic::OnOpen(userData);
  // Status and start time are reset before Subscribe, so an event that arrives after it is not
  // judged by the state of an earlier opening.
  m_eConnectStatus = hm::ConnectStatus::CS_NOT_CONNECT;
  m_fStartConnectTime = 0;
  Subscribe();
  _auth(false);
}

void LoginUIForm::Subscribe() {
  // Cleared first so that calling this twice does not leave a handler subscribed twice. The list
  // owns the subscriptions, and OnClose ends them by clearing it.
  m_kSubscriptions.clear();
  pf::EventComponent* bus = GameEntry::Event();
  if (bus == nullptr) {
    pf::Log::Error("[LoginUIForm.OnOpen] No event service.");
    return;
  }
  m_kSubscriptions.emplace_back(*bus, pf::NetworkConnectedEventArgs::EventId,
                                pf::EventHandler::Of<&LoginUIForm::_onConnected>(this));
  m_kSubscriptions.emplace_back(*bus, pf::NetworkClosedEventArgs::EventId,
                                pf::EventHandler::Of<&LoginUIForm::_onNetworkClose>(this));
  m_kSubscriptions.emplace_back(*bus, pf::NetworkErrorEventArgs::EventId,
                                pf::EventHandler::Of<&LoginUIForm::_onNetworkError>(this));
  m_kSubscriptions.emplace_back(*bus, NetworkLoginArgs::EventId, pf::EventHandler::Of<&LoginUIForm::_onLoginSuccess>(this));
  m_kSubscriptions.emplace_back(*bus, GameDef::LOGIN_UNREALNAME,
                                pf::EventHandler::Of<&LoginUIForm::_onLoginUnRealName>(this));
  m_kSubscriptions.emplace_back(*bus, FactionSelectReturnLoginArgs::EventId,
                                pf::EventHandler::Of<&LoginUIForm::_onFactionSelectReturn>(this));
  m_kSubscriptions.emplace_back(*bus, LoginSelectServerArgs::EventId,
                                pf::EventHandler::Of<&LoginUIForm::_onLoginSelectServer>(this));
}

void LoginUIForm::OnUpdate(float elapseSeconds, float realElapseSeconds) {
  pf::UIFormLogic::OnUpdate(elapseSeconds, realElapseSeconds);
  // All three conditions are needed: a start time of 0 means no connect is being timed, and the
  // status rules out one that has already succeeded or failed. A connect started at 100.0 is given
  // up in the first frame after 115.0.
  if (m_fStartConnectTime > 0 && m_eConnectStatus == hm::ConnectStatus::CS_CONNECTING &&
      ProcessTime() - m_fStartConnectTime > kConnectTimeout) {
    // The error is handled before the channel is closed. It zeroes the start time and leaves the
    // connecting state, so the next frame does not report the same time-out again.
    _connectError(pf::SocketError::TimedOut);
    if (auto channel = NetworkChannel()) channel->Close();
  }
}

void LoginUIForm::OnClose(bool isShutdown, const std::any& userData) {
  // Ends event delivery before the rest is torn down. The channel itself is not closed here; only
  // this form's record of it goes back to not connected.
  m_kSubscriptions.clear();
  m_iDialogID = 0;
  m_eConnectStatus = hm::ConnectStatus::CS_NOT_CONNECT;
  UIHelper::DoLua(kHideWaiting);
  pf::UIFormLogic::OnClose(isShutdown, userData);
}

// --- Auth --------------------------------------------------------------------------------

void LoginUIForm::_auth(bool bAutoLogin) {
  auto account = AccountManager::Instance();
  if (SDKManager::UseHalcyra()) {
    // The callbacks hold a reference that is tested on arrival instead of a bare this, because the
    // SDK or the web service can answer after the form is gone.
    pf::Ref<LoginUIForm> self(this);
    _halCyraLogin([self, bAutoLogin](int code) {
      LoginUIForm* form = self.Get();
      if (form == nullptr) return;
      // 1 is the only code that counts as success; anything else, such as the 3 _halCyraLogin
      // gives for an SDK that is not initialised, is logged and ends the attempt.
      if (code != 1) {
        pf::Log::Error("[LoginUIForm.OnBtn_EnterGame] SDK Halcyra login failure.");
        return;
      }
      Report(GameStatus::PLATFORM_SDK_LOGIN_DONE);
      SDK_Platform_Halcyra& sdk = SDKManager::Instance().Halcyra();
      Auth_Halcyra body;
      body.account = sdk.m_kAccountID;
      body.timestamp = sdk.m_kTimeStamp;
      body.sign = sdk.m_kSign;
      body.claim.device_id = pf::DeviceInfo::DeviceUniqueIdentifier();
      body.claim.device = pf::DeviceInfo::DeviceModel();
      body.claim.ad_id = sdk.AdID();
      body.claim.app_version = GameDef::APP_VERSION();
      body.claim.device_language = static_cast<int>(pf::DeviceInfo::GetSystemLanguage());
      body.claim.country = sdk.Country();
      body.claim.game_language = UT_Helper::GetGameLanguageConfigID();
      // Without the resource component res_version keeps its default and the request still goes
      // out.
      if (const QueuedResourceComponent* content = GameEntry::Resource()) body.claim.res_version = content->m_ResourceVersion;
      form->_postRequestAuth(std::string(AccountManager::AUTH_TYPE_HALCYRA), AccountManager::AuthBody(body),
                             sdk.m_kAccountID, bAutoLogin,
                             [self](bool autoLogin, const std::string& name, const std::string& text) {
                               if (LoginUIForm* f = self.Get()) f->_authorCallback(autoLogin, name, text);
                             });
    });
    return;
  }
  const std::string name = m_InputField_AccountName ? m_InputField_AccountName->text() : std::string();
  const std::string password = m_InputField_Password ? m_InputField_Password->text() : std::string();
  // An empty name is only logged, without a tip, since OnOpen also comes through here on a first
  // start, when nothing has been typed yet.
  if (name.empty()) {
    pf::Log::Error("[LoginUIForm._auth] Account name is null or empty.");
    return;
  }
  if (BadWordsComponent* badWords = GameEntry::BadWords(); badWords != nullptr && badWords->Match(name)) {
    UIHelper::DoLua("TipsManager:GetInstance():show_tips('name_not_available')");
    pf::Log::Error("[LoginUIForm._auth] Account name is bad words.");
    return;
  }
  if (password.empty()) {
    UIHelper::DoLua("TipsManager:GetInstance():show_tips('password_incorrect')");
    pf::Log::Error("[LoginUIForm._auth] Password is null or empty.");
    return;
  }
  pf::Ref<LoginUIForm> self(this);
  _postRequestAuth(std::string(AccountManager::AUTH_TYPE_VELKOR), AccountManager::AuthBody(Auth_Velkor{name, password}),
                   name, bAutoLogin, [self](bool autoLogin, const std::string& n, const std::string& text) {
                     if (LoginUIForm* f = self.Get()) f->_authorCallback(autoLogin, n, text);
                   });
}

// The callback may run before this returns: with 3 when the SDK is not initialised, or with 1 when
// it is already logged in. Only a real login is reported as PLATFORM_SDK_LOGIN and answered later
// by the SDK. If the SDK is not in use, the callback is not called at all.
void LoginUIForm::_halCyraLogin(std::function<void(int code)> callback) {
  if (!SDKManager::UseHalcyra()) return;
  SDK_Platform_Halcyra& sdk = SDKManager::Instance().Halcyra();
  if (!sdk.IsInit()) {
    pf::Log::Error("[LoginUIForm._loginHalcyraSDK]SDK Halcyra is not init.");
    if (callback) callback(3);
    return;
  }
  if (sdk.IsLogin()) {
    if (callback) callback(1);
    return;
  }
  Report(GameStatus::PLATFORM_SDK_LOGIN);
  sdk.Login([callback](int code, const std::string&) {
    if (callback) callback(code);
  });
}

void LoginUIForm::_postRequestAuth(const std::string& channel, std::string json, const std::string& account,
                                   bool bAutoLogin, AuthCallback callback) {
  // The account manager reports the start, posts with the service's header and time-out, logs
  // the (redacted) reply under this step and answers "" for a transport failure.
  AccountManager::Instance()->PostRequestAuth(
      channel, std::move(json),
      [callback, account, bAutoLogin](const std::string& text) {
        if (callback) callback(bAutoLogin, account, text);
      },
      "[LoginUIForm._postRequestAuth]");
}

void LoginUIForm::_authorCallback(bool, const std::string& account, const std::string& text) {
  auto manager = AccountManager::Instance();
  // The account manager reads the reply and logs it, and what it made of it, under this step.
  const std::string key = manager->OnAuthReply(account, text, "[LoginUIForm._authorCallback]");
  // An empty key means the reply was accepted; otherwise it is the language key of the message to
  // show. The server is read before the enter node appears, so that the node comes up with its
  // label filled in.
  if (key.empty()) {
    ShowServer();
    SetLoginNodes(true);
    return;
  }
  // A blank text is a transport failure rather than a refusal. The login node comes back once the
  // dialog is answered, so the player can try again.
  if (TextFold::Trim(text).empty()) {
    pf::Ref<LoginUIForm> self(this);
    ShowAuthDialog(key, [self](bool) {
      if (LoginUIForm* f = self.Get()) {
        f->SetLoginNodes(false);
        f->m_eConnectStatus = hm::ConnectStatus::CS_NOT_CONNECT;
      }
    });
    return;
  }
  ShowAuthDialog(key, nullptr);
}

// Passes text that is already looked up, with an empty key in front. _dialog does the reverse: it
// passes the key and no text.
void LoginUIForm::ShowAuthDialog(const std::string& key, std::function<void(bool)> callback) {
  UIHelper::ShowDialog("", LanguageText(key), std::move(callback), std::nullopt, "", std::nullopt,
                       ProcessEnableType::ENABLE_BOTH, true, false, "");
}

void LoginUIForm::SetLoginNodes(bool authenticated) {
  SetActive(m_Node_Login.Get(), !authenticated);
  SetActive(m_Node_Enter.Get(), authenticated);
}

// --- Server ------------------------------------------------------------------------------

void LoginUIForm::ShowServer() {
  // Keeps a copy of the selected server, which the enter and connect steps use. It is taken again
  // after a good authentication and after each server selection, so the label and the connect
  // target stay the same server.
  m_kServerInfo = AccountManager::Instance()->GetSelectServerinfo();
  if (!m_kServerInfo) {
    if (m_Text_LastServer) m_Text_LastServer->SetText("");
    return;
  }
  if (m_Text_LastServer) {
    m_Text_LastServer->SetText(pf::Cat(m_kServerInfo->name, "      ",
                                       LanguageText("login_server_select_title_5", std::to_string(m_kServerInfo->season))));
  }
  UIHelper::SetSpritePath(m_image_serverstate.Get(), UIHelper::GetServerStateIcon(m_kServerInfo->tag));
}

void LoginUIForm::OnBtn_SelectServer() {
  // The list can only be asked for after authentication; before that the player gets a tip and no
  // request is made.
  if (!AccountManager::Instance()->AuthResultData()) {
    UIHelper::DoLua("TipsManager:GetInstance():show_tips('Server_tips_1')");
    return;
  }
  _getServerList();
}

void LoginUIForm::_getServerList() {
  pf::Ref<LoginUIForm> self(this);
  AccountManager::Instance()->RequestServerList(
      [self](const std::string& text) {
        if (LoginUIForm* f = self.Get()) f->_serverlistCallback(text);
      },
      "[LoginUIForm._serverlistCallback]");
}

void LoginUIForm::_serverlistCallback(const std::string& text) {
  // A reply that is empty, not JSON or without servers is only logged.
  if (AccountManager::Instance()->OnServerListReply(text)) {
    UIHelper::DoLua("UIManager:GetInstance():Push(UILayers.SYSTEM, 'ServerListLuaUI')");
    return;
  }
  pf::Log::Error("[LoginUIForm._serverlistCallback] Author result error,result json is null or empty.");
}

// --- Enter and connect ------------------------------------------------------------------

void LoginUIForm::OnBtn_LoginGame() { _auth(false); }

// Connects if the result held belongs to the account now entered, and authenticates otherwise.
// With a result for "anna", a field reading "anna" or left empty connects, while "ben" drops the
// result and authenticates as "ben". That request does not connect by itself: the player presses
// enter again after the reply.
void LoginUIForm::OnBtn_EnterGame() {
  auto manager = AccountManager::Instance();
  const std::string account = SDKManager::UseHalcyra()
                                  ? SDKManager::Instance().Halcyra().m_kAccountID
                                  : (m_InputField_AccountName ? m_InputField_AccountName->text() : std::string());
  if (manager->AuthResultData()) {
    if (account.empty() || account == manager->AccountName()) {
      if (m_kServerInfo) {
        _connectServer();
      } else {
        pf::Log::Error("[LoginUIForm.OnBtn_EnterGame] Can not login,server info data is null.");
      }
      return;
    }
    manager->Reset();
  }
  _auth(false);
}

// Called by the enter button and by the retry dialog. What it does depends on the status: open a
// connect, leave a running one alone, or send the login again on a channel that is already up.
void LoginUIForm::_connectServer() {
  if (!m_kServerInfo) return;
  // A server tagged 4 is not connected to; the notice is opened with its down_time instead.
  if (m_kServerInfo->tag == 4) {
    UIHelper::OpenNotifyUI(m_kServerInfo->down_time);
    return;
  }
  switch (m_eConnectStatus) {
    case hm::ConnectStatus::CS_NOT_CONNECT: {
      std::shared_ptr<pf::NetworkChannel> channel = NetworkChannel();
      // An existing channel is closed and reused. One is created only when none of that name
      // exists, with a helper that is handed the event bus.
      if (channel) {
        channel->Close();
      } else {
        pf::NetworkComponent* network = GameEntry::Network();
        pf::EventComponent* bus = GameEntry::Event();
        if (network == nullptr || bus == nullptr) {
          pf::Log::Error("[LoginUIForm._connectServer] No network or event service.");
          return;
        }
        channel = network->CreateNetworkChannel(kChannelName, pf::ServiceType::Tcp,
                                                std::make_unique<NetworkChannelHelper>(*bus));
        if (!channel) return;
      }
      // Set before Connect, so that if an event changes the status during the call, this line does
      // not overwrite it afterwards.
      m_eConnectStatus = hm::ConnectStatus::CS_CONNECTING;
      // Host names are resolved by the channel; it connects to the first address found.
      channel->Connect(m_kServerInfo->ip, m_kServerInfo->port);
      // The lower bound keeps the start above 0 even when the process time is 0, because OnUpdate
      // takes 0 to mean that nothing is being timed.
      m_fStartConnectTime = std::max(ProcessTime(), 1e-6f);
      UIHelper::DoLua(kShowWaiting);
      break;
    }
    case hm::ConnectStatus::CS_CONNECTING:
      // A connect is under way; "login" goes out once it is connected.
      break;
    case hm::ConnectStatus::CS_CONNECTED:
      AccountManager::Instance()->Login(false);
      break;
  }
}

// Shared by network errors and the time-out. Both end with the clock stopped, the overlay hidden
// and the status back at not connected, which lets _connectServer start afresh. Only TimedOut
// offers a retry; the other codes just show their message.
void LoginUIForm::_connectError(int code) {
  m_fStartConnectTime = 0;
  std::string key = "reconnect_window_resources_load_fail";
  if (code == pf::SocketError::NetworkDown || code == pf::SocketError::NetworkUnreachable) {
    key = "reconnect_window_network_unavailability";
  } else if (code == pf::SocketError::TimedOut) {
    key = "reconnect_window_network_unstable";
  }
  _dialog(key, code == pf::SocketError::TimedOut, false);
  const std::string name = SocketErrorName(code);
  pf::Log::Info(pf::Cat("[LoginUIForm._connectError] ErrorCode:", name, "  socket errorCode:", name));
  m_eConnectStatus = hm::ConnectStatus::CS_NOT_CONNECT;
  UIHelper::DoLua(kHideWaiting);
}

void LoginUIForm::_dialog(const std::string& key, bool bReLogin, bool bHideClose) {
  pf::UIComponent* ui = GameEntry::UI();
  // Keeps to one dialog at a time. While the last one is loading or visible a further failure adds
  // none, so its message is not shown. Once that dialog has gone, its old id no longer blocks a
  // new one.
  if (m_iDialogID != 0 && ui != nullptr) {
    pf::UIFormLogic* open = ui->GetUIForm(m_iDialogID);
    if (ui->IsLoadingUIForm(m_iDialogID) || (open != nullptr && open->Visible())) return;
  }
  pf::Ref<LoginUIForm> self(this);
  m_iDialogID = UIHelper::ShowDialog(
      key, std::nullopt,
      [self, bReLogin](bool confirmed) {
        LoginUIForm* f = self.Get();
        // The channel is closed after a failed connect: the retry connects again.
        if (f != nullptr && bReLogin && confirmed) f->_connectServer();
      },
      std::nullopt, bReLogin ? "reconnect_btn_retry" : "", std::nullopt,
      bReLogin ? ProcessEnableType::DISABLE_CANCEL : ProcessEnableType::DISABLE_BOTH, bHideClose, false, "");
}

// --- Events ------------------------------------------------------------------------------

void LoginUIForm::_onConnected(void*, pf::BaseEventArgs& e) {
  if (!IsGameChannel<pf::NetworkConnectedEventArgs>(e)) return;
  m_eConnectStatus = hm::ConnectStatus::CS_CONNECTED;
  m_fStartConnectTime = 0;
  auto manager = AccountManager::Instance();
  // The server id is saved before the login is sent, with 0 standing in when no server is held.
  // The start time is already cleared, so the time-out cannot hit a channel that is up.
  manager->SaveServerID(m_kServerInfo ? m_kServerInfo->id : 0);
  manager->Login(false);
}

void LoginUIForm::_onNetworkClose(void*, pf::BaseEventArgs& e) {
  if (!IsGameChannel<pf::NetworkClosedEventArgs>(e)) return;
  m_eConnectStatus = hm::ConnectStatus::CS_NOT_CONNECT;
  UIHelper::DoLua(kHideWaiting);
}

void LoginUIForm::_onNetworkError(void*, pf::BaseEventArgs& e) {
  if (!IsGameChannel<pf::NetworkErrorEventArgs>(e)) return;
  _connectError(static_cast<pf::NetworkErrorEventArgs&>(e).SocketErrorCode());
}

// Hands over the account so that the manager can record the login. The SDK route has no password
// and passes an empty one; the other route reads the fields as they are now, not as they were when
// authenticating.
void LoginUIForm::_onLoginSuccess(void*, pf::BaseEventArgs&) {
  auto manager = AccountManager::Instance();
  if (SDKManager::UseHalcyra()) {
    manager->LoginSucceed(SDKManager::Instance().Halcyra().m_kAccountID, "");
  } else {
    manager->LoginSucceed(m_InputField_AccountName ? m_InputField_AccountName->text() : std::string(),
                          m_InputField_Password ? m_InputField_Password->text() : std::string());
  }
}

void LoginUIForm::_onLoginUnRealName(void*, pf::BaseEventArgs&) {
  // The overlay goes first, so that it does not cover the real-name form that opens next.
  UIHelper::DoLua(kHideWaiting);
  if (pf::UIComponent* ui = GameEntry::UI()) ui->OpenUIForm(kRealNameAsset, "Default", {}, true);
}

void LoginUIForm::_onFactionSelectReturn(void*, pf::BaseEventArgs&) {
  // Back to not connected, so the next press on enter closes the old channel and connects again
  // instead of sending a login on it.
  m_eConnectStatus = hm::ConnectStatus::CS_NOT_CONNECT;
}

void LoginUIForm::_onLoginSelectServer(void*, pf::BaseEventArgs&) { ShowServer(); }

// --- Buttons -----------------------------------------------------------------------------

void LoginUIForm::OnBtn_AgeTips() { UIHelper::DoLua("UIManager:GetInstance():Push(UILayers.POPUP, \"Help\", 3000)"); }

void LoginUIForm::OnBtn_CloseServerChoosePanel() {}

void LoginUIForm::OnBtn_Halcyra_Service() {
  if (!SDKManager::UseHalcyra()) return;
  SDK_Platform_Halcyra& sdk = SDKManager::Instance().Halcyra();
  // Customer service needs a logged-in SDK account; until then the button does nothing.
  if (sdk.IsInit() && sdk.IsLogin()) sdk.OpenConsumerService();
}

// Does not test UseHalcyra() itself; OnInit activates this button only when the SDK is in use.
void LoginUIForm::OnClickProtocol() { SDKManager::Instance().Halcyra().JumpTo("TOS"); }

void LoginUIForm::OnClickLogOut() {
  SetLoginNodes(false);
  m_eConnectStatus = hm::ConnectStatus::CS_NOT_CONNECT;
}

}  // namespace hm
