#pragma once
// Small big integer term: tag 110, a count byte n (at most 8), a sign byte (1 negative) and n
// magnitude bytes, least significant first. Written in the prefixed form with the version byte:
// 00 0C 83 6E 08 <sign> <8 bytes>.
#include <cstdint>

#include "foundation/bytes/ErlType.h"

namespace hm {

class ErlLong : public ErlType {
 public:
  static constexpr int TAG = 110;

  ErlLong() = default;
  explicit ErlLong(int64_t value) : _value(value) {}

  int64_t Value() const { return _value; }

  bool IsTag(int tag) const override { return tag == TAG; }
  bool BytesRead(ByteBuffer& data) override;
  bool BytesWrite(ByteBuffer& data) const override;
  std::string GetString(std::optional<std::string_view> key) const override;
  std::string GetValueString() const override { return std::to_string(_value); }

 private:
  int64_t _value = 0;
};

}  // namespace hm
