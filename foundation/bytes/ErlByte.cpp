/*
 * Reads and writes the one-byte integer; the inherited BytesRead reaches BytesReadValue here by
 * virtual call. The written length 2 covers tag and value.
 */
#include "foundation/bytes/ErlByte.h"

#include "foundation/bytes/ByteBuffer.h"

namespace hm {

bool ErlByte::BytesReadValue(ByteBuffer& data) {
  _value = data.ReadUnsignedByte();
  return true;
}

bool ErlByte::BytesWrite(ByteBuffer& data) const {
  data.WriteShort(2);
  data.WriteByte(TAG);
  data.WriteByte(_value);
  return true;
}

std::string ErlByte::GetString(std::optional<std::string_view> key) const {
  return Quote(key ? *key : "empty") + ":" + std::to_string(_value);
}

}  // namespace hm
