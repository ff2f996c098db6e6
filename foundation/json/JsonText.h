#pragma once
// Numbers and flags read from a JSON value or from its text, for payloads whose values may
// arrive as numbers or as texts of numbers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace hm {

class JsonText {
 public:
  using Json = nlohmann::ordered_json;

  // The text of a value: a string's content, otherwise its JSON text.
  static std::string Text(const Json& j);
  // Whole-text integers (surrounding white space and a leading '+' allowed); a JSON string is
  // read from its content and a number from its JSON text. Floats, signs alone and overflow
  // give no value.
  static std::optional<int32_t> IntFromText(const Json& j);
  static std::optional<int64_t> LongFromText(const Json& j);
  static std::optional<int64_t> LongFromString(std::string_view text);
  // "true"/"false" in any case (surrounding white space allowed), or a JSON boolean.
  static std::optional<bool> BoolFromText(const Json& j);
};

}  // namespace hm
