#include "foundation/bytes/ErlType.h"

#include "foundation/bytes/ByteBuffer.h"

namespace hm {

bool ErlType::BytesRead(ByteBuffer& data) {
  const int start = data.GetPosition();
  const int errors = data.ErrorCount();
  _tag = data.ReadByte();
  if (data.ErrorCount() != errors || !IsTag(_tag)) {
    data.SetPosition(start);
    return false;
  }
  return true;
}

bool ErlType::BytesWrite(ByteBuffer& /*data*/) const { return true; }

std::string ErlType::GetString(std::optional<std::string_view> /*key*/) const { return ""; }

std::string ErlType::GetValueString() const { return ""; }

bool ErlType::FinishRead(ByteBuffer& data, int start, int errors, bool ok) {
  if (ok && data.ErrorCount() == errors) return true;
  data.SetPosition(start);
  return false;
}

int ErlType::PositionOf(const ByteBuffer& data) { return data.GetPosition(); }

int ErlType::ErrorsOf(const ByteBuffer& data) { return data.ErrorCount(); }

bool ErlType::FailRead(ByteBuffer& data, std::string text) {
  data.Fail(std::move(text));
  return false;
}

std::string ErlType::Quote(std::string_view text) {
  std::string out = "\"";
  out.append(text);
  out.push_back('"');
  return out;
}

}  // namespace hm
