/*
 * Pins the byte format, the cursor rules and the error texts of ByteBuffer. Writes move the top
 * and reads move the position, so one buffer can serve for a whole round trip: a test writes,
 * compares the raw bytes, then reads from the start. Refusals are judged by the return value, the
 * recorded error and a cursor that has not moved. Capacities and messages are compared exactly, so
 * changing either in the class means changing it here.
 */
#include "foundation/bytes/ByteBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hm {
namespace {

using namespace std::string_literals;
using Bytes = std::vector<uint8_t>;

// Copies from index 0 up to the top, so bytes that were already read are included. ToArray gives
// only the unread ones.
Bytes Written(const ByteBuffer& b) { return Bytes(b.GetArray(), b.GetArray() + b.GetTop()); }

TEST(ByteBufferTest, SizeCodeBoundaries) {
  struct Case {
    int n;
    Bytes bytes;
  };
  // The leading bits of the first byte tell the width: 0x80 + n in one byte up to 127, 0x4000 + n
  // in two bytes up to 16383, and 0x20000000 + n in four bytes above that. So 128 becomes 0x4080
  // and 16384 becomes 0x20004000.
  const Case cases[] = {
      {0, {0x80}},
      {1, {0x81}},
      {127, {0xFF}},
      {128, {0x40, 0x80}},
      {16383, {0x7F, 0xFF}},
      {16384, {0x20, 0x00, 0x40, 0x00}},
      {0x1FFFFFFF, {0x3F, 0xFF, 0xFF, 0xFF}},
  };
  for (const auto& c : cases) {
    ByteBuffer b;
    ASSERT_TRUE(b.WriteLength(c.n)) << c.n;
    EXPECT_EQ(Written(b), c.bytes) << c.n;
    EXPECT_EQ(b.ReadLength(), c.n);
    EXPECT_EQ(b.bytesAvailable(), 0);
    EXPECT_FALSE(b.Failed());
  }
  // 0x20000000 is one past the largest length. Added to the four-byte marker it would give
  // 0x40000000, whose first byte reads as a two-byte code.
  for (int bad : {-1, 0x20000000}) {
    ByteBuffer b;
    EXPECT_FALSE(b.WriteLength(bad));
    EXPECT_EQ(b.GetTop(), 0);
    EXPECT_EQ(b.LastError(), "ByteBuffer WriteLength, invalid len:" + std::to_string(bad));
  }
}

// 0x1F, shown as 31 in the message, is the highest first byte that starts no size code, since the
// four-byte form begins at 0x20.
TEST(ByteBufferTest, ReadLengthRefusesLowFirstByteWithoutTakingIt) {
  Bytes data{0x1F, 0x00};
  ByteBuffer b(data.data(), 2);
  EXPECT_EQ(b.ReadLength(), -1);
  EXPECT_EQ(b.GetPosition(), 0);
  EXPECT_EQ(b.LastError(), "ByteBuffer ReadLength,invalid number:31");
  // A two-byte code cut short is refused too, position unchanged.
  Bytes cut{0x40};
  ByteBuffer c(cut.data(), 1);
  EXPECT_EQ(c.ReadLength(), -1);
  EXPECT_EQ(c.GetPosition(), 0);
}

// The buffer stores no type marks, so the reads have to come in the order of the writes. Zero
// bytes left at the end shows that the widths agree in total.
TEST(ByteBufferTest, BigEndianValuesRoundTrip) {
  ByteBuffer b;
  b.WriteBool(true);
  b.WriteByte(-2);
  b.WriteShort(-2);
  b.WriteChar(u'\xE9');
  b.WriteInt(int32_t{-123456789});
  // The top bit is set, so a signed read would turn this value negative.
  b.WriteInt(uint32_t{0xFEDCBA98u});
  b.WriteFloat(-1.5f);
  b.WriteLong(int64_t{-0x123456789ABCDEF});
  b.WriteDouble(std::numeric_limits<double>::infinity());
  b.WriteFloat(std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(b.ReadBool());
  EXPECT_EQ(b.ReadByte(), -2);
  EXPECT_EQ(b.ReadShort(), -2);
  EXPECT_EQ(b.ReadChar(), u'\xE9');
  EXPECT_EQ(b.ReadInt(), -123456789);
  EXPECT_EQ(b.ReadUnsignedInt(), 0xFEDCBA98u);
  EXPECT_EQ(b.ReadFloat(), -1.5f);
  EXPECT_EQ(b.ReadLong(), -0x123456789ABCDEF);
  EXPECT_EQ(b.ReadDouble(), std::numeric_limits<double>::infinity());
  // NaN is unequal to itself, so EXPECT_EQ would fail even after a correct round trip.
  EXPECT_TRUE(std::isnan(b.ReadFloat()));
  EXPECT_EQ(b.bytesAvailable(), 0);
  EXPECT_FALSE(b.Failed());
}

// Uses fixed bytes because a round trip would also pass if writer and reader shared the same wrong
// byte order. FF FE is -2 as signed and 65534 as unsigned, and 3F 80 00 00 is 1.0 in IEEE 754.
TEST(ByteBufferTest, KnownByteVectors) {
  Bytes fe{0xFF, 0xFE, 0xFF, 0xFE, 0x3F, 0x80, 0x00, 0x00};
  ByteBuffer b(fe.data(), static_cast<int>(fe.size()));
  EXPECT_EQ(b.ReadShort(), -2);
  EXPECT_EQ(b.ReadUnsignedShort(), 65534);
  EXPECT_EQ(b.ReadFloat(), 1.0f);

  ByteBuffer w;
  w.WriteInt(int32_t{0x01020304});
  w.WriteFloat(1.0f);
  EXPECT_EQ(Written(w), (Bytes{1, 2, 3, 4, 0x3F, 0x80, 0, 0}));
}

TEST(ByteBufferTest, ReadPastWriteEndFailsAndKeepsPosition) {
  // One byte written into 32 bytes of storage: the second read must not see stale storage.
  ByteBuffer b(32);
  b.WriteByte(7);
  EXPECT_EQ(b.ReadByte(), 7);
  // A failed read gives 0 as well, so only the error state tells it from a stored zero.
  EXPECT_EQ(b.ReadByte(), 0);
  EXPECT_TRUE(b.Failed());
  EXPECT_EQ(b.GetPosition(), 1);
  EXPECT_EQ(b.bytesAvailable(), 0);

  // Ten wrapped bytes: the third ReadInt fails with the position left at 8.
  Bytes ten(10, 0x11);
  ByteBuffer w(ten.data(), 10);
  w.ReadInt();
  w.ReadInt();
  EXPECT_FALSE(w.Failed());
  EXPECT_EQ(w.ReadInt(), 0);
  EXPECT_TRUE(w.Failed());
  EXPECT_NE(w.LastError().find("out of range"), std::string::npos);
  EXPECT_EQ(w.GetPosition(), 8);
  EXPECT_EQ(w.ReadShort(), 0x1111);  // the remaining bytes are still readable
}

// Each entry gives the number of bytes its read needs, and the buffer offers one fewer.
TEST(ByteBufferTest, EveryFixedReadIsChecked) {
  using Reader = void (*)(ByteBuffer&);
  struct Case {
    const char* name;
    int size;
    Reader read;
  };
  const Case cases[] = {
      {"bool", 1, [](ByteBuffer& b) { b.ReadBool(); }},
      {"byte", 1, [](ByteBuffer& b) { b.ReadByte(); }},
      {"ubyte", 1, [](ByteBuffer& b) { b.ReadUnsignedByte(); }},
      {"short", 2, [](ByteBuffer& b) { b.ReadShort(); }},
      {"ushort", 2, [](ByteBuffer& b) { b.ReadUnsignedShort(); }},
      {"char", 2, [](ByteBuffer& b) { b.ReadChar(); }},
      {"int", 4, [](ByteBuffer& b) { b.ReadInt(); }},
      {"uint", 4, [](ByteBuffer& b) { b.ReadUnsignedInt(); }},
      {"float", 4, [](ByteBuffer& b) { b.ReadFloat(); }},
      {"long", 8, [](ByteBuffer& b) { b.ReadLong(); }},
      {"double", 8, [](ByteBuffer& b) { b.ReadDouble(); }},
  };
  for (const auto& c : cases) {
    Bytes data(static_cast<size_t>(c.size - 1), 0xAA);
    data.resize(64, 0xAA);  // storage beyond the write end must not be read
    // Start 0 and length size - 1 put the write end one byte short: ReadInt sees 3 readable bytes
    // in 64 bytes of storage, and ReadBool sees none.
    ByteBuffer b(data.data(), 64, 0, c.size - 1);
    c.read(b);
    EXPECT_TRUE(b.Failed()) << c.name;
    EXPECT_EQ(b.GetPosition(), 0) << c.name;
  }
}

// Growth repeats c * 2 + 1 until the request fits: 32 becomes 65, and a capacity of 0 passes
// through 1 and 3 to reach 7 when 5 is asked for.
TEST(ByteBufferTest, GrowthDoublesPlusOne) {
  ByteBuffer b;
  for (int i = 0; i < 32; ++i) b.WriteByte(i);
  EXPECT_EQ(b.Capacity(), 32);
  b.WriteByte(32);
  EXPECT_EQ(b.Capacity(), 65);
  // Shows that growing carried the old contents over.
  for (int i = 0; i <= 32; ++i) EXPECT_EQ(b.ReadUnsignedByte(), i);

  ByteBuffer z(0);
  ASSERT_TRUE(z.SetCapacity(5));
  EXPECT_EQ(z.Capacity(), 7);
  ASSERT_TRUE(z.SetCapacity(3));
  EXPECT_EQ(z.Capacity(), 7);  // never shrinks
}

TEST(ByteBufferTest, WrappingSharesTheCallersArrayUntilGrowth) {
  Bytes data{1, 2, 3, 4};
  ByteBuffer b(data.data(), 4);
  // Wrapping puts the write end at 4. Pulling it back to 2 makes the next short land in data[2]
  // and data[3].
  ASSERT_TRUE(b.SetTop(2));
  b.WriteShort(0x0A0B);
  EXPECT_EQ(data, (Bytes{1, 2, 0x0A, 0x0B}));
  b.WriteByte(9);  // grows into own storage
  EXPECT_EQ(data, (Bytes{1, 2, 0x0A, 0x0B}));
  EXPECT_EQ(b.ToArray(), (Bytes{1, 2, 0x0A, 0x0B, 9}));
}

// A constructor has no return value, so bad arguments show up as an error recorded on an empty
// buffer.
TEST(ByteBufferTest, ConstructionChecks) {
  ByteBuffer missing(nullptr, 4);
  EXPECT_EQ(missing.LastError(), "data is null");
  Bytes data(8, 0);
  struct Case {
    int index, length;
  };
  // Against eight bytes these are a negative index, an index past the end even with length 0, a
  // negative length, and 4 + 5 = 9, one too many.
  for (const Case c : {Case{-1, 2}, Case{9, 0}, Case{2, -1}, Case{4, 5}}) {
    ByteBuffer wrapped(data.data(), 8, c.index, c.length);
    EXPECT_EQ(wrapped.LastError(), "data is invalid,Length:8") << c.index << "," << c.length;
    EXPECT_EQ(wrapped.GetTop(), 0);
    ByteBuffer copied(c.index, c.length, data);
    EXPECT_EQ(copied.LastError(), "data is invalid,Length:8");
  }
  Bytes src{5, 6, 7, 8};
  // Copies indexes 1 and 2 and starts reading at 0. The wrapping form at the end of this test
  // instead keeps 1 as its position and 1 + 2 = 3 as its top.
  ByteBuffer copy(1, 2, src);
  EXPECT_EQ(copy.Capacity(), 2);
  EXPECT_EQ(copy.ToArray(), (Bytes{6, 7}));
  Bytes moved{1, 2, 3};
  // Taken before the move. The same address afterwards proves that the storage changed hands.
  const uint8_t* storage = moved.data();
  ByteBuffer owned(std::move(moved));  // taken over, not copied
  EXPECT_EQ(owned.GetArray(), storage);
  EXPECT_EQ(owned.GetTop(), 3);
  ByteBuffer part(src.data(), 4, 1, 2);
  EXPECT_EQ(part.GetPosition(), 1);
  EXPECT_EQ(part.GetTop(), 3);
}

// With four bytes written, positions 0 to 4 are valid; 4 is the state of a fully read buffer.
TEST(ByteBufferTest, CursorSettersAreChecked) {
  ByteBuffer b;
  b.WriteInt(int32_t{1});
  EXPECT_FALSE(b.SetPosition(5));
  EXPECT_FALSE(b.SetPosition(-1));
  EXPECT_FALSE(b.AddPosition(5));
  EXPECT_EQ(b.GetPosition(), 0);
  EXPECT_TRUE(b.SetPosition(4));
  EXPECT_FALSE(b.SetTop(3));    // below the read position
  EXPECT_FALSE(b.SetTop(33));   // beyond the storage
  EXPECT_EQ(b.GetTop(), 4);
  // The position is still 4, so a top of 2 is refused. Unlike SetTop, SetCheckTop grows the
  // storage when the new top lies beyond it.
  EXPECT_FALSE(b.SetCheckTop(2));
  EXPECT_EQ(b.LastError(), "setTop, invalid top:2");
  EXPECT_TRUE(b.SetCheckTop(100));
  EXPECT_GE(b.Capacity(), 100);
  // The limit is now the top of 100, which is itself a valid offset.
  EXPECT_FALSE(b.SetCheckOffset(101));
  EXPECT_EQ(b.LastError(), "setOffset,invalid offset:101");
  EXPECT_FALSE(b.SetCheckOffset(-1));
  EXPECT_TRUE(b.SetCheckOffset(100));
}

// The three numbers in the text are top, position and capacity. The clone shows [4,1,4] because it
// holds four bytes, one of them read, in storage of just that size.
TEST(ByteBufferTest, ToStringCloneAndClear) {
  ByteBuffer b;
  EXPECT_EQ(b.ToString(), "Velkor.IO.ByteBuffer[0,0,32]");
  b.WriteInt(int32_t{0x01020304});
  b.ReadByte();
  ByteBuffer c = b.Clone();
  EXPECT_EQ(c.ToString(), "Velkor.IO.ByteBuffer[4,1,4]");
  c.WriteByte(5);
  EXPECT_EQ(b.GetTop(), 4);  // own storage
  // The clone took over the read position too, so it goes on with the second byte.
  EXPECT_EQ(c.ReadUnsignedByte(), 2);
  b.Clear();
  // Clear resets both cursors and keeps the storage.
  EXPECT_EQ(b.ToString(), "Velkor.IO.ByteBuffer[0,0,32]");
}

// The size code holds the length plus one, which frees 0 for a missing block: null is 0x80, an
// empty block 0x81 and three bytes 0x84.
TEST(ByteBufferTest, DataBlocks) {
  ByteBuffer b;
  b.WriteData(std::nullopt);
  b.WriteData(Bytes{});
  const Bytes payload{9, 8, 7};
  b.WriteData(payload);
  b.WriteData(payload, 1, 2);
  EXPECT_EQ(Written(b), (Bytes{0x80, 0x81, 0x84, 9, 8, 7, 0x83, 8, 7}));
  EXPECT_FALSE(b.ReadData().has_value());
  EXPECT_EQ(b.ReadData(), Bytes{});
  EXPECT_EQ(b.ReadData(), payload);
  EXPECT_EQ(b.ReadData(), (Bytes{8, 7}));
  EXPECT_FALSE(b.Failed());
}

TEST(ByteBufferTest, BlockOverflowAndShortBlocksAreRefused) {
  {
    ByteBuffer b;
    // Because the code is one above the length, MAX_DATA_LENGTH + 2 announces a block one byte
    // over the limit, the 409601 in the messages. Each refusal leaves the position at 0, so the
    // next reader meets the same code.
    b.WriteLength(ByteBuffer::MAX_DATA_LENGTH + 2);
    EXPECT_FALSE(b.ReadData().has_value());
    EXPECT_EQ(b.LastError(), "ByteBufferReadData,data overflow:409601");
    EXPECT_EQ(b.GetPosition(), 0);
    EXPECT_FALSE(b.ReadString().has_value());
    EXPECT_EQ(b.LastError(), "ByteBuffer ReadString, data overflow:409601");
    EXPECT_FALSE(b.ReadUTF().has_value());
    EXPECT_EQ(b.LastError(), "ByteBuffer ReadUTF, data overflow:409601");
    // Takes its length from the argument, so no size code is read here.
    EXPECT_FALSE(b.ReadUTFBytes(409601).has_value());
    EXPECT_EQ(b.LastError(), "ByteBuffer ReadUTFBytes, data overflow:409601");
  }
  {
    // A block that claims 10 bytes with 2 present.
    ByteBuffer b;
    b.WriteLength(11);
    b.WriteShort(0x4142);
    EXPECT_FALSE(b.ReadData().has_value());
    EXPECT_TRUE(b.Failed());
    EXPECT_EQ(b.GetPosition(), 0);
    EXPECT_FALSE(b.ReadString().has_value());
    EXPECT_EQ(b.GetPosition(), 0);
  }
}

TEST(ByteBufferTest, Strings) {
  ByteBuffer b;
  b.WriteString(std::nullopt);
  b.WriteString("");
  b.WriteString("h\xC3\xA9llo");
  // Null and empty differ only in this byte, which is how the reader can return nullopt for one
  // and an empty string for the other.
  EXPECT_EQ(Written(b).front(), 0x80);
  EXPECT_EQ(Written(b)[1], 0x81);
  EXPECT_FALSE(b.ReadString().has_value());
  EXPECT_EQ(b.ReadString(), "");
  EXPECT_EQ(b.ReadString(), "h\xC3\xA9llo");

  // Invalid UTF-8 in the block decodes to U+FFFD instead of passing through.
  ByteBuffer bad;
  bad.WriteData(Bytes{'a', 0xFF, 'b'});
  // The literal is split because a hex escape takes all hex digits that follow, and the letter b
  // would be one of them.
  EXPECT_EQ(bad.ReadString(), "a\xEF\xBF\xBD" "b");
}

TEST(ByteBufferTest, CharsetStrings) {
  ByteBuffer b;
  // Five UTF-8 bytes become three Latin-1 bytes, so the size code is 3 + 1, or 0x84.
  ASSERT_TRUE(b.WriteString("\xC3\xA9t\xC3\xA9", "ISO-8859-1"));
  EXPECT_EQ(Written(b), (Bytes{0x84, 0xE9, 't', 0xE9}));
  EXPECT_EQ(b.ReadString("ISO-8859-1"), "\xC3\xA9t\xC3\xA9");

  ByteBuffer u;
  // The write succeeds although the euro sign is lost and stored as a question mark.
  ASSERT_TRUE(u.WriteString("\xE2\x82\xAC", "ISO-8859-1"));  // not representable
  EXPECT_EQ(Written(u), (Bytes{0x82, '?'}));

  ByteBuffer e;
  EXPECT_FALSE(e.WriteString("x", "NO-SUCH-SET"));
  // rfind with position 0 tests for a prefix, which leaves the end of the message open.
  EXPECT_EQ(e.LastError().rfind("ByteBuffer WriteString, invalid charsetName:NO-SUCH-SET ", 0), 0u);
  EXPECT_EQ(e.GetTop(), 0);
  e.WriteString("abc");
  EXPECT_FALSE(e.ReadString("NO-SUCH-SET").has_value());
  EXPECT_EQ(e.LastError().rfind("ByteBuffer ReadString, invalid charsetName:NO-SUCH-SET ", 0), 0u);
  EXPECT_EQ(e.GetPosition(), 0);
  // In iconv this suffix drops characters that cannot be converted. A charset name that carries it
  // is refused.
  EXPECT_FALSE(e.ReadString("UTF-8//IGNORE").has_value());
}

// These blocks hold nothing to convert, so even an unknown charset name has to give the result
// without an error.
TEST(ByteBufferTest, EmptyAndMissingBlocksAreReadBeforeTheCharsetIsLookedUp) {
  for (const char* charset : {"ISO-8859-1", "UTF-8", "NO-SUCH-SET", "UTF-8//IGNORE"}) {
    SCOPED_TRACE(charset);
    ByteBuffer b;
    b.WriteString("");
    b.WriteString(std::nullopt);
    EXPECT_EQ(b.ReadString(charset), "");
    // Each block is a lone size code, so the position goes up by one per read.
    EXPECT_EQ(b.GetPosition(), 1);
    EXPECT_FALSE(b.ReadString(charset).has_value());
    EXPECT_EQ(b.GetPosition(), 2);
    EXPECT_EQ(b.LastError(), "");
  }
}

TEST(ByteBufferTest, ModifiedUtf8) {
  ByteBuffer b;
  // The s suffix keeps the full length; without it the text would end at the embedded zero.
  const std::u16string text = u"a\0b\u00E9\u20AC\U0001F600"s;
  b.WriteUTF(text);
  // Zero is stored as C0 80, and the emoji as two surrogates of three bytes each. That makes 1 + 2
  // + 1 + 2 + 3 + 6 = 15 bytes and a size code of 16, or 0x90.
  EXPECT_EQ(Written(b), (Bytes{0x90, 'a', 0xC0, 0x80, 'b', 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xED,
                               0xA0, 0xBD, 0xED, 0xB8, 0x80}));
  EXPECT_EQ(b.ReadUTF(), text);

  ByteBuffer ranged;
  ranged.WriteUTF(u"abcdef", 1, 3);  // end index
  EXPECT_EQ(Written(ranged), (Bytes{0x83, 'b', 'c'}));
  // The end index 5 lies past the three units. A refused write must add nothing, or the reads
  // below would fall out of step.
  EXPECT_FALSE(ranged.WriteUTF(u"abc", 2, 5));
  ranged.WriteUTF(std::nullopt);
  EXPECT_EQ(ranged.ReadUTF(), u"bc");
  EXPECT_FALSE(ranged.ReadUTF().has_value());
}

TEST(ByteBufferTest, MalformedModifiedUtf8IsRefused) {
  const Bytes cases[] = {
      {0x80},              // stray continuation byte
      {0xC3},              // cut-off pair
      {0xC3, 0x41},        // wrong following byte
      {0xE2, 0x82},        // cut-off triple
      {0xF0, 0x9F, 0x98},  // four-byte lead
  };
  for (const auto& bytes : cases) {
    ByteBuffer b;
    b.WriteData(bytes);
    // A readable byte right after the block. The cut-off sequences must fail at the end of the
    // block, not run on into this byte.
    b.WriteByte(0x55);
    EXPECT_FALSE(b.ReadUTF().has_value());
    // The number in the message is the length of the block, not the offset of the bad byte.
    EXPECT_EQ(b.LastError(), "ByteBuffer ReadUTF, data error:" + std::to_string(bytes.size()));
    EXPECT_EQ(b.GetPosition(), 0);
  }
}

TEST(ByteBufferTest, ReadUtfLengthSkipsBlocks) {
  ByteBuffer b;
  b.WriteUTF(u"xyz");
  b.WriteUTF(u"");
  b.WriteByte(0x42);
  b.readUTFLength();
  // One byte of size code plus three bytes of text.
  EXPECT_EQ(b.GetPosition(), 4);
  b.readUTFLength();  // empty: only the size code
  EXPECT_EQ(b.GetPosition(), 5);
  EXPECT_EQ(b.ReadUnsignedByte(), 0x42);
}

// writeUTFBytes stores the bytes without a size code, so the reader has to know the length. Here
// it is 1 + 2 = 3, as null and empty add nothing.
TEST(ByteBufferTest, ReadUtfBytes) {
  ByteBuffer b;
  b.writeUTFBytes("h\xC3\xA9");
  b.writeUTFBytes(std::nullopt);
  b.writeUTFBytes("");
  EXPECT_EQ(b.GetTop(), 3);
  EXPECT_FALSE(b.ReadUTFBytes(-1).has_value());
  EXPECT_EQ(b.ReadUTFBytes(0), "");
  EXPECT_FALSE(b.ReadUTFBytes(4).has_value());
  EXPECT_EQ(b.GetPosition(), 0);
  EXPECT_EQ(b.ReadUTFBytes(3), "h\xC3\xA9");
}

TEST(ByteBufferTest, ReadBytesIntoAnotherBufferGrowsToFit) {
  ByteBuffer src;
  for (int i = 0; i < 40; ++i) src.WriteByte(i);
  ByteBuffer dst(4);
  // The ten bytes land at indexes 30 to 39, and the cursor of dst is set to 30 and 40 so that they
  // are read next.
  ASSERT_TRUE(src.ReadBytes(dst, 30, 10));
  EXPECT_GE(dst.Capacity(), 40);
  EXPECT_EQ(dst.GetPosition(), 30);
  EXPECT_EQ(dst.GetTop(), 40);
  EXPECT_EQ(dst.ReadUnsignedByte(), 0);
  EXPECT_EQ(src.GetPosition(), 10);

  ByteBuffer far(0);
  ASSERT_TRUE(src.ReadBytes(far, 100, 5));  // len + top + 32 = 37 would not hold pos + len
  EXPECT_GE(far.Capacity(), 105);
  EXPECT_EQ(far.ReadUnsignedByte(), 10);
  EXPECT_EQ(far.bytesAvailable(), 4);

  ByteBuffer none;
  // The reads of 10 and 5 left src at 15 with 25 bytes to go, and a request for 100 must not use
  // those up.
  EXPECT_FALSE(src.ReadBytes(none, 0, 100));
  EXPECT_EQ(src.GetPosition(), 15);
}

TEST(ByteBufferTest, ReadBytesIntoArrayIsBounded) {
  ByteBuffer b;
  b.WriteInt(int32_t{0x01020304});
  uint8_t out[4] = {};
  EXPECT_FALSE(b.ReadBytes(out, 2, 3));  // target too small
  EXPECT_EQ(b.GetPosition(), 0);
  // Fills out[1] to out[3] with 1, 2 and 3, leaving one byte unread.
  ASSERT_TRUE(b.Read(out, 1, 3));
  EXPECT_EQ(out[3], 3);
  // The index counts from the start of the buffer, not from the position, so the first byte is
  // still found after three were read.
  EXPECT_EQ(b.Read(0), 1);
  EXPECT_EQ(b.Read(4), 0);
  EXPECT_TRUE(b.Failed());
}

TEST(ByteBufferTest, WriteBytesFromBuffers) {
  ByteBuffer a;
  a.WriteInt(int32_t{0x01020304});
  a.ReadByte();
  ByteBuffer b;
  // The offset counts from the read position of a: it skips the 2 and takes 3 and 4.
  ASSERT_TRUE(b.WriteBytes(a, 1, 2));  // readable bytes are 2,3,4
  EXPECT_EQ(b.ToArray(), (Bytes{3, 4}));
  EXPECT_FALSE(b.WriteBytes(a, 2, 2));
  ASSERT_TRUE(a.WriteBytes(a, 0, 3));  // from its own storage
  EXPECT_EQ(a.ToArray(), (Bytes{2, 3, 4, 2, 3, 4}));
}

TEST(ByteBufferTest, BytesWriteAndBytesRead) {
  ByteBuffer inner;
  inner.WriteShort(0x0102);
  inner.WriteByte(3);
  inner.ReadByte();
  ByteBuffer outer;
  // Only unread bytes go out, so the 1 is missing and the size code is 2 + 1, or 0x83.
  ASSERT_TRUE(inner.BytesWrite(outer));
  outer.WriteData(std::nullopt);
  EXPECT_EQ(Written(outer), (Bytes{0x83, 2, 3, 0x80}));

  ByteBuffer loaded(1);
  // Success is reported by returning the buffer itself, and the old contents are replaced.
  EXPECT_EQ(loaded.BytesRead(outer), &loaded);
  EXPECT_EQ(loaded.ToArray(), (Bytes{2, 3}));
  EXPECT_EQ(loaded.BytesRead(outer), nullptr);  // missing block changes nothing
  EXPECT_EQ(loaded.ToArray(), (Bytes{2, 3}));

  ByteBuffer huge;
  huge.WriteLength(ByteBuffer::MAX_DATA_LENGTH + 2);
  EXPECT_EQ(loaded.BytesRead(huge), nullptr);
  // The error is recorded on the buffer being filled, and the message opens with its ToString
  // text.
  EXPECT_EQ(loaded.LastError(), "Velkor.IO.ByteBuffer[2,0,2] bytesRead, data overflow:409601");
  EXPECT_EQ(huge.GetPosition(), 0);
}

}  // namespace
}  // namespace hm
