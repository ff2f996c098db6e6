#pragma once
// What the account code asks of services outside the link layer. Unset entries fall back to
// the game's services where one exists (the event and time services of GameEntry); otherwise
// they answer nothing (a language text answers its key).
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace pf {
class EventBus;
}  // namespace pf

namespace hm {

class AccountServices {
 public:
  struct Hooks {
    pf::EventBus* Bus = nullptr;
    std::function<int64_t()> GetServerSeconds;
    // The platform's unique identifier of the device.
    std::function<std::string()> GetDeviceId;
    // The text of a language key with up to two parameters (empty ones are none).
    std::function<std::string(const std::string& key, const std::string& p1, const std::string& p2)>
        GetCurLanguageTxt;
    // Opens the common confirm dialog with plain content: no title, no callback, default button
    // texts, both buttons enabled, the close button hidden.
    std::function<void(const std::string& content)> ShowDialog;
    // Of the auths, the server list, the poll and the notice.
    std::chrono::milliseconds RequestTimeout{std::chrono::seconds(30)};
  };

  static void Set(Hooks hooks);
  static const Hooks& Get();

  static pf::EventBus* Bus();
  static int64_t ServerSeconds();
  static std::string DeviceId();
  static std::string LanguageText(const std::string& key, const std::string& p1 = {},
                                  const std::string& p2 = {});
  static void ShowDialog(const std::string& content);
  static std::chrono::milliseconds RequestTimeout();
};

}  // namespace hm
