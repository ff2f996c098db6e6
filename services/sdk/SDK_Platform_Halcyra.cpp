/*
 * Keeps the SDK's login state and runs logins through a backend, by default the local guest one.
 * Init must come before Login, and a successful login before JumpTo, OpenConsumerService and
 * UpdatePlayerInfo take effect. The request and its answer are each posted to the main thread, so
 * the callback runs after Login has returned and the new state is stored.
 */
#include "services/sdk/SDK_Platform_Halcyra.h"

#include <string>

#include <nlohmann/json.hpp>

#include "platform/assets/Sha256.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/World.h"
#include "platform/engine/DeviceInfo.h"

namespace hm {
namespace {

// Whole seconds, rounded down: 1999 ms gives 1. Without a current world the result is 0.
int64_t WallSeconds() {
  if (pf::World* world = pf::World::Current()) return world->clock().utcMilliseconds() / 1000;
  return 0;
}

// The stand-in's guest login: an account bound to the device, the login second and a digest
// of both (the stand-in has no signing key; nothing on the client trusts this value).
void GuestLogin(const std::string&, const SDK_Platform_Halcyra::LoginCallback& reply) {
  // The same device identifier gives the same account each time: "guest-" plus the first 16 hex
  // digits of its digest.
  const std::string account = "guest-" + pf::Sha256::Hex(pf::DeviceInfo::DeviceUniqueIdentifier()).substr(0, 16);
  const std::string timestamp = std::to_string(WallSeconds());
  nlohmann::ordered_json data = {
      {"account_id", account}, {"timestamp", timestamp}, {"sign", pf::Sha256::Hex(account + ":" + timestamp)}};
  reply(1, data.dump());
}

// Strings come back without quotes and other values as JSON text, so the number 5 gives "5"; a
// missing key gives an empty string.
std::string Field(const nlohmann::json& data, const char* key) {
  auto it = data.find(key);
  if (it == data.end()) return {};
  return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

void SDK_Platform_Halcyra::Init(pf::SDKEnvironmentType envType, bool debug) {
  m_eEnvType = envType;
  m_bDebug = debug;
  m_bInit = true;
}

void SDK_Platform_Halcyra::Reset() {
  m_bInit = m_bLogin = m_bDebug = false;
  m_eEnvType = pf::SDKEnvironmentType::Development;
  m_kAccountID.clear();
  m_kTimeStamp.clear();
  m_kSign.clear();
  // Without a backend, the next login falls back to GuestLogin.
  m_kBackend = nullptr;
  m_kOpened.clear();
}

void SDK_Platform_Halcyra::Login(LoginCallback callback) {
  if (!m_bInit) {
    pf::Log::Error("[SDK_Platform_Halcyra:Login] SDK is not init.");
    return;
  }
  if (m_bLogin) pf::Log::Info("[SDK_Platform_Halcyra:Login] Request account switch.");
  // Copied now, so a backend change before the post runs does not affect this login.
  LoginBackend backend = m_kBackend ? m_kBackend : LoginBackend(&GuestLogin);
  // The SDK answers on a later frame.
  pf::MainThread::Post([this, backend, callback] {
    backend(kGuestChannel, [this, callback](int code, const std::string& json) {
      // Posted again so that the members change on the main thread, whichever thread the backend
      // answers from.
      pf::MainThread::Post([this, code, json, callback] { OnLoginResult(code, json, callback); });
    });
  });
}

void SDK_Platform_Halcyra::OnLoginResult(int code, const std::string& json, const LoginCallback& callback) {
  if (code == 1) {
    // With exceptions turned off, malformed text gives a discarded value, which fails the object
    // check below.
    const nlohmann::json data = nlohmann::json::parse(json, nullptr, false);
    if (data.is_object()) {
      m_kAccountID = Field(data, "account_id");
      m_kTimeStamp = Field(data, "timestamp");
      m_kSign = Field(data, "sign");
      m_bLogin = true;
    } else {
      pf::Log::Error("[SDK_Platform_Halcyra:Login] Login result has no account data.");
      // The callback then sees 3 instead of 1, and any earlier login state stays as it was.
      code = 3;
    }
  }
  if (callback) callback(code, json);
}

std::string SDK_Platform_Halcyra::AdID() const {
  // The "ad:" prefix makes this digest differ from the one in the guest account name.
  return m_bInit ? pf::Sha256::Hex("ad:" + pf::DeviceInfo::DeviceUniqueIdentifier()).substr(0, 32) : std::string();
}

std::string SDK_Platform_Halcyra::Country() const { return m_bInit ? std::string("US") : std::string(); }

void SDK_Platform_Halcyra::JumpTo(const std::string& moduleKey) {
  if (moduleKey.empty()) return;
  if (!m_bLogin) {
    pf::Log::Error(pf::Cat("[SDK_Platform_Halcyra:JumpTo] Not logged in; cannot open ", moduleKey, "."));
    return;
  }
  m_kOpened.push_back(moduleKey);
}

void SDK_Platform_Halcyra::OpenConsumerService() {
  if (!m_bLogin) {
    pf::Log::Error("[SDK_Platform_Halcyra:OpenConsumerService] Not logged in.");
    return;
  }
  m_kOpened.push_back("CustomerService");
}

void SDK_Platform_Halcyra::UpdatePlayerInfo() {
  if (!m_bLogin) {
    pf::Log::Error("[SDK_Platform_Halcyra:UpdatePlayerInfo] Not logged in.");
    return;
  }
  pf::Log::Debug("[SDK_Platform_Halcyra:UpdatePlayerInfo] Role information sent.");
}

}  // namespace hm
