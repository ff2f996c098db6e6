/*
 * Converts one JSON value into one field, strictly by JSON type. The narrow reads go through the
 * wide ones: int32_t through int64_t, float through double and the optional through int32_t, each
 * adding its own range or null check. A failure returns false with a reason in err and leaves out
 * as it was.
 */
#include "foundation/config/ConfigRowReader.h"

namespace hm {

bool ConfigRowReader::Read(const ConfigJson& j, int64_t& out, std::string& err) {
  // Tested first because is_number_integer is also true for unsigned numbers.
  if (j.is_number_unsigned()) {
    auto u = j.get<uint64_t>();
    // Keeps 9223372036854775808 from wrapping to a negative number.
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
  err = std::string("expected an integer, got ") + j.type_name();
  return false;
}

bool ConfigRowReader::Read(const ConfigJson& j, int32_t& out, std::string& err) {
  int64_t v = 0;
  if (!Read(j, v, err)) return false;
  // 2147483647 passes, while 2147483648 fails instead of being cut to a negative value.
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
    err = "integer " + std::to_string(v) + " does not fit 32 bits";
    return false;
  }
  out = static_cast<int32_t>(v);
  return true;
}

bool ConfigRowReader::Read(const ConfigJson& j, double& out, std::string& err) {
  if (!j.is_number()) {
    err = std::string("expected a number, got ") + j.type_name();
    return false;
  }
  out = j.get<double>();
  return true;
}

bool ConfigRowReader::Read(const ConfigJson& j, float& out, std::string& err) {
  double d = 0;
  if (!Read(j, d, err)) return false;
  // Converting a double outside float's range is undefined, so this check must precede the cast.
  if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    err = "number does not fit a float";
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

bool ConfigRowReader::Read(const ConfigJson& j, std::string& out, std::string& err) {
  if (j.is_null()) {
    out.clear();
    return true;
  }
  if (!j.is_string()) {
    err = std::string("expected a text, got ") + j.type_name();
    return false;
  }
  out = j.get<std::string>();
  return true;
}

bool ConfigRowReader::Read(const ConfigJson& j, std::optional<int32_t>& out, std::string& err) {
  if (j.is_null()) {
    out.reset();
    return true;
  }
  int32_t v = 0;
  if (!Read(j, v, err)) return false;
  out = v;
  return true;
}

bool ConfigRowReader::Read(const ConfigJson& j, ConfigJson& out, std::string&) {
  out = j;
  return true;
}

}  // namespace hm
