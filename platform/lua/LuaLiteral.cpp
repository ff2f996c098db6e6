/*
 * Formats native values as Lua source, choosing escapes and number forms that Lua parses back to
 * the same value and type.
 */
#include "platform/lua/LuaLiteral.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"

namespace pf {

std::string LuaLiteral::String(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back('"');
  for (size_t i = 0; i < s.size(); ++i) {
    // Unsigned, so UTF-8 bytes from 0x80 up do not compare as negative and get escaped as control
    // bytes.
    auto c = static_cast<unsigned char>(s[i]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          // Three digits, so a following digit cannot join the escape.
          char buf[5];
          // Byte 1 followed by the character 2 becomes \0012; an unpadded \12 would read as a
          // newline.
          std::snprintf(buf, sizeof buf, "\\%03u", static_cast<unsigned>(c));
          out += buf;
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
  return out;
}

std::string LuaLiteral::Integer(int64_t v) {
  // "-9223372036854775808" would read as a float: the literal overflows before the minus.
  if (v == std::numeric_limits<int64_t>::min()) return "math.mininteger";
  return std::to_string(v);
}

std::string LuaLiteral::Number(double v) {
  if (!std::isfinite(v)) {
    Log::Error("[LuaLiteral] Refused a non-finite number in Lua source");
    return "nil";
  }
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  std::string out(buf, res.ptr);
  // to_chars writes 3.0 as 3, which Lua would read as an integer; 1e+30 already reads as a float.
  if (out.find_first_of(".eEn") == std::string::npos) out += ".0";
  return out;
}

}  // namespace pf
