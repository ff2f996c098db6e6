/*
 * Runs the login phase, from opening its screen to asking for the first game scene. OnEnter
 * subscribes the handlers, then opens the login form and starts the music, and OnUpdate drives the
 * account hook. When the login event arrives, OnLogin builds the player, sets the clock and
 * chooses by age between the real-name form and a ShowLoadingSceneArgs event. The phase does not
 * change itself: ProcedureLoading answers that event, loads the scene and switches. OnLeave
 * removes the subscriptions.
 */
#include "link/procedure/ProcedureLaunch.h"

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/json/JsonMapper.h"
#include "foundation/json/JsonText.h"
#include "foundation/resource/QueuedResourceComponent.h"
#include "foundation/time/TimeComponent.h"
#include "foundation/utility/UT_Helper.h"
#include "link/network/NetworkLoginArgs.h"
#include "link/player/MainPlayer.h"
#include "link/procedure/ProcedureFlash.h"
#include "link/procedure/ProcedureHelper.h"
#include "link/procedure/ProcedureServices.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/framework/EventComponent.h"
#include "platform/framework/OpenUIFormSuccessEventArgs.h"
#include "platform/framework/SoundComponent.h"
#include "platform/framework/UIComponent.h"
#include "platform/network/NetworkConnectedEventArgs.h"

namespace hm {
namespace {

// The reply member as a long: an integer as it is, anything else parsed from its text; 0 when
// missing.
int64_t LongMember(const nlohmann::ordered_json& data, const char* key) {
  // A reply that is null, an array or a plain value gives 0, like a missing key.
  if (!data.is_object()) return 0;
  auto it = data.find(key);
  if (it == data.end()) return 0;
  int64_t value = 0;
  std::string err;
  // A failed read is not reported: err is dropped and the member's text is parsed instead.
  if (JsonMapper::Read(*it, value, err)) return value;
  return UT_Helper::ParseLong(JsonText::Text(*it));
}

}  // namespace

void ProcedureLaunch::Subscribe(bool on) {
  pf::EventComponent* bus = GameEntry::Event();
  if (bus == nullptr) return;
  struct Item {
    int id;
    pf::EventHandler handler;
  };
  const Item items[] = {
      {pf::NetworkConnectedEventArgs::EventId, pf::EventHandler::Of<&ProcedureLaunch::OnNetworkConnected>(this)},
      {NetworkLoginArgs::EventId, pf::EventHandler::Of<&ProcedureLaunch::OnLogin>(this)},
      {pf::OpenUIFormSuccessEventArgs::EventId, pf::EventHandler::Of<&ProcedureLaunch::OnOpenUIFormSuccess>(this)},
  };
  for (const Item& item : items) {
    // The handlers are built anew on each call, so Check has to recognise an equal one. Testing
    // first means that a repeated Subscribe(true) or Subscribe(false) changes nothing.
    bool has = bus->Check(item.id, item.handler);
    if (on && !has) bus->Subscribe(item.id, item.handler);
    if (!on && has) bus->Unsubscribe(item.id, item.handler);
  }
}

void ProcedureLaunch::OnEnter(pf::ProcedureOwner& owner) {
  ProcedureBase::OnEnter(owner);
  // std::any matches the exact stored type, so a form must read this back as pf::ProcedureBase*,
  // not as ProcedureLaunch*.
  std::any self = static_cast<pf::ProcedureBase*>(this);
  ProcedureHelper::OpenBackgroundForm(self);
  // The JSON tree already fills 64-bit integers from JSON integers and doubles from floats.
  procedureOwner = &owner;
  const auto& hooks = ProcedureServices::Get();
  ProcedureServices::Call(hooks.UIControllerInit);
  pf::Log::Debug("启动流程");
  // Comes before the login form is opened, so that OnOpenUIFormSuccess can hear that form's event.
  Subscribe(true);
  if (pf::UIComponent* ui = GameEntry::UI()) loginUIFormId = ui->OpenUIForm(LoginAsset, "Default", self);
  ProcedureServices::Call(hooks.InitSoundSettings);
  if (pf::SoundComponent* sound = GameEntry::Sound(); sound != nullptr && sound->HasSoundGroup("BGM")) {
    sound->PlaySound(LoadingBgm, "BGM");
  }
  if (auto* resource = GameEntry::Resource()) {
    resource->LoadAssetSync<pf::Node>(CloudEffectAsset);
  }
  ProcedureServices::Call(hooks.EnsureMouseEffect);
}

void ProcedureLaunch::OnUpdate(pf::ProcedureOwner& owner, float elapseSeconds, float realElapseSeconds) {
  ProcedureBase::OnUpdate(owner, elapseSeconds, realElapseSeconds);
  ProcedureServices::Call(ProcedureServices::Get().AccountUpdate);
}

void ProcedureLaunch::OnLeave(pf::ProcedureOwner& owner, bool isShutdown) {
  Subscribe(false);
  if (pf::UIComponent* ui = GameEntry::UI()) {
    // The form may already be gone, since ProcedureHelper::ClearAll closes the loaded forms before
    // a scene change.
    if (pf::UIFormLogic* bg = ui->GetUIForm(ProcedureFlash::InitBGUIAsset)) ui->CloseUIForm(bg);
  }
  ProcedureBase::OnLeave(owner, isShutdown);
}

void ProcedureLaunch::OnNetworkConnected(void*, pf::BaseEventArgs&) { pf::Log::Debug("链接服务器成功……"); }

void ProcedureLaunch::OnOpenUIFormSuccess(void*, pf::BaseEventArgs&) { pf::Log::Debug("打开Login UI"); }

void ProcedureLaunch::ApplyLoginClock(const nlohmann::ordered_json& data) {
  const int64_t nowTime = LongMember(data, "now_time");
  const int64_t joinTime = LongMember(data, "join_server_ts");
  if (TimeComponent* time = GameEntry::TimeComp()) {
    time->SetServerMillisecondsTime(nowTime);
    time->SetJoinServerTime(joinTime);
  }
}

void ProcedureLaunch::OnLogin(void*, pf::BaseEventArgs& args) {
  auto& e = static_cast<NetworkLoginArgs&>(args);
  MainPlayer::OnLogin(e.Data());
  ProcedureServices::Call(ProcedureServices::Get().QualityInit);

  // Set before the player check, so the clock is updated even when the reply builds no player.
  ApplyLoginClock(e.Data());

  MainPlayer* player = MainPlayer::Instance();
  if (player == nullptr) {
    pf::Log::Error("[ProcedureLaunch.OnLogin] The login reply built no player.");
    return;
  }
  // An age of 0 or less opens the real-name form and requests no scene; an age of 18, for example,
  // goes on to the event below.
  if (player->age <= 0) {
    ProcedureServices::Call(ProcedureServices::Get().DoString, std::string("UIHelper.HideWaiting()"));
    if (pf::UIComponent* ui = GameEntry::UI()) ui->OpenUIForm(RealNameAsset, "Default");
    return;
  }
  if (pf::EventComponent* bus = GameEntry::Event()) {
    // ProcedureLoading::OnShowLoading receives this: it loads SeasonScene, then the "init" target
    // enters ProcedureInit, which passes on to ProcedureGame.
    bus->Fire(this, ShowLoadingSceneArgs::Create("SeasonScene", "init", 0, 0, "game", 0));
  }
}

}  // namespace hm
