#include "foundation/bytes/ErlArray.h"

#include "foundation/bytes/ByteBuffer.h"
#include "foundation/bytes/ByteUtil.h"
#include "foundation/bytes/ErlAtom.h"
#include "foundation/bytes/ErlInt.h"
#include "foundation/bytes/ErlList.h"
#include "foundation/bytes/ErlNullList.h"
#include "foundation/bytes/ErlString.h"

namespace hm {
namespace {

std::string JoinValues(const std::vector<std::unique_ptr<ErlType>>& items) {
  std::string out;
  bool first = true;
  for (const auto& e : items) {
    if (!e) continue;
    if (!first) out.push_back(',');
    first = false;
    out += e->GetValueString();
  }
  return out;
}

}  // namespace

ErlArray::ErlArray(int length) : _value(static_cast<size_t>(std::max(length, 0))) {}

bool ErlArray::BytesRead(ByteBuffer& data) { return BytesRead(data, 0); }

bool ErlArray::BytesRead(ByteBuffer& data, int depth) {
  return ReadChecked(data, [&] {
    const int64_t n = _tag == TAG1 ? data.ReadUnsignedInt() : data.ReadUnsignedByte();
    // Every element takes at least one byte: a larger count is refused before allocating.
    if (n > data.bytesAvailable()) return FailRead(data, "ErlArray BytesRead, arity past the end");
    _value.clear();
    for (int64_t i = 0; i < n; ++i) {
      auto e = ByteUtil::AnalyseStructure(data, depth + 1);
      if (!e) {
        // Nothing was taken, so every later element reads the same byte and is missing too.
        _value.resize(static_cast<size_t>(n));
        break;
      }
      _value.push_back(std::move(e));
    }
    return true;
  });
}

bool ErlArray::BytesWrite(ByteBuffer& data) const {
  if (_value.empty()) {
    data.WriteByte(ErlNullList::TAG);
    return true;
  }
  const int start = data.GetTop();
  if (_value.size() < 256) {
    data.WriteByte(TAG0);
    data.WriteByte(static_cast<int>(_value.size()));
  } else {
    data.WriteByte(TAG1);
    data.WriteInt(static_cast<uint32_t>(_value.size()));
  }
  for (const auto& e : _value) {
    if (!e) {
      data.WriteByte(ErlNullList::TAG);
    } else if (!e->BytesWrite(data)) {
      data.SetTop(start);
      return false;
    }
  }
  return true;
}

std::string ErlArray::GetValueString() const { return "{" + JoinValues(_value) + "}"; }

std::string ErlArray::TupleText() const {
  if (_value.size() == 3) {
    const auto* atom = dynamic_cast<const ErlAtom*>(_value[0].get());
    const auto* num = dynamic_cast<const ErlInt*>(_value[1].get());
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
