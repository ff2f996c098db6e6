#pragma once
// Tuple term: tag 104 with a one-byte arity or 105 with a 32-bit arity, then the elements.
#include <memory>
#include <vector>

#include "foundation/bytes/ErlType.h"

namespace hm {

class ErlArray : public ErlType {
 public:
  static constexpr int TAG0 = 104;
  static constexpr int TAG1 = 105;

  ErlArray() = default;
  explicit ErlArray(std::vector<std::unique_ptr<ErlType>> array) : _value(std::move(array)) {}
  // That many empty slots.
  explicit ErlArray(int length);

  std::vector<std::unique_ptr<ErlType>>& Value() { return _value; }
  const std::vector<std::unique_ptr<ErlType>>& Value() const { return _value; }

  bool IsTag(int tag) const override { return tag == TAG0 || tag == TAG1; }
  bool BytesRead(ByteBuffer& data) override;
  // depth: nesting of the enclosing containers.
  bool BytesRead(ByteBuffer& data, int depth);
  bool BytesWrite(ByteBuffer& data) const override;
  std::string GetString(std::optional<std::string_view> key) const override;
  std::string GetValueString() const override;

 private:
  std::string TupleText() const;

  std::vector<std::unique_ptr<ErlType>> _value;
};

}  // namespace hm
