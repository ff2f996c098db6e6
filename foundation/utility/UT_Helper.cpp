/*
 * Parses numbers from text, computes a signed angle and an index packed in an id, and forwards
 * some calls to functions installed at run time. The number parsers share Parse: the plain ones go
 * through ParseOrZero, which logs a failure and returns 0, while the Try ones return an empty
 * optional without logging. Installed functions sit in two tables, one for language configuration
 * and one for teardown. Until they are set, the forwarding calls return a default or do nothing.
 */
#include "foundation/utility/UT_Helper.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/core/HookTables.h"

#include "platform/core/Log.h"

namespace hm {
namespace {

std::string_view Trim(std::string_view s) {
  constexpr std::string_view kSpace = " \t\n\r\v\f";
  const size_t b = s.find_first_not_of(kSpace);
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(kSpace) - b + 1);
}

// Parses the whole text as T; the error message or empty on success.
template <typename T>
std::string Parse(std::string_view text, T& out) {
  std::string_view s = Trim(text);
  if (s.empty()) return "Input string was not in a correct format.";
  // from_chars takes no '+'; a leading '-' is handled by it for signed and floating types.
  if (s.front() == '+') {
    s.remove_prefix(1);
    // Without this test "+-5" would reach from_chars as "-5" and be accepted.
    if (s.empty() || s.front() == '-' || s.front() == '+') {
      return "Input string was not in a correct format.";
    }
  }
  if constexpr (std::is_floating_point_v<T>) {
    // Only digits, point, sign and exponent: refuses "nan", "inf" and hex floats.
    if (s.find_first_not_of("0123456789.eE+-") != std::string_view::npos) {
      return "Input string was not in a correct format.";
    }
  }
  std::from_chars_result r;
  if constexpr (std::is_floating_point_v<T>) {
    r = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::general);
  } else {
    r = std::from_chars(s.data(), s.data() + s.size(), out, 10);
  }
  if (r.ec == std::errc::result_out_of_range) {
    out = 0;
    return "Value was either too large or too small.";
  }
  // The pointer must have reached the end: "12abc" parses as 12 but stops at 'a' and is refused.
  // By then out may hold the 12, hence the reset.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) {
    out = 0;
    return "Input string was not in a correct format.";
  }
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(out)) {
      out = 0;
      return "Value was either too large or too small.";
    }
  }
  return {};
}

template <typename T>
T ParseOrZero(std::optional<std::string_view> input, const char* prefix) {
  // Missing or empty text counts as 0 without a warning. Text of blanks only passes this test,
  // fails in Parse and is logged.
  if (!input || input->empty()) return 0;
  T value{};
  const std::string error = Parse(*input, value);
  if (error.empty()) return value;
  pf::Log::Warning(pf::Cat(prefix, *input, "\n e:", error));
  return 0;
}

}  // namespace

int32_t UT_Helper::ParseInt(std::optional<std::string_view> kInput) {
  return ParseOrZero<int32_t>(kInput,
                              "[UT_Helper.ParseInt] Parse string to int32 error,invalid text:");
}

uint32_t UT_Helper::ParseUInt(std::optional<std::string_view> kInput) {
  return ParseOrZero<uint32_t>(kInput,
                               "[UT_Helper.ParseUInt] Parse string to uint32 error,invalid text:");
}

int64_t UT_Helper::ParseLong(std::optional<std::string_view> kInput) {
  return ParseOrZero<int64_t>(kInput,
                              "[UT_Helper.ParseLong] Parse string to int64 error,invalid text:");
}

uint64_t UT_Helper::ParseULong(std::optional<std::string_view> kInput) {
  return ParseOrZero<uint64_t>(
      kInput, "[UT_Helper.ParseULong] Parse string to uint64 error,invalid text:");
}

float UT_Helper::ParseFloat(std::optional<std::string_view> kInput) {
  return ParseOrZero<float>(kInput,
                            "[UT_Helper.ParseFloat] Parse string to float error,invalid text:");
}

double UT_Helper::ParseDouble(std::optional<std::string_view> kInput) {
  return ParseOrZero<double>(kInput,
                             "[UT_Helper.ParseFloat] Parse string to double error,invalid text:");
}

// Lets the caller tell a real "0" from unreadable text, which ParseInt cannot.
std::optional<int32_t> UT_Helper::TryParseInt(std::string_view kInput) {
  int32_t value = 0;
  if (!Parse(kInput, value).empty()) return std::nullopt;
  return value;
}

std::optional<float> UT_Helper::TryParseFloat(std::string_view kInput) {
  float value = 0;
  if (!Parse(kInput, value).empty()) return std::nullopt;
  return value;
}

// True when the characters all occur in ValidString, so empty text gives true and missing text
// false. The comparison is by single char, so a multi-byte character passes only if its bytes are
// all listed.
bool UT_Helper::CheckInvalidString(std::optional<std::string_view> kInput) {
  if (!kInput) return false;
  for (char c : *kInput) {
    if (ValidString.find(c) == std::string_view::npos) return false;
  }
  return true;
}

