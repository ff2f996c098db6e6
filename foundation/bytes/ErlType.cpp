/*
 * Gives the term classes their shared steps: the tag check, the rewind after a failed read,
 * element loops and text joining. A read counts as good only if its own checks pass and the
 * buffer's error count has not moved. Containers recurse from ReadElements through
 * ByteUtil::AnalyseStructure back into their own BytesRead.
 */
#include "foundation/bytes/ErlType.h"

#include "foundation/bytes/ByteBuffer.h"
#include "foundation/bytes/ByteUtil.h"
#include "foundation/bytes/ErlNullList.h"

namespace hm {

bool ErlType::BytesRead(ByteBuffer& data) {
  const int start = data.GetPosition();
  // Compared after the read, because the returned byte alone does not show whether reading it
  // failed.
  const int errors = data.ErrorCount();
  _tag = data.ReadByte();
  if (data.ErrorCount() != errors || !IsTag(_tag)) {
    // The position returns to the tag, so another term class can try the same byte.
    data.SetPosition(start);
    return false;
  }
  return true;
}

bool ErlType::BytesWrite(ByteBuffer& /*data*/) const { return true; }

std::string ErlType::GetString(std::optional<std::string_view> /*key*/) const { return ""; }

std::string ErlType::GetValueString() const { return ""; }

// Even a read that reports ok is undone if the buffer counted an error on the way.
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

// Leaves exactly n entries in out, null from the first unreadable element on: with n = 4 and a
// failure at the third, two terms and two nulls.
void ErlType::ReadElements(ByteBuffer& data, int64_t n, int depth,
                           std::vector<std::unique_ptr<ErlType>>& out) {
  out.clear();
  for (int64_t i = 0; i < n; ++i) {
    auto e = ByteUtil::AnalyseStructure(data, depth + 1);
    if (!e) {
      // Nothing was taken, so every later element reads the same byte and is missing too.
      out.resize(static_cast<size_t>(n));
      return;
    }
    out.push_back(std::move(e));
  }
}

bool ErlType::WriteElements(ByteBuffer& data, const std::vector<std::unique_ptr<ErlType>>& items) {
  for (const auto& e : items) {
    if (!e) {
      // A missing element still takes a place, so the count the container wrote before stays true.
      data.WriteByte(ErlNullList::TAG);
    } else if (!e->BytesWrite(data)) {
      return false;
    }
  }
  return true;
}

std::string ErlType::JoinValues(const std::vector<std::unique_ptr<ErlType>>& items) {
  std::string out;
  bool first = true;
  for (const auto& e : items) {
    // Missing elements add no comma either: 1, null, 3 gives "1,3". Hence the flag instead of an
    // index test.
    if (!e) continue;
    if (!first) out.push_back(',');
    first = false;
    out += e->GetValueString();
  }
  return out;
}

}  // namespace hm
