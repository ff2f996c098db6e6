/*
 * Checks the ByteUtil helpers that work on a byte vector at a given index instead of keeping a
 * cursor. Failure is told by the return value, which is 0, false, -1 or nullopt depending on the
 * call, and refused writes leave the array as it was. Size codes and modified UTF-8 are compared
 * with fixed bytes, which ties these helpers to the format that ByteBuffer uses.
 */
#include "foundation/bytes/ByteUtil.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "foundation/bytes/ByteBuffer.h"

namespace hm {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(ByteUtilTest, BigEndianReadsAtAnIndex) {
  const Bytes b{0xAA, 0xFF, 0xFE, 0x00, 0x00, 0x00, 0x05, 0x01};
  EXPECT_TRUE(ByteUtil::ReadBoolean(b, 0));
  EXPECT_FALSE(ByteUtil::ReadBoolean(b, 3));
  EXPECT_EQ(ByteUtil::ReadByte(b, 1), -1);
  EXPECT_EQ(ByteUtil::ReadUnsignedByte(b, 1), 255);
  EXPECT_EQ(ByteUtil::ReadUnsignedShort(b, 1), 65534);
  EXPECT_EQ(ByteUtil::ReadInt(b, 3), 5);
  EXPECT_EQ(ByteUtil::ReadLong(b, 0), static_cast<int64_t>(0xAAFFFE0000000501ull));
  // Numeric conversion, not a bit pattern.
  EXPECT_EQ(ByteUtil::ReadFloat(b, 3), 5.0f);
  // As a signed integer these bytes are -2, which is then converted. Taken as an IEEE 754 pattern
  // they would be a NaN.
  const Bytes minus{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE};
  EXPECT_EQ(ByteUtil::ReadDouble(minus, 0), -2.0);
  // Out of range gives 0 instead of reading past the array.
  EXPECT_EQ(ByteUtil::ReadInt(b, 5), 0);
  EXPECT_EQ(ByteUtil::ReadInt(b, -1), 0);
}

TEST(ByteUtilTest, WritesAtAnIndex) {
  Bytes b(8, 0);
  EXPECT_TRUE(ByteUtil::WriteShort(0x1234, b, 0));
  EXPECT_TRUE(ByteUtil::WriteChar(u'\xFFFE', b, 2));
  EXPECT_TRUE(ByteUtil::WriteInt(-2, b, 4));
  EXPECT_EQ(b, (Bytes{0x12, 0x34, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFE}));
  // Eight bytes from index 1 would need an array of nine. The check comes before the first store,
  // so b[1] keeps its value.
  EXPECT_FALSE(ByteUtil::WriteLong(1, b, 1));
  EXPECT_EQ(b[1], 0x34);
}

// The writers store a whole number, not the float's bits. Ties go to the even neighbour: 2.5 gives
// 2, where rounding half up would give 3.
TEST(ByteUtilTest, FloatWritesRoundHalvesToEven) {
  struct Case {
    double value;
    int32_t written;
  };
  for (const Case c : {Case{2.5, 2}, Case{3.5, 4}, Case{-2.5, -2}, Case{1.4999, 1},
                       Case{-2147483648.0, INT32_MIN}}) {
    Bytes f(4, 0);
    ASSERT_TRUE(ByteUtil::WriteFloat(static_cast<float>(c.value), f, 0)) << c.value;
    EXPECT_EQ(ByteUtil::ReadInt(f, 0), c.written) << c.value;
    Bytes d(8, 0);
    ASSERT_TRUE(ByteUtil::WriteDouble(c.value, d, 0)) << c.value;
    EXPECT_EQ(ByteUtil::ReadLong(d, 0), c.written) << c.value;
  }
  Bytes d(8, 0);
  // Tested as a double only, because a float cannot hold 2147483647 and would round it to
  // 2147483648, which is out of range.
  ASSERT_TRUE(ByteUtil::WriteDouble(2147483647.0, d, 0));
  EXPECT_EQ(ByteUtil::ReadLong(d, 0), INT32_MAX);
  Bytes out(8, 0x77);
  EXPECT_FALSE(ByteUtil::WriteFloat(3e9f, out, 0));
  // WriteDouble fills eight bytes but keeps to the 32-bit range, so one below INT32_MIN is
  // refused.
  EXPECT_FALSE(ByteUtil::WriteDouble(-2147483649.0, out, 0));
  EXPECT_FALSE(ByteUtil::WriteDouble(std::numeric_limits<double>::quiet_NaN(), out, 0));
  EXPECT_EQ(out, Bytes(8, 0x77));
}

TEST(ByteUtilTest, SizeCode) {
  struct Case {
    int n;
    Bytes bytes;
  };
  const Case cases[] = {{0, {0x80}},
                        {127, {0xFF}},
                        {128, {0x40, 0x80}},
                        {16383, {0x7F, 0xFF}},
                        {16384, {0x20, 0x00, 0x40, 0x00}}};
  for (const auto& c : cases) {
    Bytes b(6, 0);
    // Writing at index 1 shows that the index is respected. The result is the number of bytes
    // used, and 0 stands for a refusal.
    EXPECT_EQ(ByteUtil::WriteLength(c.n, b, 1), static_cast<int>(c.bytes.size()));
    EXPECT_EQ(Bytes(b.begin() + 1, b.begin() + 1 + c.bytes.size()), c.bytes);
    EXPECT_EQ(ByteUtil::GetByteLength(c.bytes[0]), static_cast<int>(c.bytes.size()));
    EXPECT_EQ(ByteUtil::ReadLength(b, 1), c.n);
    ByteBuffer buffer;
    EXPECT_EQ(ByteUtil::WriteLength(buffer, c.n, 99), static_cast<int>(c.bytes.size()));
    EXPECT_EQ(buffer.ToArray(), c.bytes);
  }
  Bytes b(4, 0);
  EXPECT_EQ(ByteUtil::WriteLength(-1, b, 0), 0);
  EXPECT_EQ(ByteUtil::WriteLength(0x20000000, b, 0), 0);
  EXPECT_EQ(ByteUtil::GetByteLength(0x1F), -1);
  EXPECT_EQ(ByteUtil::ReadLength(Bytes{0x1F}, 0), -1);
  EXPECT_EQ(ByteUtil::ReadLength(Bytes{0x20, 0x00}, 0), -1);  // cut short
  ByteBuffer none;
  EXPECT_EQ(ByteUtil::WriteLength(none, -5), 0);
  EXPECT_EQ(none.GetTop(), 0);
}

TEST(ByteUtilTest, ModifiedUtf8) {
  // The units sit on the edges of the encoded widths: 0x07FF is the last with two bytes and 0x0800
  // the first with three. Zero takes two, and a lone surrogate is encoded like any other unit.
  const std::u16string text{u'x', 0, 0x07FF, 0x0800, 0xD83D};
  EXPECT_EQ(ByteUtil::GetUTFLength(text, 0, 5), 1 + 2 + 2 + 3 + 3);
  EXPECT_EQ(ByteUtil::GetUTFLength(text, 1, 3), 4);
  EXPECT_EQ(ByteUtil::GetUTFLength(text, 3, 2), -1);
  const Bytes bytes = ByteUtil::WriteUTF(text);
  EXPECT_EQ(bytes, (Bytes{'x', 0xC0, 0x80, 0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xED, 0xA0, 0xBD}));
  EXPECT_EQ(ByteUtil::ReadUTF(bytes), text);
  // Here the numbers are a byte offset and a byte count: C0 80 DF BF, which is two units.
  EXPECT_EQ(ByteUtil::ReadUTF(bytes, 1, 4), (std::u16string{0, 0x07FF}));

  Bytes into(4, 0);
  EXPECT_EQ(ByteUtil::WriteUTF(u"ab", 0, 2, into, 2), 2);
  EXPECT_EQ(into, (Bytes{0, 0, 'a', 'b'}));
  // Three bytes do not fit in the two places left from index 2.
  EXPECT_EQ(ByteUtil::WriteUTF(u"abc", 0, 3, into, 2), -1);

  char16_t small[1];
  EXPECT_EQ(ByteUtil::ReadUTF(Bytes{'a', 'b'}, 0, 2, small), -1);
  EXPECT_EQ(ByteUtil::ReadUTF(Bytes{'a'}, 0, 1, small), 1);
  EXPECT_FALSE(ByteUtil::ReadUTF(Bytes{0xE0, 0xA0}).has_value());
  EXPECT_FALSE(ByteUtil::ReadUTF(Bytes{'a', 0xC0, 0x80}, 0, 2).has_value());  // runs past end
  EXPECT_FALSE(ByteUtil::ReadUTF(Bytes{'a'}, 0, 2).has_value());
}

}  // namespace
}  // namespace hm
