#pragma once
// UI helpers shared by the native screens and the Lua side: the confirm dialog opener with
// its daily hint, server state icons and the maintenance notice popup. Main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/helper/ProcessEnableType.h"

namespace hm {

class UIHelper {
 public:
  static constexpr const char* kDialogAsset = "Assets/GameMain/UI/Prefabs/Dialog/DialogUI.prefab";
  static constexpr const char* kDialogGroup = "Tips";

  // Opens the confirm dialog with a new DialogData; the serial id of the form, or 0. When the
  // preference under dailyHintKey holds a date and today is not after it, nothing opens and
  // the callback hears true at once.
  static int ShowDialog(const std::string& contentKey, const std::optional<std::string>& content,
                        std::function<void(bool)> callback, const std::optional<std::string>& titleKey,
                        const std::string& confirmKey, const std::optional<std::string>& cancelKey,
                        ProcessEnableType enableType, bool hideClose, bool daily, const std::string& dailyHintKey);

  // The daily hint: today's local date as stored ("yyyy-MM-dd 00:00:00"), and whether the
  // date stored under a key still silences its dialog.
  static std::string DailyHintToday();
  static bool IsDailyHintSilenced(const std::string& dailyHintKey);
  // Local calendar date of a wall-clock instant (UTC milliseconds), as year, month, day.
  struct LocalDate {
    int year = 1970;
    int month = 1;
    int day = 1;
    auto operator<=>(const LocalDate&) const = default;
  };
  static LocalDate ToLocalDate(int64_t utcMilliseconds);
  // The wall clock of the current world (the system clock without one), UTC milliseconds.
  static int64_t NowUtcMilliseconds();

  // "Login\pic_server_00" .. "_03" by a server's tag.
  static std::string GetServerStateIcon(int tag);

  // Pushes the Lua maintenance popup with the end time, fetching the notice first when none
  // is held (the account is asked through UIHelperServices).
  static void OpenNotifyUI(int64_t endTime);

  // Runs a Lua snippet under "chunkName" when the Lua host is up; a Lua error is logged.
  static void DoLua(std::string_view code);
};

}  // namespace hm