// Angle in degrees between a - b and dir, from -180 to 180. The size comes from the dot product
// and the sign from the side on which the cross product points relative to up. With y up, a - b =
// (0,0,1) and dir = (1,0,0) give s = 1 and so -90.
float UT_Helper::GetAngle(pf::Vec3 a, pf::Vec3 b, pf::Vec3 dir) {
  const pf::Vec3 v = a - b;
  const double n = std::sqrt(static_cast<double>(v.sqrMagnitude()) * dir.sqrMagnitude());
  float angle = 0.0f;
  // A zero or tiny vector has no usable direction; the angle stays 0 and the division is skipped.
  if (n >= 1e-15) {
    double q = pf::Vec3::Dot(v, dir) / n;
    // Rounding can push the quotient slightly past 1, for which acos returns NaN.
    q = q < -1.0 ? -1.0 : (q > 1.0 ? 1.0 : q);
    angle = static_cast<float>(std::acos(q)) * 57.29578f;
  }
  const float s = pf::Vec3::Dot(pf::Vec3::Cross(v, dir), pf::Vec3::up());
  return s < 0.0f ? angle : -angle;
}

int UT_Helper::GetTroopIndex(int64_t lTroopGUID) {
  const uint64_t id = static_cast<uint64_t>(lTroopGUID);
  // The top 16 bits must equal 19, and the low 8 bits are then the index, 0 to 255. For example,
  // (19 << 48) + 5 gives 5. The bits between are ignored.
  return (id >> 48) == 19 ? static_cast<int>(id & 0xFF) : -1;
}

namespace {

UT_Helper::Hooks& HookSlot() {
  // Built on first use, so static initialisers in other translation units can reach it in any
  // order.
  static UT_Helper::Hooks hooks;
  return hooks;
}

// The lambda reads the slot when it runs, so the entries reflect the hooks installed at that
// moment.
[[maybe_unused]] const bool kHooksListed = pf::HookTables::Add("UT_Helper", [] {
  const UT_Helper::Hooks& h = HookSlot();
  return std::vector<pf::HookTables::Entry>{
      {"GetGameLanguageConfig", static_cast<bool>(h.GetGameLanguageConfig)},
      {"GetGameLanguageConfigID", static_cast<bool>(h.GetGameLanguageConfigID)},
  };
});

UT_Helper::TeardownHooks& TeardownSlot() {
  static UT_Helper::TeardownHooks hooks;
  return hooks;
}

[[maybe_unused]] const bool kTeardownListed = pf::HookTables::Add("UT_Helper.Teardown", [] {
  return std::vector<pf::HookTables::Entry>{{"BackToLogin", static_cast<bool>(TeardownSlot().BackToLogin)}};
});

bool g_backToLoginRunning = false;

}  // namespace

void UT_Helper::SetTeardown(TeardownHooks hooks) { TeardownSlot() = std::move(hooks); }

const UT_Helper::TeardownHooks& UT_Helper::GetTeardown() { return TeardownSlot(); }

void UT_Helper::BackToLogin() {
  // A teardown step that calls BackToLogin again returns here instead of starting a second, nested
  // teardown.
  if (g_backToLoginRunning || !TeardownSlot().BackToLogin) return;
  g_backToLoginRunning = true;
  // A copy: a step may replace the hook table.
  const std::function<void()> teardown = TeardownSlot().BackToLogin;
  teardown();
  g_backToLoginRunning = false;
}

// Replaces the whole table: a member left empty in hooks clears the one set before.
void UT_Helper::Set(Hooks hooks) { HookSlot() = std::move(hooks); }

const UT_Helper::Hooks& UT_Helper::Get() { return HookSlot(); }

const GameLanguageConfig* UT_Helper::GetGameLanguageConfig() {
  return HookSlot().GetGameLanguageConfig ? HookSlot().GetGameLanguageConfig() : nullptr;
}

int32_t UT_Helper::GetGameLanguageConfigID() {
  const std::optional<int32_t> id =
      HookSlot().GetGameLanguageConfigID ? HookSlot().GetGameLanguageConfigID() : std::nullopt;
  // A missing hook and a hook that returns no value both end as 2.
  return id.value_or(2);
}

std::string UT_Helper::Format(std::string_view pattern, std::string_view value) {
  std::string out(pattern);
  // The search resumes behind the inserted text, so a value that itself contains "{0}" is not
  // expanded again and the loop ends. "a{0}b{0}" with "xy" is replaced at 1, searched on from 3,
  // and becomes "axybxy".
  for (size_t at = out.find("{0}"); at != std::string::npos; at = out.find("{0}", at + value.size())) {
    out.replace(at, 3, value);
  }
  return out;
}

}  // namespace hm
