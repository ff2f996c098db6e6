/*
 * Converts between bytes and numbers, variable-size lengths, UTF text and tagged terms, and keeps
 * no state of its own. The numeric span functions take an explicit offset, check the range before
 * they touch memory, and on failure log and return a neutral value. The term functions work on a
 * ByteBuffer instead: they peek at the tag byte at its read position, create the matching term
 * object and let it read itself from the buffer. AnalyseStructure is the widest entry, handing
 * over to AnalyseComplex or the scalar dispatch by tag. A nesting depth travels with array and
 * list terms and is checked before each of them is read.
 */
#include "foundation/bytes/ByteUtil.h"

#include <cmath>

#include "foundation/bytes/ByteBuffer.h"
#include "foundation/bytes/ErlArray.h"
#include "foundation/bytes/ErlAtom.h"
#include "foundation/bytes/ErlByte.h"
#include "foundation/bytes/ErlByteArray.h"
#include "foundation/bytes/ErlInt.h"
#include "foundation/bytes/ErlList.h"
#include "foundation/bytes/ErlLong.h"
#include "foundation/bytes/ErlNullList.h"
#include "foundation/bytes/ErlString.h"
#include "platform/core/Codec.h"
#include "platform/core/Log.h"

namespace hm {
namespace {

// The sum is taken in 64 bits, so a pos near the int maximum cannot wrap and pass. A negative n is
// not rejected here; callers with a variable length check its sign first.
bool InRange(size_t size, int pos, int n, const char* what) {
  if (pos >= 0 && static_cast<int64_t>(pos) + n <= static_cast<int64_t>(size)) return true;
  pf::Log::Error(pf::Cat("ByteUtil ", what, ", out of range:", pos));
  return false;
}

// Does no range check, so callers must have passed InRange with the same pos and n.
uint64_t GetBE(std::span<const uint8_t> b, int pos, int n) { return pf::BigEndian::Read(b.data() + pos, n); }

bool PutBE(uint64_t v, std::span<uint8_t> b, int pos, int n, const char* what) {
  if (!InRange(b.size(), pos, n, what)) return false;
  pf::BigEndian::Write(b.data() + pos, v, n);
  return true;
}

// Rounds half to even into the 32-bit range; false outside it or for NaN.
bool RoundToInt32(double d, int32_t& out) {
  // Ties go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  const double r = std::nearbyint(d);  // default rounding mode: halves to even
  // Written as a negated range test because every comparison with NaN is false, so NaN is refused
  // as well. The test must precede the cast, which is undefined for values outside int32_t.
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) return false;
  out = static_cast<int32_t>(r);
  return true;
}

}  // namespace

// The range check short-circuits the access. A failed read and a stored zero both give false; only
// the log tells them apart.
bool ByteUtil::ReadBoolean(std::span<const uint8_t> bytes, int pos) {
  return InRange(bytes.size(), pos, 1, "ReadBoolean") && bytes[pos] != 0;
}
int8_t ByteUtil::ReadByte(std::span<const uint8_t> bytes, int pos) {
  return InRange(bytes.size(), pos, 1, "ReadByte") ? static_cast<int8_t>(bytes[pos]) : 0;
}
uint8_t ByteUtil::ReadUnsignedByte(std::span<const uint8_t> bytes, int pos) {
  return InRange(bytes.size(), pos, 1, "ReadUnsignedByte") ? bytes[pos] : 0;
}
uint16_t ByteUtil::ReadUnsignedShort(std::span<const uint8_t> bytes, int pos) {
  return InRange(bytes.size(), pos, 2, "ReadUnsignedShort")
             ? static_cast<uint16_t>(GetBE(bytes, pos, 2))
             : 0;
}
int32_t ByteUtil::ReadInt(std::span<const uint8_t> bytes, int pos) {
  return InRange(bytes.size(), pos, 4, "ReadInt") ? static_cast<int32_t>(GetBE(bytes, pos, 4))
                                                 : 0;
}
int64_t ByteUtil::ReadLong(std::span<const uint8_t> bytes, int pos) {
  return InRange(bytes.size(), pos, 8, "ReadLong") ? static_cast<int64_t>(GetBE(bytes, pos, 8))
                                                  : 0;
}
// The four bytes are an integer converted by value, not a float bit pattern as in
// ByteBuffer::ReadFloat, so the two formats cannot be mixed. It pairs with WriteFloat: 2.5 is
// stored as 2 and read back as 2.0.
float ByteUtil::ReadFloat(std::span<const uint8_t> bytes, int pos) {
  return static_cast<float>(ReadInt(bytes, pos));
}
double ByteUtil::ReadDouble(std::span<const uint8_t> bytes, int pos) {
  return static_cast<double>(ReadLong(bytes, pos));
}

