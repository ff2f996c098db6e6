/*
 * Turns a parameter's loosely typed JSON value into numbers. Integer, IntegerText and Number
 * report a misfit as no value, while ParseInt gives 0, so its callers can't tell a misfit from a
 * real 0.
 */
#include "foundation/config/Parameter.h"

#include <charconv>
#include <cmath>

#include "foundation/json/JsonMapper.h"
#include "foundation/utility/UT_Helper.h"

namespace hm {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::optional<int32_t> Parameter::Integer(const ConfigJson& j) {
  int32_t v = 0;
  std::string err;
  if (!JsonMapper::Read(j, v, err)) return std::nullopt;
  return v;
}

std::optional<int32_t> Parameter::IntegerText(const ConfigJson& j) {
  if (!j.is_string()) return Integer(j);
  std::string_view s = Trim(j.get_ref<const std::string&>());
  // std::from_chars takes no leading plus sign, so it is dropped first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int32_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars stops at the first character it can't use: "2.5" yields 2 with ".5" left over, so
  // the end must be reached too.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<double> Parameter::Number(const ConfigJson& j) {
  if (j.is_number()) return j.get<double>();
  if (!j.is_string()) return std::nullopt;
  std::string_view s = Trim(j.get_ref<const std::string&>());
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars also reads "inf" and "nan"; the finite test turns those away.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) {
    return std::nullopt;
  }
  return v;
}

const ConfigJson& Parameter::Element(const ConfigJson& j, size_t index) {
  // Static because a reference to it is returned and must outlive the call.
  static const ConfigJson kNull;
  if (!j.is_array() || index >= j.size()) return kNull;
  return j[index];
}

int32_t Parameter::ParseInt(const ConfigJson& j) {
  if (j.is_string()) return UT_Helper::ParseInt(std::string_view(j.get_ref<const std::string&>()));
  if (j.is_number()) return UT_Helper::ParseInt(std::string_view(j.dump()));
  return UT_Helper::ParseInt(std::nullopt);
}

}  // namespace hm
