#pragma once
// Atom term: tag 100, an unsigned 16-bit count and one byte per character (Latin-1).
// An empty atom is written as the empty list (106).
#include <string>

#include "foundation/bytes/ErlType.h"

namespace hm {

class ErlAtom : public ErlType {
 public:
  static constexpr int TAG = 100;

  explicit ErlAtom(std::string value = {}) : _value(std::move(value)) {}

  const std::string& Value() const { return _value; }

  bool IsTag(int tag) const override { return tag == TAG; }
  bool BytesRead(ByteBuffer& data) override;
  // False (nothing written) for a text of more than 65535 characters.
  bool BytesWrite(ByteBuffer& data) const override;
  std::string GetString(std::optional<std::string_view> key) const override;
  std::string GetValueString() const override { return _value; }

 private:
  std::string _value;  // UTF-8
};

}  // namespace hm
