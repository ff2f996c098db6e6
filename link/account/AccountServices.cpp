/*
 * Keeps one set of service hooks for the whole process and lets the account code reach them
 * through static functions. Set replaces the whole set, each accessor looks at it anew on every
 * call, and a function hook that is unset gives a fallback value or a log line instead of a call.
 */
#include "link/account/AccountServices.h"

#include <vector>

#include "platform/core/HookTables.h"
#include "platform/core/Log.h"

namespace hm {

namespace {

// Built on first use, so the static registration below can reach it whatever the order of
// initialisation.
AccountServices::Hooks& Slot() {
  static AccountServices::Hooks hooks;
  return hooks;
}

[[maybe_unused]] const bool kListed = pf::HookTables::Add("AccountServices", [] {
  const AccountServices::Hooks& h = Slot();
  return std::vector<pf::HookTables::Entry>{
      {"Bus", h.Bus != nullptr},
      {"GetServerSeconds", static_cast<bool>(h.GetServerSeconds)},
      {"GetDeviceId", static_cast<bool>(h.GetDeviceId)},
      {"GetCurLanguageTxt", static_cast<bool>(h.GetCurLanguageTxt)},
      {"ShowDialog", static_cast<bool>(h.ShowDialog)},
  };
});

}  // namespace

// To change a single hook, copy Get(), edit the copy and set it back.
void AccountServices::Set(Hooks hooks) { Slot() = std::move(hooks); }

const AccountServices::Hooks& AccountServices::Get() { return Slot(); }

pf::EventBus* AccountServices::Bus() { return Slot().Bus; }

int64_t AccountServices::ServerSeconds() { return Slot().GetServerSeconds ? Slot().GetServerSeconds() : 0; }

std::string AccountServices::DeviceId() { return Slot().GetDeviceId ? Slot().GetDeviceId() : std::string(); }

std::string AccountServices::LanguageText(const std::string& key, const std::string& p1, const std::string& p2) {
  if (Slot().GetCurLanguageTxt) return Slot().GetCurLanguageTxt(key, p1, p2);
  return key;
}

void AccountServices::ShowDialog(const std::string& content) {
  if (Slot().ShowDialog) {
    Slot().ShowDialog(content);
    return;
  }
  pf::Log::Warning(pf::Cat("[AccountServices.ShowDialog] No dialog service: ", content));
}

std::chrono::milliseconds AccountServices::RequestTimeout() { return Slot().RequestTimeout; }

}  // namespace hm
