/*
 * Converts atom text between the UTF-8 held in memory and one Latin-1 byte per character in the
 * buffer.
 */
#include "foundation/bytes/ErlAtom.h"

#include "foundation/bytes/ByteBuffer.h"
#include "platform/core/Codec.h"

namespace hm {

bool ErlAtom::BytesRead(ByteBuffer& data) {
  return ReadChecked(data, [&] {
    _value.clear();
    const int n = data.ReadUnsignedShort();
    if (n > data.bytesAvailable()) return FailRead(data, "ErlAtom BytesRead, count past the end");
    _value = pf::Utf8Codec::FromLatin1({data.GetArray() + data.GetPosition(), static_cast<size_t>(n)});
    // The text was taken straight from the array, which does not move the read position.
    data.AddPosition(n);
    return true;
  });
}

bool ErlAtom::BytesWrite(ByteBuffer& data) const {
  const std::u16string chars = pf::Utf8Codec::ToUtf16(_value);
  if (chars.empty()) {
    data.WriteByte(106);
    return true;
  }
  // The count field has 16 bits; testing before the first write leaves the buffer untouched on
  // refusal.
  if (chars.size() > 0xFFFF) return false;
  data.WriteByte(TAG);
  data.WriteShort(static_cast<int>(chars.size()));
  for (char16_t c : chars) data.WriteByte(c & 0xFF);
  return true;
}

std::string ErlAtom::GetString(std::optional<std::string_view> key) const {
  return Quote(key.value_or("")) + ":" + Quote(_value);
}

}  // namespace hm
