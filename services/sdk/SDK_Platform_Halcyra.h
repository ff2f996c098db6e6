#pragma once
// The publisher SDK adapter. No publisher SDK runs on this machine: a stand-in answers its
// calls. Its guest login succeeds with an account derived from the device (or answers what a
// test or the devserver scripted); every answer arrives on a later main-thread drain, as the
// SDK's callbacks do. Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "platform/framework/BaseComponent.h"

namespace hm {

class SDK_Platform_Halcyra {
 public:
  // code: 1 success, 2 cancelled, 3 failed, or the SDK's own code; json: the result's data.
  using LoginCallback = std::function<void(int code, const std::string& json)>;
  // The SDK side of a login: answers once through `reply`.
  using LoginBackend = std::function<void(const std::string& channel, LoginCallback reply)>;

  static constexpr const char* kGuestChannel = "tourist";

  void Init(pf::SDKEnvironmentType envType, bool debug);
  bool IsInit() const { return m_bInit; }
  bool IsLogin() const { return m_bLogin; }
  pf::SDKEnvironmentType EnvType() const { return m_eEnvType; }
  bool Debug() const { return m_bDebug; }

  void Login(LoginCallback callback);

  std::string AdID() const;
  std::string Country() const;
  void JumpTo(const std::string& moduleKey);
  void OpenConsumerService();
  void UpdatePlayerInfo();

  std::string m_kAccountID;
  std::string m_kTimeStamp;
  std::string m_kSign;

  // --- Stand-in controls -------------------------------------------------------------------
  // Empty restores the default guest login.
  void SetLoginBackend(LoginBackend backend) { m_kBackend = std::move(backend); }
  // Modules opened through JumpTo and OpenConsumerService ("CustomerService"), in order.
  const std::vector<std::string>& OpenedModules() const { return m_kOpened; }
  // Back to the state before Init.
  void Reset();

 private:
  void OnLoginResult(int code, const std::string& json, const LoginCallback& callback);

  bool m_bInit = false;
  bool m_bLogin = false;
  bool m_bDebug = false;
  pf::SDKEnvironmentType m_eEnvType = pf::SDKEnvironmentType::Development;
  LoginBackend m_kBackend;
  std::vector<std::string> m_kOpened;
};

}  // namespace hm
