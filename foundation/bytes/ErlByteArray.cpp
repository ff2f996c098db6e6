/*
 * Holds a binary as an optional ByteBuffer and moves it in and out of the codec's stream. The
 * structured and prefixed readers differ only in where the count comes from; both end in
 * TakeBytes, which checks it and copies the bytes.
 */
#include "foundation/bytes/ErlByteArray.h"

namespace hm {

ByteBuffer* ErlByteArray::Value() {
  if (!_value) return nullptr;
  _value->SetPosition(0);
  return &*_value;
}

std::optional<std::vector<uint8_t>> ErlByteArray::ToArray() const {
  if (!_value) return std::nullopt;
  return _value->ToArray();
}

bool ErlByteArray::TakeBytes(ByteBuffer& data, int64_t n) {
  if (n < 0 || n > data.bytesAvailable()) {
    return FailRead(data, "ErlByteArray BytesRead, count past the end");
  }
  // Filled locally and then moved in, so a refused count leaves the earlier value in place.
  ByteBuffer buffer(ByteBuffer::CAPACITY);
  data.ReadBytes(buffer, 0, static_cast<int>(n));
  _value = std::move(buffer);
  return true;
}

bool ErlByteArray::BytesRead(ByteBuffer& data) {
  return ReadChecked(data, [&] { return TakeBytes(data, data.ReadUnsignedInt()); });
}

bool ErlByteArray::SimpleBytesRead(ByteBuffer& data) {
  return ReadChecked(data, [&] {
    if (data.GetPosition() < 3) {
      return FailRead(data, "ErlByteArray BytesRead, no length before the tag");
    }
    // Steps back over the tag and the 16-bit length. For 00 04 6D and three bytes, len is 4 and
    // three bytes are taken; a length of 0 gives -1, which TakeBytes refuses.
    data.AddPosition(-3);
    const int len = data.ReadUnsignedShort();
    data.ReadByte();
    return TakeBytes(data, len - 1);
  });
}

bool ErlByteArray::BytesWrite(ByteBuffer& data) const {
  const int n = _value ? _value->Length() : 0;
  if (n <= 0) {
    data.WriteByte(106);
    return true;
  }
  // The length also counts the tag: 1 + 65534 just fits 16 bits.
  if (n > 0xFFFE) return false;
  data.WriteShort(1 + n);
  data.WriteByte(TAG);
  data.WriteBytes(*_value, 0, n);
  return true;
}

std::string ErlByteArray::GetValueString() const {
  if (!_value) return "";
  const int n = std::max(_value->Length(), 0);
  std::string out = "[len=" + std::to_string(n) + ",";
  for (int i = 0; i < n; ++i) {
    if (i > 0) out.push_back(',');
    out += std::to_string(_value->GetArray()[_value->GetPosition() + i]);
  }
  out.push_back(']');
  return out;
}

std::string ErlByteArray::GetString(std::optional<std::string_view> key) const {
  if (key) return Quote(*key) + ":" + GetValueString();
  return Quote("empty") + ":" + (_value ? _value->ToString() : std::string());
}

}  // namespace hm
