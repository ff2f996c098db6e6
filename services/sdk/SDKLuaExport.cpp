/*
 * Binds the one SDK instance to Lua as two static classes. Install hands Register to the Lua host,
 * and Register fills the state it is given; the bound functions fetch the instance when called, so
 * registering does not start the SDK.
 */
#include "services/sdk/SDKLuaExport.h"

#include "platform/lua/LuaClass.h"
#include "services/sdk/SDKManager.h"
#include "ui/lua/LuaHost.h"

namespace hm {

void SDKLuaExport::Register(pf::LuaState& state) {
  pf::LuaClass<void>(state, "SDKManager")
      .Function("Init", [](int env) { SDKManager::Instance().Init(static_cast<pf::SDKEnvironmentType>(env)); })
      .StaticProperty("UseHalcyra", [] { return SDKManager::UseHalcyra(); });

  // Captures nothing, so each binding can hold its own copy and none stores a reference to the
  // adapter.
  auto sdk = []() -> SDK_Platform_Halcyra& { return SDKManager::Instance().Halcyra(); };
  pf::LuaClass<void>(state, "SDK_Platform_Halcyra")
      .StaticProperty("IsInit", [sdk] { return sdk().IsInit(); })
      .StaticProperty("IsLogin", [sdk] { return sdk().IsLogin(); })
      .StaticProperty("AccountID", [sdk] { return sdk().m_kAccountID; })
      .Function("Login", [sdk](SDK_Platform_Halcyra::LoginCallback cb) { sdk().Login(std::move(cb)); })
      .Function("AdID", [sdk] { return sdk().AdID(); })
      .Function("Country", [sdk] { return sdk().Country(); })
      .Function("JumpTo", [sdk](const std::string& key) { sdk().JumpTo(key); })
      .Function("OpenConsumerService", [sdk] { sdk().OpenConsumerService(); })
      .Function("UpdatePlayerInfo", [sdk] { sdk().UpdatePlayerInfo(); });
}

void SDKLuaExport::Install() { LuaHost::AddExporter(&SDKLuaExport::Register); }

}  // namespace hm
