/*
 * Converts JSON values to C++ types in two ways. The Read overloads are strict about the JSON
 * type, return false and explain the failure in err. The FromText helpers are lenient, accept
 * numbers written as text and return nullopt on failure; Position builds on them.
 */
#include "link/player/PlayerJson.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

#include "foundation/config/ConfigRowReader.h"

namespace hm {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

// Returns false so that a reader can set the message and leave in a single return statement.
bool PlayerJson::Fail(std::string& err, const char* expected, const Json& got) {
  err = std::string("expected ") + expected + ", got " + got.type_name();
  return false;
}

// Reads 64 bits first so that a value too large for int32 is refused, not cut short; out is then
// left unchanged.
bool PlayerJson::Read(const Json& j, int32_t& out, std::string& err) {
  int64_t wide = 0;
  if (!Read(j, wide, err)) return false;
  if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()) {
    err = "integer out of range";
    return false;
  }
  out = static_cast<int32_t>(wide);
  return true;
}

bool PlayerJson::Read(const Json& j, int64_t& out, std::string& err) {
  return ConfigRowReader::Read(j, out, err);
}

bool PlayerJson::Read(const Json& j, float& out, std::string& err) {
  if (!j.is_number()) return Fail(err, "a number", j);
  const double d = j.get<double>();
  if (!std::isfinite(d)) {
    err = "number out of range";
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

bool PlayerJson::Read(const Json& j, bool& out, std::string& err) {
  if (!j.is_boolean()) return Fail(err, "a boolean", j);
  out = j.get<bool>();
  return true;
}

bool PlayerJson::Read(const Json& j, std::string& out, std::string& err) {
  return ConfigRowReader::Read(j, out, err);
}

bool PlayerJson::Read(const Json& j, Json& out, std::string&) {
  out = j;
  return true;
}

std::string PlayerJson::Text(const Json& j) {
  if (j.is_string()) return j.get<std::string>();
  return j.dump();
}

std::optional<int64_t> PlayerJson::LongFromString(std::string_view text) {
  text = Trim(text);
  // from_chars accepts neither a leading plus nor surrounding blanks, so both are removed
  // beforehand.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing characters: "12abc" stops at the a and gives nullopt, as does a
  // number too large for 64 bits.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<int64_t> PlayerJson::LongFromText(const Json& j) {
  // Unsigned numbers take the text route below, where a value above the int64 maximum is refused
  // instead of wrapping. Fractions fail there too, since 3.0 is written with its decimal point.
  if (j.is_number_integer() && !j.is_number_unsigned()) return j.get<int64_t>();
  if (!j.is_string() && !j.is_number()) return std::nullopt;
  return LongFromString(Text(j));
}

std::optional<int32_t> PlayerJson::IntFromText(const Json& j) {
  const auto wide = LongFromText(j);
  if (!wide || *wide < std::numeric_limits<int32_t>::min() ||
      *wide > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(*wide);
}

// Case and outer blanks do not matter, so " TRUE " is true, but the numbers 0 and 1 are refused.
std::optional<bool> PlayerJson::BoolFromText(const Json& j) {
  if (j.is_boolean()) return j.get<bool>();
  if (!j.is_string()) return std::nullopt;
  std::string s(Trim(j.get<std::string>()));
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (s == "true") return true;
  if (s == "false") return false;
  return std::nullopt;
}

// Elements after the second are ignored and text coordinates are accepted: ["12", 7, 9] gives 12
// and 7.
std::optional<std::vector<int>> PlayerJson::Position(const Json& j) {
  if (!j.is_array() || j.size() < 2) return std::nullopt;
  const auto column = IntFromText(j[0]);
  const auto row = IntFromText(j[1]);
  if (!column || !row) return std::nullopt;
  return std::vector<int>{*column, *row};
}

std::string PlayerJson::CellKey(int column, int row) {
  return "[" + std::to_string(column) + "," + std::to_string(row) + "]";
}

// An empty array passes, because no element contradicts it.
bool PlayerJsonScalars::AllNumbers(const Json& j) {
  for (const auto& e : j)
    if (!e.is_number()) return false;
  return true;
}

}  // namespace hm
