#pragma once
// The one encoder for values written into Lua source text. Every native caller that builds a
// snippet formats its values through these, never by pasting raw text:
//   String   a double-quoted literal; quote, backslash and every control byte (and DEL) escaped
//   Integer  decimal (the minimum 64-bit value as an expression that stays an integer)
//   Number   C-locale shortest round-trip form, always read back as a float; NaN and the
//            infinities are refused: "nil" and a log line
//   Boolean  true / false
// Prefer passing values as call arguments (LuaFunction::Invoke) where the caller can.
#include <cstdint>
#include <string>
#include <string_view>

namespace pf {

class LuaLiteral {
 public:
  static std::string String(std::string_view s);
  static std::string Integer(int64_t v);
  static std::string Number(double v);
  static std::string Boolean(bool v) { return v ? "true" : "false"; }
};

}  // namespace pf
