#pragma once
// Binary term, tag 109. Structured: a 32-bit count and the bytes. Prefixed: 16-bit length L,
// 109, L - 1 bytes.
#include <optional>
#include <vector>

#include "foundation/bytes/ByteBuffer.h"
#include "foundation/bytes/ErlType.h"

namespace hm {

class ErlByteArray : public ErlType {
 public:
  static constexpr int TAG = 109;

  ErlByteArray() = default;
  explicit ErlByteArray(std::optional<ByteBuffer> buffer) : _value(std::move(buffer)) {}

  // The buffer with its read position set to 0; nullptr without one.
  ByteBuffer* Value();
  // The buffer's readable bytes, or nothing without a buffer.
  std::optional<std::vector<uint8_t>> ToArray() const;

  bool IsTag(int tag) const override { return tag == TAG; }
  bool BytesRead(ByteBuffer& data) override;
  // Prefixed form: the read position must be on the tag with the length just before it.
  bool SimpleBytesRead(ByteBuffer& data);
  // False (nothing written) for more than 65534 bytes.
  bool BytesWrite(ByteBuffer& data) const override;
  std::string GetString(std::optional<std::string_view> key) const override;
  std::string GetValueString() const override;

 private:
  bool TakeBytes(ByteBuffer& data, int64_t n);

  std::optional<ByteBuffer> _value;
};

}  // namespace hm
