/*
 * Converts between a signed 64-bit value and the sign and magnitude form.
 */
#include "foundation/bytes/ErlLong.h"

#include "foundation/bytes/ByteBuffer.h"
#include "platform/core/Log.h"

namespace hm {

bool ErlLong::BytesRead(ByteBuffer& data) {
  return ReadChecked(data, [&] {
    const int n = data.ReadUnsignedByte();
    const int sign = data.ReadUnsignedByte();
    if (n > 8) return FailRead(data, pf::Cat("ErlLong BytesRead, out of range: ", n, " bytes"));
    uint64_t magnitude = 0;
    // The first byte is the lowest: 2C 01 gives 0x2C + 0x100 = 300.
    for (int i = 0; i < n; ++i) magnitude |= static_cast<uint64_t>(data.ReadUnsignedByte()) << (8 * i);
    _value = static_cast<int64_t>(sign == 1 ? 0 - magnitude : magnitude);
    return true;
  });
}

bool ErlLong::BytesWrite(ByteBuffer& data) const {
  // Negating as unsigned also works for the lowest 64-bit value, whose magnitude 2^63 has no
  // signed counterpart.
  const uint64_t magnitude =
      _value < 0 ? 0 - static_cast<uint64_t>(_value) : static_cast<uint64_t>(_value);
  // 12 counts version, tag, count and sign bytes plus eight magnitude bytes.
  data.WriteShort(12);
  data.WriteByte(131);
  data.WriteByte(TAG);
  data.WriteByte(8);
  data.WriteByte(_value < 0 ? 1 : 0);
  for (int i = 0; i < 8; ++i) data.WriteByte(static_cast<int>((magnitude >> (8 * i)) & 0xFF));
  return true;
}

std::string ErlLong::GetString(std::optional<std::string_view> key) const {
  return std::string(key ? *key : "empty") + ":" + std::to_string(_value);
}

}  // namespace hm
