#pragma once
// List term: tag 108, a 32-bit count, the elements and one tail byte. Written with the tail 106.
#include <memory>
#include <vector>

#include "foundation/bytes/ErlType.h"

namespace hm {

class ErlList : public ErlType {
 public:
  static constexpr int TAG = 108;

  ErlList() = default;
  explicit ErlList(std::vector<std::unique_ptr<ErlType>> array) : _value(std::move(array)) {}

  std::vector<std::unique_ptr<ErlType>>& Value() { return _value; }
  const std::vector<std::unique_ptr<ErlType>>& Value() const { return _value; }
  // "[" + the elements' value texts separated by "," + "]"; missing elements add nothing.
  std::string ElementList() const;

  bool IsTag(int tag) const override { return tag == TAG; }
  bool BytesRead(ByteBuffer& data) override;
  bool BytesRead(ByteBuffer& data, int depth);
  bool BytesWrite(ByteBuffer& data) const override;
  std::string GetString(std::optional<std::string_view> key) const override;
  std::string GetValueString() const override;

  // Every element is an integer term.
  bool isString = true;

 private:
  std::string DecodedText() const;

  std::vector<std::unique_ptr<ErlType>> _value;
};

}  // namespace hm
