#pragma once
// Number parsers that never fail, the valid-name check, a signed angle, the troop slot of a
// troop id and the teardown back to login.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace hm {

struct GameLanguageConfig;

class UT_Helper {
 public:
  // The game language row of the current language; set by the application, which sees the
  // configuration tables and the Lua host.
  struct Hooks {
    // The first "role_languages" row of the current language code. Unset: none.
    std::function<const GameLanguageConfig*()> GetGameLanguageConfig;
    // That row's conf_id. Unset: none.
    std::function<std::optional<int32_t>()> GetGameLanguageConfigID;
  };
  static void Set(Hooks hooks);
  static const Hooks& Get();

  // The teardown back to login, which the phase layer fills (GameProcedures.AddTo).
  struct TeardownHooks {
    // Unset: BackToLogin does nothing.
    std::function<void()> BackToLogin;
  };
  static void SetTeardown(TeardownHooks hooks);
  static const TeardownHooks& GetTeardown();
  // Ends the running game and goes back to the update and login flow, in the calling frame.
  // A call made while one runs returns at once.
  static void BackToLogin();

  // None without the hook or a matching row.
  static const GameLanguageConfig* GetGameLanguageConfig();
  // The row's conf_id, or 2.
  static int32_t GetGameLanguageConfigID();

  // Characters a valid name may hold.
  static constexpr std::string_view ValidString =
      "QWERTYUIOPASDFGHJKLZXCVBNM_qwertyuiopasdfghjklzxcvbnm0123456789";

  // 0 for a missing or empty text (silently) and for bad or oversized text (with one warning).
  // Accepted: surrounding white space, an optional sign, decimal digits; floats also take a
  // decimal point and an exponent. "nan", "inf" and hex text are bad text.
  static int32_t ParseInt(std::optional<std::string_view> kInput);
  static uint32_t ParseUInt(std::optional<std::string_view> kInput);
  static int64_t ParseLong(std::optional<std::string_view> kInput);
  static uint64_t ParseULong(std::optional<std::string_view> kInput);
  static float ParseFloat(std::optional<std::string_view> kInput);
  static double ParseDouble(std::optional<std::string_view> kInput);
  // The same syntax; nothing (and no log line) for empty, bad or oversized text.
  static std::optional<int32_t> TryParseInt(std::string_view kInput);
  static std::optional<float> TryParseFloat(std::string_view kInput);

  // True when every character is in ValidString (so for the empty text); false for a missing one.
  static bool CheckInvalidString(std::optional<std::string_view> kInput);

  // Angle in degrees between a - b and dir, positive when (a - b) x dir points down.
  static float GetAngle(pf::Vec3 a, pf::Vec3 b, pf::Vec3 dir);

  // The slot in the low 8 bits when the top 16 bits are 19; otherwise -1.
  static int GetTroopIndex(int64_t lTroopGUID);

  // The pattern with every "{0}" replaced by value (asset paths formatted with one name).
  static std::string Format(std::string_view pattern, std::string_view value);
};

}  // namespace hm
