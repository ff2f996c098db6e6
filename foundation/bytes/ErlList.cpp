/*
 * Reads, writes and prints the list term, which doubles as a text when its elements are integers.
 * BytesRead sets isString from the elements it got, and the printing methods use that flag to
 * choose between DecodedText and ElementList. Elements pass through the shared ReadElements and
 * WriteElements.
 */
#include "foundation/bytes/ErlList.h"

#include <algorithm>

#include "foundation/bytes/ByteBuffer.h"
#include "foundation/bytes/ByteUtil.h"
#include "foundation/bytes/ErlInt.h"
#include "foundation/bytes/ErlNullList.h"
#include "platform/core/Codec.h"

namespace hm {

bool ErlList::BytesRead(ByteBuffer& data) { return BytesRead(data, 0); }

bool ErlList::BytesRead(ByteBuffer& data, int depth) {
  return ReadChecked(data, [&] {
    const int64_t n = data.ReadUnsignedInt();
    // Each element takes at least one byte, plus the tail byte.
    if (n + 1 > data.bytesAvailable()) return FailRead(data, "ErlList BytesRead, count past the end");
    ReadElements(data, n, depth, _value);
    // ErlByte derives from ErlInt and counts as an integer too. A missing element casts to null
    // and clears the flag; an empty list sets it.
    isString = std::all_of(_value.begin(), _value.end(),
                           [](const auto& e) { return dynamic_cast<const ErlInt*>(e.get()) != nullptr; });
    // It must be consumed, or an enclosing container would take it for its next element.
    data.ReadByte();  // tail
    return true;
  });
}

bool ErlList::BytesWrite(ByteBuffer& data) const {
  const int start = data.GetTop();
  if (!_value.empty()) {
    data.WriteByte(TAG);
    data.WriteInt(static_cast<uint32_t>(_value.size()));
    if (!WriteElements(data, _value)) {
      data.SetTop(start);
      return false;
    }
  }
  // Closes a filled list; for an empty one this byte is the whole term, the same as ErlNullList
  // writes.
  data.WriteByte(ErlNullList::TAG);
  return true;
}

std::string ErlList::ElementList() const { return "[" + JoinValues(_value) + "]"; }

// Builds the text from one UTF-16 unit per value up to 65535, then converts it to UTF-8: 72 and
// 105 give "Hi", where ElementList gives [72,105].
std::string ErlList::DecodedText() const {
  std::u16string units;
  for (const auto& e : _value) {
    const auto* num = dynamic_cast<const ErlInt*>(e.get());
    if (!num) continue;
    const int32_t v = num->Value();
    if (v <= 127) {
      units.push_back(static_cast<char16_t>(static_cast<int16_t>(static_cast<int8_t>(v & 0xFF))));
    } else if (v <= 65535) {
      units.push_back(static_cast<char16_t>(v));
    } else {
      units.push_back(static_cast<char16_t>(v & 0xFFFF));
      units.push_back(static_cast<char16_t>((static_cast<uint32_t>(v) >> 16) & 0xFFFF));
    }
  }
  return pf::Utf8Codec::FromUtf16(units);
}

std::string ErlList::GetValueString() const { return isString ? DecodedText() : ElementList(); }

std::string ErlList::GetString(std::optional<std::string_view> key) const {
  if (_value.empty()) return "[]";
  if (isString) return Quote(key.value_or("")) + ":" + Quote(DecodedText());
  return Quote(key.value_or("")) + ":" + ElementList();
}

}  // namespace hm
