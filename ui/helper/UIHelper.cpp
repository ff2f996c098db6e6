#include "ui/helper/UIHelper.h"

#include <time.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "foundation/entry/GameEntry.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/framework/Prefs.h"
#include "platform/framework/UIComponent.h"
#include "ui/helper/DialogData.h"
#include "ui/helper/UIHelperServices.h"
#include "ui/lua/LuaHost.h"

namespace hm {
namespace {

std::optional<UIHelper::LocalDate> ParseDate(const std::string& text) {
  int y = 0, m = 0, d = 0;
  char tail = 0;
  if (text.size() < 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) < 3) return std::nullopt;
  if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
  return UIHelper::LocalDate{y, m, d};
}

}  // namespace

int64_t UIHelper::NowUtcMilliseconds() {
  if (pf::World* world = pf::World::Current()) return world->clock().utcMilliseconds();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

UIHelper::LocalDate UIHelper::ToLocalDate(int64_t utcMilliseconds) {
  time_t seconds = static_cast<time_t>(utcMilliseconds / 1000);
  struct tm local {};
  if (localtime_r(&seconds, &local) == nullptr) return {};
  return LocalDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::string UIHelper::DailyHintToday() {
  const LocalDate today = ToLocalDate(NowUtcMilliseconds());
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d 00:00:00", today.year, today.month, today.day);
  return buffer;
}

bool UIHelper::IsDailyHintSilenced(const std::string& dailyHintKey) {
  if (dailyHintKey.empty() || !pf::Prefs::HasKey(dailyHintKey)) return false;
  const std::optional<LocalDate> stored = ParseDate(pf::Prefs::GetString(dailyHintKey));
  // Silenced while now is before the day after the stored date.
  return stored && ToLocalDate(NowUtcMilliseconds()) <= *stored;
}

int UIHelper::ShowDialog(const std::string& contentKey, const std::optional<std::string>& content,
                         std::function<void(bool)> callback, const std::optional<std::string>& titleKey,
                         const std::string& confirmKey, const std::optional<std::string>& cancelKey,
                         ProcessEnableType enableType, bool hideClose, bool daily, const std::string& dailyHintKey) {
  if (IsDailyHintSilenced(dailyHintKey)) {
    if (callback) callback(true);
    return 0;
  }
  auto data = std::make_shared<DialogData>();
  data->m_kContentKey = contentKey;
  data->m_kContent = content.value_or(std::string());
  data->m_kCallback = std::move(callback);
  data->m_kTopTitle = titleKey.value_or(std::string());
  data->m_kConfirm = confirmKey;
  data->m_kCancel = cancelKey.value_or(std::string());
  data->m_eEnableType = enableType;
  data->m_bHideClose = hideClose;
  data->m_Daily = daily;
  data->m_DailyHintEvent = dailyHintKey;
  pf::UIComponent* ui = GameEntry::UI();
  if (ui == nullptr) {
    pf::Log::Error("[UIHelper.ShowDialog] No UI service; the dialog cannot open.");
    return 0;
  }
  return ui->OpenUIForm(kDialogAsset, kDialogGroup, std::shared_ptr<DialogData>(std::move(data)));
}

std::string UIHelper::GetServerStateIcon(int tag) {
  switch (tag) {
    case 1: return "Login\\pic_server_00";
    case 2: return "Login\\pic_server_01";
    case 3: return "Login\\pic_server_02";
    default: return "Login\\pic_server_03";
  }
}

void UIHelper::OpenNotifyUI(int64_t endTime) {
  // The end time goes into the snippet as a decimal integer.
  const std::string code =
      pf::Cat("UIManager:GetInstance():Push(UILayers.POPUP, 'MaintainNotifyUI',", std::to_string(endTime), ")");
  if (UIHelperServices::HasMaintainNotify()) {
    DoLua(code);
    return;
  }
  UIHelperServices::RequestMaintainNotify([code](bool held) {
    if (held) DoLua(code);
  });
}

void UIHelper::DoLua(std::string_view code) {
  LuaHost* host = GameEntry::LuaComp();
  if (host == nullptr) return;
  const pf::LuaResult result = host->DoString(code, "chunkName");
  if (result.failed()) pf::Log::Error(pf::Cat("[UIHelper.DoLua] ", result.error));
}

}  // namespace hm
