/*
 * Declares the empty-list term, whose TAG the other term code also writes as a list's tail, for an
 * empty tuple and for missing elements.
 */
#pragma once
// The empty list: tag 106 and nothing else.
#include "foundation/bytes/ErlType.h"

namespace hm {

class ErlNullList : public ErlType {
 public:
  static constexpr int TAG = 106;

  bool IsTag(int tag) const override { return tag == TAG; }
  bool BytesRead(ByteBuffer& data) override;
  bool BytesWrite(ByteBuffer& data) const override;
  std::string GetString(std::optional<std::string_view> key) const override;
  std::string GetValueString() const override { return "[]"; }
};

}  // namespace hm