bool ByteUtil::WriteBoolean(bool value, std::span<uint8_t> bytes, int pos) {
  return PutBE(value ? 1 : 0, bytes, pos, 1, "WriteBoolean");
}
bool ByteUtil::WriteByte(int value, std::span<uint8_t> bytes, int pos) {
  return PutBE(static_cast<uint32_t>(value), bytes, pos, 1, "WriteByte");
}
bool ByteUtil::WriteShort(int value, std::span<uint8_t> bytes, int pos) {
  return PutBE(static_cast<uint32_t>(value), bytes, pos, 2, "WriteShort");
}
bool ByteUtil::WriteChar(char16_t value, std::span<uint8_t> bytes, int pos) {
  return PutBE(value, bytes, pos, 2, "WriteChar");
}
bool ByteUtil::WriteInt(int32_t value, std::span<uint8_t> bytes, int pos) {
  return PutBE(static_cast<uint32_t>(value), bytes, pos, 4, "WriteInt");
}
bool ByteUtil::WriteLong(int64_t value, std::span<uint8_t> bytes, int pos) {
  return PutBE(static_cast<uint64_t>(value), bytes, pos, 8, "WriteLong");
}

bool ByteUtil::WriteFloat(float f, std::span<uint8_t> bytes, int pos) {
  int32_t v = 0;
  if (!RoundToInt32(f, v)) {
    pf::Log::Error(pf::Cat("ByteUtil", " WriteFloat, value out of range:", f));
    return false;
  }
  return WriteInt(v, bytes, pos);
}

// Stores the rounded whole number in eight bytes, yet accepts only values whose rounded result
// fits 32 bits; 3e9 is refused and nothing is written.
bool ByteUtil::WriteDouble(double d, std::span<uint8_t> bytes, int pos) {
  int32_t v = 0;
  if (!RoundToInt32(d, v)) {
    pf::Log::Error(pf::Cat("ByteUtil", " WriteDouble, value out of range:", d));
    return false;
  }
  return WriteLong(v, bytes, pos);
}

// The first byte alone tells the size of a length code: its highest set bit selects 1, 2 or 4
// bytes. Values below 0x20 start no valid code.
int ByteUtil::GetByteLength(uint8_t b) {
  if (b >= 0x80) return 1;
  if (b >= 0x40) return 2;
  if (b >= 0x20) return 4;
  pf::Log::Error(pf::Cat("ByteUtil", " GetByteLength, invalid number:", static_cast<int>(b)));
  return -1;
}

// The marker bit is part of the number and is subtracted after reading. Byte 0x85 gives 5; bytes
// 0x41 0x2C give 0x412C - 0x4000 = 300. Returns -1 on failure, since 0 is a valid length.
int ByteUtil::ReadLength(std::span<const uint8_t> bytes, int pos) {
  if (!InRange(bytes.size(), pos, 1, "ReadLength")) return -1;
  const uint8_t b = bytes[pos];
  if (b >= 0x80) return b - 0x80;
  if (b >= 0x40) {
    return InRange(bytes.size(), pos, 2, "ReadLength")
               ? static_cast<int>(GetBE(bytes, pos, 2)) - 0x4000
               : -1;
  }
  if (b >= 0x20) {
    return InRange(bytes.size(), pos, 4, "ReadLength")
               ? static_cast<int>(GetBE(bytes, pos, 4) - 0x20000000u)
               : -1;
  }
  pf::Log::Error(pf::Cat("ByteUtil", " ReadLength, invalid number:", static_cast<int>(b)));
  return -1;
}

