#pragma once
// Integer term: tag 98, signed 32-bit big-endian. Written in the prefixed form 00 05 62 <int>.
#include <cstdint>

#include "foundation/bytes/ErlType.h"

namespace hm {

class ErlInt : public ErlType {
 public:
  static constexpr int TAG = 98;

  explicit ErlInt(int32_t value = 0) : _value(value) {}

  int32_t Value() const { return _value; }

  bool IsTag(int tag) const override { return tag == TAG; }
  bool BytesRead(ByteBuffer& data) override;
  bool BytesWrite(ByteBuffer& data) const override;
  std::string GetString(std::optional<std::string_view> key) const override;
  std::string GetValueString() const override;
  virtual bool BytesReadValue(ByteBuffer& data);

 protected:
  int32_t _value = 0;
};

}  // namespace hm
