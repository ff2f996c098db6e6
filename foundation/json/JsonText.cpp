/*
 * Reads integers and booleans from JSON values or their text, giving no value when the whole text
 * does not fit. IntFromText narrows what LongFromText finds, and LongFromText passes strings and
 * unsigned numbers on to LongFromString.
 */
#include "foundation/json/JsonText.h"

#include <cctype>
#include <charconv>
#include <limits>

namespace hm {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string JsonText::Text(const Json& j) {
  if (j.is_string()) return j.get<std::string>();
  return j.dump();
}

std::optional<int64_t> JsonText::LongFromString(std::string_view text) {
  text = Trim(text);
  // from_chars takes a minus sign but no plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing must reach the end: "12x" yields 12 but stops at the x.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<int64_t> JsonText::LongFromText(const Json& j) {
  // An unsigned value could wrap in get, so it goes through its text, where from_chars detects
  // overflow.
  if (j.is_number_integer() && !j.is_number_unsigned()) return j.get<int64_t>();
  if (!j.is_string() && !j.is_number()) return std::nullopt;
  return LongFromString(Text(j));
}

std::optional<int32_t> JsonText::IntFromText(const Json& j) {
  const auto wide = LongFromText(j);
  if (!wide || *wide < std::numeric_limits<int32_t>::min() || *wide > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(*wide);
}

std::optional<bool> JsonText::BoolFromText(const Json& j) {
  if (j.is_boolean()) return j.get<bool>();
  if (!j.is_string()) return std::nullopt;
  // Copies the characters while the temporary string that Trim views still exists.
  std::string s(Trim(j.get<std::string>()));
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (s == "true") return true;
  if (s == "false") return false;
  return std::nullopt;
}

}  // namespace hm
