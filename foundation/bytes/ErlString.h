#pragma once
// Byte-string term, tag 107. Structured: a 16-bit count and one byte per character.
// Prefixed: 16-bit length L, 107, L - 1 bytes of UTF-8.
#include <string>

#include "foundation/bytes/ByteBuffer.h"
#include "foundation/bytes/ErlType.h"

namespace hm {

class ErlString : public ErlType {
 public:
  static constexpr int TAG = 107;

  explicit ErlString(std::string _value = {});

  const std::string& Value() const { return _value; }
  // The bytes last read.
  const ByteBuffer& ByteArray() const { return _byteArray; }
  // "[" + the stored bytes in decimal separated by "," + "]".
  std::string getASCII();
  // Same; resetPosition also puts the stored bytes' read position back to 0.
  std::string getASCII(bool resetPosition);

  bool IsTag(int tag) const override { return tag == TAG; }
  // Prefixed form: the read position must be on the tag with the length just before it.
  bool BytesRead(ByteBuffer& data) override;
  bool SampleBytesRead(ByteBuffer& data);
  // False (nothing written) for a text of more than 65534 bytes.
  bool BytesWrite(ByteBuffer& data) const override;
  std::string GetString(std::optional<std::string_view> key) const override;
  std::string GetValueString() const override;

 private:
  bool StartsWithZero() const;
  std::string ByteList() const;

  std::string _value;  // UTF-8
  std::string _cacheTxt;
  ByteBuffer _byteArray;
};

}  // namespace hm
