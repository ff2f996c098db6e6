#pragma once
// Small integer term: tag 97, one unsigned byte. Written in the prefixed form 00 02 61 <byte>.
#include "foundation/bytes/ErlInt.h"

namespace hm {

class ErlByte : public ErlInt {
 public:
  static constexpr int TAG = 97;

  explicit ErlByte(int32_t value = 0) : ErlInt(value & 0xFF) {}

  bool IsTag(int tag) const override { return tag == TAG; }
  bool BytesWrite(ByteBuffer& data) const override;
  std::string GetString(std::optional<std::string_view> key) const override;
  bool BytesReadValue(ByteBuffer& data) override;
};

}  // namespace hm
