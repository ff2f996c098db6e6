/*
 * Reads and writes the empty list; its tag is the whole term, so the base class's tag check
 * completes the read.
 */
#include "foundation/bytes/ErlNullList.h"

#include "foundation/bytes/ByteBuffer.h"

namespace hm {

bool ErlNullList::BytesRead(ByteBuffer& data) { return ErlType::BytesRead(data); }

bool ErlNullList::BytesWrite(ByteBuffer& data) const {
  data.WriteByte(TAG);
  return true;
}

std::string ErlNullList::GetString(std::optional<std::string_view> key) const {
  return std::string(key.value_or("")) + ":[]";
}

}  // namespace hm
