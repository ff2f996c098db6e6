/*
 * Keeps a byte string in two forms: the raw bytes last read in _byteArray and their text in
 * _value. SampleBytesRead handles the structured form as Latin-1, BytesRead the prefixed form as
 * UTF-8, and each fills both members. BytesWrite uses the text alone and writes the prefixed form,
 * while printing picks one of the two.
 */
#include "foundation/bytes/ErlString.h"

#include "platform/core/Codec.h"

namespace hm {

ErlString::ErlString(std::string value) : _value(std::move(value)), _byteArray(ByteBuffer::CAPACITY) {}

bool ErlString::SampleBytesRead(ByteBuffer& data) {
  return ReadChecked(data, [&] {
    const int n = data.ReadUnsignedShort();
    if (n > data.bytesAvailable()) return FailRead(data, "ErlString BytesRead, count past the end");
    // Bytes of an earlier read must go first, since ByteList prints everything up to the top.
    _byteArray.Clear();
    data.ReadBytes(_byteArray, 0, n);
    _value = pf::Utf8Codec::FromLatin1({_byteArray.GetArray(), static_cast<size_t>(n)});
    return true;
  });
}

bool ErlString::BytesRead(ByteBuffer& data) {
  return ReadChecked(data, [&] {
    if (data.GetPosition() < 3) return FailRead(data, "ErlString BytesRead, no length before the tag");
    // Back to the length before the tag: 00 03 6B 48 69 gives len 3, so n is 2 and the text "Hi".
    // A length of 0 makes n -1, which the check below refuses.
    data.AddPosition(-3);
    const int len = data.ReadUnsignedShort();
    data.ReadByte();
    const int n = len - 1;
    if (n < 0 || n > data.bytesAvailable()) {
      return FailRead(data, "ErlString BytesRead, length past the end");
    }
    _byteArray.Clear();
    data.ReadBytes(_byteArray, 0, n);
    _value = pf::Utf8Codec::Sanitize(std::span<const uint8_t>(_byteArray.GetArray(), static_cast<size_t>(n)));
    return true;
  });
}

bool ErlString::BytesWrite(ByteBuffer& data) const {
  if (_value.size() > 0xFFFE) return false;
  data.WriteShort(static_cast<int>(1 + _value.size()));
  data.WriteByte(TAG);
  data.writeUTFBytes(_value);
  return true;
}

// A leading zero byte marks content to be shown as numbers: bytes 0 and 5 print as [0,5]. The top
// is tested first so that an empty buffer is not indexed.
bool ErlString::StartsWithZero() const {
  return _byteArray.GetTop() > 0 && _byteArray.GetArray()[0] == 0;
}

std::string ErlString::ByteList() const {
  std::string out = "[";
  for (int i = 0; i < _byteArray.GetTop(); ++i) {
    if (i > 0) out.push_back(',');
    out += std::to_string(_byteArray.GetArray()[i]);
  }
  out.push_back(']');
  return out;
}

std::string ErlString::getASCII() {
  _cacheTxt = ByteList();
  return _cacheTxt;
}

std::string ErlString::getASCII(bool resetPosition) {
  // The printed list does not depend on this, as ByteList indexes from 0.
  if (resetPosition) _byteArray.SetPosition(0);
  return getASCII();
}

std::string ErlString::GetValueString() const { return StartsWithZero() ? ByteList() : _value; }

std::string ErlString::GetString(std::optional<std::string_view> key) const {
  const std::string k(key.value_or(""));
  if (StartsWithZero()) return k + ":" + ByteList();
  if (_value.empty()) return k + ": ";
  return k + ":" + _value + "\"";
}

}  // namespace hm
