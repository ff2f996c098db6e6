/*
 * Reads, writes and prints the tuple term. BytesRead takes the arity in the width the tag selects
 * and passes the elements to ReadElements, which goes back through ByteUtil's dispatcher, so
 * nested containers recurse with a growing depth. BytesWrite mirrors this with WriteElements, and
 * both printing methods share JoinValues.
 */
#include "foundation/bytes/ErlArray.h"

#include "foundation/bytes/ByteBuffer.h"
#include "foundation/bytes/ByteUtil.h"
#include "foundation/bytes/ErlAtom.h"
#include "foundation/bytes/ErlInt.h"
#include "foundation/bytes/ErlList.h"
#include "foundation/bytes/ErlNullList.h"
#include "foundation/bytes/ErlString.h"

namespace hm {
ErlArray::ErlArray(int length) : _value(static_cast<size_t>(std::max(length, 0))) {}

bool ErlArray::BytesRead(ByteBuffer& data) { return BytesRead(data, 0); }

bool ErlArray::BytesRead(ByteBuffer& data, int depth) {
  return ReadChecked(data, [&] {
    // The tag has been consumed here, and _tag tells the width: 104 is followed by one byte, 105
    // by four.
    const int64_t n = _tag == TAG1 ? data.ReadUnsignedInt() : data.ReadUnsignedByte();
    // Every element takes at least one byte: a larger count is refused before allocating.
    if (n > data.bytesAvailable()) return FailRead(data, "ErlArray BytesRead, arity past the end");
    ReadElements(data, n, depth, _value);
    return true;
  });
}

bool ErlArray::BytesWrite(ByteBuffer& data) const {
  // An empty tuple goes out as the single byte 106, so it reads back as the empty list.
  if (_value.empty()) {
    data.WriteByte(ErlNullList::TAG);
    return true;
  }
  const int start = data.GetTop();
  // 255 elements still fit the one-byte arity (68 FF); 256 need the wide form (69 00 00 01 00).
  if (_value.size() < 256) {
    data.WriteByte(TAG0);
    data.WriteByte(static_cast<int>(_value.size()));
  } else {
    data.WriteByte(TAG1);
    data.WriteInt(static_cast<uint32_t>(_value.size()));
  }
  if (!WriteElements(data, _value)) {
    // The header and earlier elements are already in the buffer, so the top goes back to drop
    // them.
    data.SetTop(start);
    return false;
  }
  return true;
}

std::string ErlArray::GetValueString() const { return "{" + JoinValues(_value) + "}"; }

std::string ErlArray::TupleText() const {
  if (_value.size() == 3) {
    const auto* atom = dynamic_cast<const ErlAtom*>(_value[0].get());
    const auto* num = dynamic_cast<const ErlInt*>(_value[1].get());
    // A tuple of sid, 7 and the list 1, 2 gives [sid,7,[1,2]]: the list prints as numbers, where
    // JoinValues could print it as decoded text.
    if (atom && atom->Value() == "sid" && num) {
      std::string rest;
      bool known = true;
      if (dynamic_cast<const ErlNullList*>(_value[2].get())) {
        rest = "[]";
      } else if (const auto* list = dynamic_cast<const ErlList*>(_value[2].get())) {
        rest = list->ElementList();
      } else if (auto* str = dynamic_cast<ErlString*>(_value[2].get())) {
        rest = str->getASCII();
      } else {
        known = false;
      }
      if (known) return "[sid," + std::to_string(num->Value()) + "," + rest + "]";
    }
  }
  return "[" + JoinValues(_value) + "]";
}

std::string ErlArray::GetString(std::optional<std::string_view> key) const {
  return Quote(key.value_or("")) + ":" + TupleText();
}

}  // namespace hm
