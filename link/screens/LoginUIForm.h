/*
 * Holds what the login flow must remember between engine hooks, button presses and network events,
 * which arrive in separate calls. The connect status, the start time and the dialog id change
 * together as a connect starts, succeeds or fails, and the optional server decides whether one can
 * start at all. Widget references are filled in by OnInit, while OnOpen and OnClose bracket the
 * event subscriptions.
 */
#pragma once
// The login screen: authenticates (own account or the publisher SDK) against the account web
// service, shows the chosen server, opens the server list, connects the game channel with a
// 15 s time-out and sends "login" once connected. Nodes are found once, by name, through the
// screen's GUILink; the layout's buttons are bound through the asset's "Bindings".
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/account/ServerInfo.h"
#include "link/screens/ButtonBindings.h"
#include "link/network/ConnectStatus.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/InputField.h"
#include "platform/canvas/Text.h"
#include "platform/core/Node.h"
#include "platform/core/Ref.h"
#include "platform/framework/EventSubscription.h"
#include "platform/framework/UIFormLogic.h"

namespace pf {
// Forward declarations are enough, since the header uses these types only by reference and through
// a shared_ptr.
class BaseEventArgs;
class NetworkChannel;
}  // namespace pf

namespace hm {

class LoginUIForm : public pf::UIFormLogic {
 public:
  static constexpr const char* kAsset = "Assets/GameMain/UI/Prefabs/Login.prefab";
  static constexpr const char* kRealNameAsset = "Assets/GameMain/UI/Prefabs/RealNameAuthentication.prefab";
  // Used to find and create the channel and also to filter its events, so all three must go on
  // using this one constant.
  static constexpr const char* kChannelName = "PathFinding";
  // In seconds of process time, compared against m_fStartConnectTime.
  static constexpr float kConnectTimeout = 15.0f;

  ButtonBindings Bindings;

  LoginUIForm() = default;
  // Copies carry the registered fields only (ComponentFields).
  LoginUIForm(const LoginUIForm&) = delete;
  static void RegisterType();

  void OnInit(const std::any& userData) override;
  void OnOpen(const std::any& userData) override;
  void OnUpdate(float elapseSeconds, float realElapseSeconds) override;
  void OnClose(bool isShutdown, const std::any& userData) override;

  // Buttons.
  void OnBtn_LoginGame();
  void OnBtn_EnterGame();
  void OnBtn_SelectServer();
  void OnBtn_AgeTips();
  void OnBtn_CloseServerChoosePanel();
  void OnBtn_Halcyra_Service();
  void OnClickProtocol();
  void OnClickLogOut();

  // Events.
  void _onConnected(void* sender, pf::BaseEventArgs& e);
  void _onNetworkClose(void* sender, pf::BaseEventArgs& e);
  void _onNetworkError(void* sender, pf::BaseEventArgs& e);
  void _onLoginSuccess(void* sender, pf::BaseEventArgs& e);
  void _onLoginUnRealName(void* sender, pf::BaseEventArgs& e);
  void _onFactionSelectReturn(void* sender, pf::BaseEventArgs& e);
  void _onLoginSelectServer(void* sender, pf::BaseEventArgs& e);

  // The game channel, or none without the network service or channel.
  static std::shared_ptr<pf::NetworkChannel> NetworkChannel();

  // The hm:: is needed: inside the class this accessor's name hides the enum of the same name.
  hm::ConnectStatus ConnectStatus() const { return m_eConnectStatus; }
  int DialogID() const { return m_iDialogID; }
  const std::optional<ServerInfo>& CurrentServer() const { return m_kServerInfo; }

 private:
  using AuthCallback = std::function<void(bool bAutoLogin, const std::string& account, const std::string& text)>;

  void _auth(bool bAutoLogin);
  // Passes 1 for success; the meaning of other codes is left to the SDK, apart from 3, which the
  // form uses itself.
  void _halCyraLogin(std::function<void(int code)> callback);
  void _postRequestAuth(const std::string& channel, std::string json, const std::string& account, bool bAutoLogin,
                        AuthCallback callback);
  void _authorCallback(bool bAutoLogin, const std::string& account, const std::string& text);
  void _getServerList();
  void _serverlistCallback(const std::string& text);
  void _connectServer();
  void _connectError(int code);
  // bReLogin adds the retry button and makes confirming it connect again.
  void _dialog(const std::string& key, bool bReLogin, bool bHideClose);

  void ShowServer();
  void ShowAuthDialog(const std::string& key, std::function<void(bool)> callback);
  void SetLoginNodes(bool authenticated);
  float ProcessTime() const;
  static std::string LanguageText(const std::string& key, const std::optional<std::string>& p1 = std::nullopt);
  void Subscribe();

  // Any of these may be null when the layout lacks the entry, so test before use.
  pf::Ref<pf::Canvas> m_Canvas;
  pf::Ref<pf::Node> m_Node_InputUserInfo;
  pf::Ref<pf::Node> m_Node_SDK;
  pf::Ref<pf::InputField> m_InputField_AccountName;
  pf::Ref<pf::InputField> m_InputField_Password;
  pf::Ref<pf::Image> m_image_serverstate;
  pf::Ref<pf::Node> m_ServerItemTemplate;
  pf::Ref<pf::Text> m_Text_LastServer;
  pf::Ref<pf::Button> m_Btn_Halcyra_Service;
  pf::Ref<pf::Node> m_Node_Login;
  pf::Ref<pf::Node> m_Node_Enter;
  pf::Ref<pf::Button> m_Btn_Halcyra_Protocol;
  pf::Ref<pf::Button> Btn_Halcyra_LogOut;

  // 0 until a connect dialog has been shown. The id is kept after the dialog closes, so being
  // nonzero does not prove that one is open.
  int m_iDialogID = 0;
  hm::ConnectStatus m_eConnectStatus = hm::ConnectStatus::CS_NOT_CONNECT;
  // Process time at which the running connect began, or 0 when none is being timed.
  float m_fStartConnectTime = 0;
  // Empty until authentication has yielded a selected server; connecting does nothing without it.
  std::optional<ServerInfo> m_kServerInfo;
  // Bound to this form's handlers, so it must be cleared when the form closes.
  std::vector<pf::EventSubscription> m_kSubscriptions;
};

}  // namespace hm