// Picks the shortest code and returns the bytes written, 0 on failure. Each limit keeps the sum
// inside its marker's range: 16383 + 0x4000 is 0x7FFF, whose first byte still reads as a two-byte
// code, while 16384 needs four bytes.
int ByteUtil::WriteLength(int len, std::span<uint8_t> bytes, int pos) {
  if (len >= 0 && len <= 127) {
    return PutBE(static_cast<uint32_t>(len + 0x80), bytes, pos, 1, "WriteLength") ? 1 : 0;
  }
  if (len >= 0 && len < 16384) {
    return PutBE(static_cast<uint32_t>(len + 0x4000), bytes, pos, 2, "WriteLength") ? 2 : 0;
  }
  if (len >= 0 && len < 0x20000000) {
    return PutBE(static_cast<uint32_t>(len + 0x20000000), bytes, pos, 4, "WriteLength") ? 4 : 0;
  }
  pf::Log::Error(pf::Cat("ByteUtil", " WriteLength, invalid len:", len));
  return 0;
}

int ByteUtil::WriteLength(ByteBuffer& data, int len) {
  if (len < 0 || len >= 0x20000000) {
    pf::Log::Error(pf::Cat("ByteUtil", " WriteLength, invalid len:", len));
    return 0;
  }
  // The size is measured from the movement of the write end, so a write that leaves it in place
  // yields 0.
  const int before = data.GetTop();
  data.WriteLength(len);
  return data.GetTop() - before;
}

int ByteUtil::WriteLength(ByteBuffer& data, int len, int /*pos*/) { return WriteLength(data, len); }

// Here len is an end index, not a count: index 2 and len 5 cover three characters. Returns -1 for
// a bad range or a total above the int maximum.
int ByteUtil::GetUTFLength(std::u16string_view str, int index, int len) {
  if (index < 0 || len < index || static_cast<size_t>(len) > str.size()) return -1;
  int64_t count = 0;
  for (int i = index; i < len; ++i) {
    const char16_t c = str[i];
    // Zero fails the first test and takes two bytes, so encoded text contains no zero byte. Each
    // surrogate is counted on its own as three bytes, making a pair six. WriteUTF must branch in
    // exactly this way, as its output space is sized from this count.
    count += (c >= 0x0001 && c <= 0x007F) ? 1 : (c <= 0x07FF ? 2 : 3);
  }
  return count > INT32_MAX ? -1 : static_cast<int>(count);
}

std::vector<uint8_t> ByteUtil::WriteUTF(std::u16string_view str) {
  return WriteUTF(str, 0, static_cast<int>(str.size()));
}

std::vector<uint8_t> ByteUtil::WriteUTF(std::u16string_view str, int index, int len) {
  const int count = GetUTFLength(str, index, len);
  // A bad range returns an empty vector, the same result as an empty range.
  if (count < 0) {
    pf::Log::Error(pf::Cat("ByteUtil", " WriteUTF, invalid range:", index, ",", len));
    return {};
  }
  std::vector<uint8_t> out(static_cast<size_t>(count));
  WriteUTF(str, index, len, out, 0);
  return out;
}

int ByteUtil::WriteUTF(std::u16string_view str, int index, int len, std::span<uint8_t> data,
                       int pos) {
  const int count = GetUTFLength(str, index, len);
  // The whole encoded size is checked up front, so the loop can write through a bare pointer, and
  // a failure leaves data untouched.
  if (count < 0 || !InRange(data.size(), pos, count, "WriteUTF")) return -1;
  uint8_t* p = data.data() + pos;
  for (int i = index; i < len; ++i) {
    const char16_t c = str[i];
    if (c >= 0x0001 && c <= 0x007F) {
      *p++ = static_cast<uint8_t>(c);
    } else if (c <= 0x07FF) {
      *p++ = static_cast<uint8_t>(0xC0 | ((c >> 6) & 0x1F));
      *p++ = static_cast<uint8_t>(0x80 | (c & 0x3F));
    } else {
      *p++ = static_cast<uint8_t>(0xE0 | (c >> 12));
      *p++ = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
      *p++ = static_cast<uint8_t>(0x80 | (c & 0x3F));
    }
  }
  return count;
}

