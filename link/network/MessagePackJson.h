#pragma once
// MessagePack <-> JSON tree for the game frames.
//
// Decoding builds the tree straight from the bytes (no intermediate object):
// integers keep their full 64-bit range, binary becomes base64 text, map keys that
// are neither text nor binary become their JSON text, timestamps become ISO 8601
// UTC text with seven fractional digits, other extensions become [type, base64].
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace hm {

class MessagePackJson {
 public:
  // Nesting deeper than this is refused as malformed.
  static constexpr int kMaxDepth = 256;

  // Decodes the first MessagePack value of [data, data + size); trailing bytes are ignored.
  // On failure returns false, leaves `out` null and puts the reason in `error`.
  static bool Decode(const uint8_t* data, size_t size, nlohmann::ordered_json& out,
                     std::string& error);

  // Appends `value` as MessagePack: integers in their shortest form, floats as float 64,
  // arrays and objects element by element. Fails (false) only on nesting deeper than kMaxDepth.
  static bool Encode(const nlohmann::ordered_json& value, std::vector<uint8_t>& out);

  // Appends the array [name, args...] without touching `args`.
  static bool EncodeMessage(const std::string& name, const std::vector<nlohmann::ordered_json>& args,
                            std::vector<uint8_t>& out);
};

}  // namespace hm
