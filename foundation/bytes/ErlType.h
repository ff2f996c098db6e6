#pragma once
// Base of the term classes. A term reads itself from and writes itself to a ByteBuffer and
// renders itself as a short text. Reads return false and leave the read position where it was
// when the tag does not match or the bytes are bad.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hm {

class ByteBuffer;

class ErlType {
 public:
  virtual ~ErlType() = default;

  virtual bool IsTag(int tag) const { return tag == _tag; }
  // Reads the tag into _tag and puts it back when IsTag is false; true when it matched.
  virtual bool BytesRead(ByteBuffer& data);
  virtual bool BytesWrite(ByteBuffer& data) const;
  virtual std::string GetString(std::optional<std::string_view> key) const;
  virtual std::string GetValueString() const;

  int _tag = 0;

 protected:
  // Runs body after the tag step; on a mismatch, a false body or a buffer error the read
  // position goes back to where it was.
  template <typename Body>
  bool ReadChecked(ByteBuffer& data, Body body);
  static bool FinishRead(ByteBuffer& data, int start, int errors, bool ok);
  static int PositionOf(const ByteBuffer& data);
  static int ErrorsOf(const ByteBuffer& data);
  // Records a read error on the buffer; always false.
  static bool FailRead(ByteBuffer& data, std::string text);
  // "\"" + text + "\"".
  static std::string Quote(std::string_view text);

  // Element runs of the compound terms. Reading stops at the first element that does not
  // decode, leaving the remaining slots of the n empty.
  static void ReadElements(ByteBuffer& data, int64_t n, int depth,
                           std::vector<std::unique_ptr<ErlType>>& out);
  // Each element, an empty slot as the nil tag; false at the first element that fails.
  static bool WriteElements(ByteBuffer& data, const std::vector<std::unique_ptr<ErlType>>& items);
  // The value texts of the filled slots, separated by ",".
  static std::string JoinValues(const std::vector<std::unique_ptr<ErlType>>& items);
};

template <typename Body>
bool ErlType::ReadChecked(ByteBuffer& data, Body body) {
  const int start = PositionOf(data);
  const int errors = ErrorsOf(data);
  if (!ErlType::BytesRead(data)) return false;
  return FinishRead(data, start, errors, body());
}

}  // namespace hm
