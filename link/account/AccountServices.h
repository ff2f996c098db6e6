#pragma once
// What the account code asks of services outside the link layer. The start scene sets them
// once; each entry says what happens while it is unset.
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
    // The event service the account events and "login" go to. Unset: none; they are dropped
    // (and logged where the caller says so).
    pf::EventBus* Bus = nullptr;
    // The server clock in seconds. Unset: 0.
    std::function<int64_t()> GetServerSeconds;
    // The platform's unique identifier of the device. Unset: empty.
    std::function<std::string()> GetDeviceId;
    // The text of a language key with up to two parameters (empty ones are none). Unset: the
    // key itself.
    std::function<std::string(const std::string& key, const std::string& p1, const std::string& p2)>
        GetCurLanguageTxt;
    // Opens the common confirm dialog with plain content: no title, no callback, default button
    // texts, both buttons enabled, the close button hidden. Unset: the content is logged as a
    // warning.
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
