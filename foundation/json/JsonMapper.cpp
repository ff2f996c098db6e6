#include "foundation/json/JsonMapper.h"

#include <cmath>
#include <limits>

#include "foundation/json/JsonText.h"

namespace hm {

bool JsonMapper::Fail(std::string& err, const char* expected, const Json& got) {
  err = std::string("expected ") + expected + ", got " + got.type_name();
  return false;
}

bool JsonMapper::Read(const Json& j, int64_t& out, std::string& err) {
  if (j.is_number_unsigned()) {
    const auto u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
      err = "integer out of range";
      return false;
    }
    out = static_cast<int64_t>(u);
    return true;
  }
  if (j.is_number_integer()) {
    out = j.get<int64_t>();
    return true;
  }
  return Fail(err, "an integer", j);
}

bool JsonMapper::Read(const Json& j, int32_t& out, std::string& err) {
  int64_t v = 0;
  if (!Read(j, v, err)) return false;
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
    err = "integer " + std::to_string(v) + " does not fit 32 bits";
    return false;
  }
  out = static_cast<int32_t>(v);
  return true;
}

bool JsonMapper::Read(const Json& j, double& out, std::string& err) {
  if (!j.is_number()) return Fail(err, "a number", j);
  out = j.get<double>();
  return true;
}

bool JsonMapper::Read(const Json& j, float& out, std::string& err) {
  double d = 0;
  if (!Read(j, d, err)) return false;
  if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    err = "number does not fit a float";
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

bool JsonMapper::Read(const Json& j, bool& out, std::string& err) {
  if (!j.is_boolean()) return Fail(err, "a boolean", j);
  out = j.get<bool>();
  return true;
}

bool JsonMapper::Read(const Json& j, std::string& out, std::string& err) {
  if (j.is_null()) {
    out.clear();
    return true;
  }
  if (!j.is_string()) return Fail(err, "a text", j);
  out = j.get<std::string>();
  return true;
}

bool JsonMapper::Read(const Json& j, Json& out, std::string&) {
  out = j;
  return true;
}

std::optional<std::vector<int32_t>> JsonMapper::Position(const Json& j) {
  if (!j.is_array() || j.size() < 2) return std::nullopt;
  const auto column = JsonText::IntFromText(j[0]);
  const auto row = JsonText::IntFromText(j[1]);
  if (!column || !row) return std::nullopt;
  return std::vector<int32_t>{*column, *row};
}

bool JsonMapper::ReadPosition(const Json& j, std::optional<std::vector<int32_t>>& out, std::string& err) {
  auto pos = Position(j);
  if (!pos) {
    err = "expected [column, row]";
    return false;
  }
  out = std::move(pos);
  return true;
}

const JsonMapper::Hook* JsonMapper::FindHook(const MergeRules& rules, std::string_view key) {
  for (const auto& [name, hook] : rules.hooks)
    if (name == key) return &hook;
  return nullptr;
}

}  // namespace hm