std::optional<std::u16string> ByteUtil::ReadUTF(std::span<const uint8_t> bytes) {
  return ReadUTF(bytes, 0, static_cast<int>(bytes.size()));
}

std::optional<std::u16string> ByteUtil::ReadUTF(std::span<const uint8_t> bytes, int pos,
                                                int length) {
  if (length < 0 || !InRange(bytes.size(), pos, length, "ReadUTF")) return std::nullopt;
  // Every decoded unit consumes at least one byte, so length units are always enough; the surplus
  // is cut off afterwards.
  std::u16string out(static_cast<size_t>(length), u'\0');
  const int n = ReadUTF(bytes, pos, length, out);
  if (n < 0) return std::nullopt;
  out.resize(static_cast<size_t>(n));
  return out;
}

int ByteUtil::ReadUTF(std::span<const uint8_t> bytes, int pos, int length,
                      std::span<char16_t> array) {
  if (length < 0 || !InRange(bytes.size(), pos, length, "ReadUTF")) return -1;
  const uint8_t* p = bytes.data() + pos;
  // Offsets in the loop are relative to p, so the end is length and not pos + length.
  const int end = length;
  int i = 0;
  size_t count = 0;
  while (i < end) {
    const uint8_t b = p[i];
    char16_t c;
    if (b < 0x80) {
      c = b;
      i += 1;
    } else if ((b & 0xE0) == 0xC0) {
      // A sequence cut off by the end, or followed by a byte not of the form 10xxxxxx, fails the
      // whole read. Units decoded earlier stay in array.
      if (i + 1 >= end || (p[i + 1] & 0xC0) != 0x80) return -1;
      c = static_cast<char16_t>(((b & 0x1F) << 6) | (p[i + 1] & 0x3F));
      i += 2;
    } else if ((b & 0xF0) == 0xE0) {
      if (i + 2 >= end || (p[i + 1] & 0xC0) != 0x80 || (p[i + 2] & 0xC0) != 0x80) return -1;
      c = static_cast<char16_t>(((b & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
      i += 3;
    } else {
      // Reached by a stray continuation byte or a lead byte of 0xF0 and above; four-byte sequences
      // are not accepted.
      return -1;
    }
    if (count >= array.size()) return -1;
    array[count++] = c;
  }
  return static_cast<int>(count);
}

// --- term codec dispatch -------------------------------------------------------------------

namespace {

constexpr int kVersion = 131;

// The next byte without taking it; -1 at the write end.
int Peek(const ByteBuffer& data) {
  // The int result keeps -1 distinct from byte 255. No error is recorded in the buffer at the
  // write end.
  return data.bytesAvailable() > 0 ? data.GetArray()[data.GetPosition()] : -1;
}

template <typename T, typename Read>
std::unique_ptr<ErlType> Run(Read read) {
  auto term = std::make_unique<T>();
  // A term whose reader fails is destroyed here, so callers get a complete term or nullptr.
  if (!read(*term)) return nullptr;
  return term;
}

// A byte, int, string, byte array or long term; `sampleString` picks the string reader.
std::unique_ptr<ErlType> AnalyseScalar(ByteBuffer& data, bool sampleString) {
  // Peek does not advance, so the chosen reader starts on the tag byte itself. An unknown tag or
  // an empty buffer gives nullptr with the position unchanged and no error recorded.
  switch (Peek(data)) {
    case ErlByte::TAG:
      return Run<ErlByte>([&](ErlByte& t) { return t.BytesRead(data); });
    case ErlInt::TAG:
      return Run<ErlInt>([&](ErlInt& t) { return t.BytesRead(data); });
    case ErlString::TAG:
      return Run<ErlString>(
          [&](ErlString& t) { return sampleString ? t.SampleBytesRead(data) : t.BytesRead(data); });
    case ErlByteArray::TAG:
      return Run<ErlByteArray>([&](ErlByteArray& t) { return t.SimpleBytesRead(data); });
    case ErlLong::TAG:
      return Run<ErlLong>([&](ErlLong& t) { return t.BytesRead(data); });
    default:
      return nullptr;
  }
}

}  // namespace

std::unique_ptr<ErlType> ByteUtil::AnalyseStructure(ByteBuffer& data) {
  return AnalyseStructure(data, 0);
}

std::unique_ptr<ErlType> ByteUtil::AnalyseComplex(ByteBuffer& data) {
  return AnalyseComplex(data, 0);
}

std::unique_ptr<ErlType> ByteUtil::AnalyseStructure(ByteBuffer& data, int depth) {
  const int b = Peek(data);
  if (b == kVersion) {
    const int start = data.GetPosition();
    data.AddPosition(1);
    // After the prefix only the tags of AnalyseComplex are accepted, so a byte or int term that
    // would be read without the prefix gives nullptr here.
    auto term = AnalyseComplex(data, depth);
    // Puts the prefix byte back too, so a failed read can be retried from the same place.
    if (!term) data.SetPosition(start);
    return term;
  }
  switch (b) {
    case ErlAtom::TAG:
    case ErlArray::TAG0:
    case ErlArray::TAG1:
    case ErlNullList::TAG:
    case ErlList::TAG:
    // Byte arrays are routed here because AnalyseComplex reads them with BytesRead, while the
    // scalar dispatch uses SimpleBytesRead.
    case ErlByteArray::TAG:
      return AnalyseComplex(data, depth);
    default:
      return AnalyseUnSample(data);
  }
}

std::unique_ptr<ErlType> ByteUtil::AnalyseComplex(ByteBuffer& data, int depth) {
  const int b = Peek(data);
  // Only array and list tags are limited, so a scalar at the maximum depth is still read. The
  // refusal consumes nothing and is recorded in the buffer, where Failed() shows it.
  if ((b == ErlArray::TAG0 || b == ErlArray::TAG1 || b == ErlList::TAG) &&
      depth >= MAX_TERM_DEPTH) {
    data.Fail(pf::Cat("ByteUtil", " AnalyseComplex, nesting deeper than ", MAX_TERM_DEPTH));
    return nullptr;
  }
  switch (b) {
    case ErlAtom::TAG:
      return Run<ErlAtom>([&](ErlAtom& t) { return t.BytesRead(data); });
    case ErlArray::TAG0:
    case ErlArray::TAG1:
      return Run<ErlArray>([&](ErlArray& t) { return t.BytesRead(data, depth); });
    case ErlNullList::TAG:
      return Run<ErlNullList>([&](ErlNullList& t) { return t.BytesRead(data); });
    case ErlList::TAG:
      return Run<ErlList>([&](ErlList& t) { return t.BytesRead(data, depth); });
    case ErlByteArray::TAG:
      return Run<ErlByteArray>([&](ErlByteArray& t) { return t.BytesRead(data); });
    case ErlLong::TAG:
      return Run<ErlLong>([&](ErlLong& t) { return t.BytesRead(data); });
    case ErlString::TAG:
      return Run<ErlString>([&](ErlString& t) { return t.SampleBytesRead(data); });
    default:
      return nullptr;
  }
}

std::unique_ptr<ErlType> ByteUtil::AnalyseUnSample(ByteBuffer& data) {
  return AnalyseScalar(data, true);
}

// Differs from AnalyseUnSample only for strings, which are read with BytesRead instead of
// SampleBytesRead.
std::unique_ptr<ErlType> ByteUtil::AnalyseSimple(ByteBuffer& data) {
  return AnalyseScalar(data, false);
}

}  // namespace hm
