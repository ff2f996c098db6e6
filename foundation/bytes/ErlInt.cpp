/*
 * Reads and writes the 32-bit integer; BytesRead leaves the value to the virtual BytesReadValue,
 * so ErlByte can change its width and keep the checks.
 */
#include "foundation/bytes/ErlInt.h"

#include "foundation/bytes/ByteBuffer.h"

namespace hm {

bool ErlInt::BytesRead(ByteBuffer& data) {
  return ReadChecked(data, [&] { return BytesReadValue(data); });
}

bool ErlInt::BytesReadValue(ByteBuffer& data) {
  _value = data.ReadInt();
  return true;
}

bool ErlInt::BytesWrite(ByteBuffer& data) const {
  // 5 is the tag plus four value bytes.
  data.WriteShort(5);
  data.WriteByte(TAG);
  data.WriteInt(_value);
  return true;
}

std::string ErlInt::GetString(std::optional<std::string_view> key) const {
  return std::string(key ? *key : "empty") + ":" + std::to_string(_value);
}

std::string ErlInt::GetValueString() const { return std::to_string(_value); }

}  // namespace hm
