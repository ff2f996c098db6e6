/*
 * Checks the term classes together with the ByteUtil dispatchers that build them from tagged
 * bytes. Terms are compared as encoded bytes, decoded through the dispatchers and rendered as
 * text, with dynamic_cast used where the concrete class matters. Some writers put a two-byte
 * length, and ErlLong also a version byte, in front of the tag, so tests that decode written terms
 * first move the position past that prefix. A read that finds no term returns null and puts the
 * position back.
 */
#include <gtest/gtest.h>

#include "foundation/bytes/ByteBuffer.h"
#include "foundation/bytes/ByteUtil.h"
#include "foundation/bytes/ErlArray.h"
#include "foundation/bytes/ErlAtom.h"
#include "foundation/bytes/ErlByte.h"
#include "foundation/bytes/ErlByteArray.h"
#include "foundation/bytes/ErlInt.h"
#include "foundation/bytes/ErlList.h"
#include "foundation/bytes/ErlLong.h"
#include "foundation/bytes/ErlNullList.h"
#include "foundation/bytes/ErlString.h"

namespace hm {
namespace {

using Bytes = std::vector<uint8_t>;
using Terms = std::vector<std::unique_ptr<ErlType>>;

Bytes Encode(const ErlType& t) {
  ByteBuffer b;
  EXPECT_TRUE(t.BytesWrite(b));
  return b.ToArray();
}

// Builds the list by moving. A braced list of unique_ptr would have to copy its items, which they
// do not allow.
template <typename... T>
Terms Make(std::unique_ptr<T>... items) {
  Terms out;
  (out.push_back(std::move(items)), ...);
  return out;
}

TEST(TermCodecTest, WriterByteVectors) {
  // The first two bytes count what follows them: the tag and four value bytes make 5.
  EXPECT_EQ(Encode(ErlInt(5)), (Bytes{0x00, 0x05, 0x62, 0, 0, 0, 5}));
  EXPECT_EQ(Encode(ErlByte(7)), (Bytes{0x00, 0x02, 0x61, 0x07}));
  EXPECT_EQ(Encode(ErlString()), (Bytes{0x00, 0x01, 0x6B}));
  EXPECT_EQ(Encode(ErlString("hi")), (Bytes{0x00, 0x03, 0x6B, 'h', 'i'}));
  // Twelve bytes follow the length: version 0x83, tag 0x6E, a byte count of 8, sign 0, and the
  // value with its lowest byte first.
  EXPECT_EQ(Encode(ErlLong(1)), (Bytes{0x00, 0x0C, 0x83, 0x6E, 0x08, 0x00, 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Encode(ErlNullList()), (Bytes{0x6A}));
  // Empty atoms, arrays, lists and binaries all become the nil tag, so the bytes no longer tell
  // which class wrote them.
  EXPECT_EQ(Encode(ErlAtom("")), (Bytes{0x6A}));
  EXPECT_EQ(Encode(ErlArray()), (Bytes{0x6A}));
  EXPECT_EQ(Encode(ErlList()), (Bytes{0x6A}));
  // A list has a four-byte count, its elements, and a closing nil tag that the count does not
  // include.
  EXPECT_EQ(Encode(ErlList(Make(std::make_unique<ErlAtom>("a")))),
            (Bytes{0x6C, 0, 0, 0, 1, 0x64, 0, 1, 0x61, 0x6A}));
  EXPECT_EQ(Encode(ErlByteArray(ByteBuffer())), (Bytes{0x6A}));
  ByteBuffer payload;
  payload.WriteShort(0x0102);
  EXPECT_EQ(Encode(ErlByteArray(std::move(payload))), (Bytes{0x00, 0x03, 0x6D, 1, 2}));

  const Bytes three =
      Encode(ErlArray(Make(std::make_unique<ErlNullList>(), std::make_unique<ErlAtom>("x"),
                           std::unique_ptr<ErlType>())));
  // The empty third slot is written as nil, just like the ErlNullList in the first.
  EXPECT_EQ(three, (Bytes{0x68, 0x03, 0x6A, 0x64, 0, 1, 'x', 0x6A}));

  // 256 is the first count too big for one byte, so the tag changes from 0x68 to 0x69 and the
  // count takes four bytes. That makes a header of 5 and 256 elements of one byte.
  Terms many;
  for (int i = 0; i < 256; ++i) many.push_back(std::make_unique<ErlNullList>());
  const Bytes big = Encode(ErlArray(std::move(many)));
  EXPECT_EQ(Bytes(big.begin(), big.begin() + 5), (Bytes{0x69, 0, 0, 1, 0}));
  EXPECT_EQ(big.size(), 5u + 256u);
}

TEST(TermCodecTest, LongsRoundTripIncludingNegatives) {
  // INT64_MIN is the hard case: its magnitude is 2^63, which does not fit in int64_t, so plain
  // negation would overflow.
  for (int64_t v : {int64_t{0}, int64_t{1}, int64_t{-1}, int64_t{-10000}, INT64_MAX, INT64_MIN}) {
    ByteBuffer b;
    ErlLong(v).BytesWrite(b);
    b.SetPosition(3);  // past the length and the version byte
    auto t = ByteUtil::AnalyseComplex(b);
    auto* l = dynamic_cast<ErlLong*>(t.get());
    ASSERT_NE(l, nullptr) << v;
    EXPECT_EQ(l->Value(), v);
    EXPECT_EQ(b.bytesAvailable(), 0);
  }
  // Two value bytes, sign 1 for negative, and the lowest byte first: 0x2710 is 10000.
  Bytes known{0x6E, 0x02, 0x01, 0x10, 0x27};
  ByteBuffer b(known.data(), 5);
  auto t = ByteUtil::AnalyseStructure(b);
  ASSERT_NE(dynamic_cast<ErlLong*>(t.get()), nullptr);
  EXPECT_EQ(dynamic_cast<ErlLong*>(t.get())->Value(), -10000);
}

TEST(TermCodecTest, DispatchVectors) {
  struct Case {
    Bytes bytes;
    bool found;
    std::string value;  // GetValueString of the result
  };
  // Tag 0x6B gives plain text for h and i but a list of numbers for 0 and 7. A list of small
  // integers is likewise shown as text, until an element that is not a number makes it a bracketed
  // list.
  const Case cases[] = {
      {{0x83, 0x6A}, true, "[]"},
      {{0x61, 0x05}, true, "5"},
      {{0x62, 0xFF, 0xFF, 0xFF, 0xFE}, true, "-2"},
      {{0x64, 0x00, 0x02, 'o', 'k'}, true, "ok"},
      {{0x6B, 0x00, 0x02, 'h', 'i'}, true, "hi"},
      {{0x6B, 0x00, 0x02, 0x00, 0x07}, true, "[0,7]"},
      {{0x6D, 0, 0, 0, 3, 1, 2, 3}, true, "[len=3,1,2,3]"},
      {{0x68, 0x02, 0x61, 0x01, 0x64, 0x00, 0x01, 'z'}, true, "{1,z}"},
      {{0x6C, 0, 0, 0, 2, 0x61, 'h', 0x61, 'i', 0x6A}, true, "hi"},
      {{0x6C, 0, 0, 0, 2, 0x61, 'h', 0x6A, 0x6A}, true, "[104,[]]"},
      {{0x63}, false, ""},
      {{0x83, 0x61, 0x05}, false, ""},  // the version byte leads to the complex terms only
  };
  for (const auto& c : cases) {
    Bytes data = c.bytes;
    ByteBuffer b(data.data(), static_cast<int>(data.size()));
    auto t = ByteUtil::AnalyseStructure(b);
    ASSERT_EQ(t != nullptr, c.found) << c.value;
    if (c.found) {
      EXPECT_EQ(t->GetValueString(), c.value);
      EXPECT_EQ(b.bytesAvailable(), 0) << c.value;
    } else {
      // An unknown tag is no error: the position stays and, as checked below, nothing is recorded.
      EXPECT_EQ(b.GetPosition(), 0);
    }
    EXPECT_FALSE(b.Failed()) << c.value;
  }
  Bytes e{0x65};
  ByteBuffer b(e.data(), 1);
  EXPECT_EQ(ByteUtil::AnalyseComplex(b), nullptr);
  EXPECT_EQ(b.GetPosition(), 0);
}

TEST(TermCodecTest, PrefixedReaders) {
  ByteBuffer b;
  ErlString("h\xC3\xA9").BytesWrite(b);
  ErlByte(9).BytesWrite(b);
  ByteBuffer payload;
  payload.WriteByte(4);
  ErlByteArray(std::move(payload)).BytesWrite(b);
  // Puts the position on the tag, past the two length bytes. The reader still depends on them, as
  // the lone case at the end shows.
  b.SetPosition(2);
  auto s = ByteUtil::AnalyseSimple(b);
  ASSERT_NE(dynamic_cast<ErlString*>(s.get()), nullptr);
  EXPECT_EQ(s->GetValueString(), "h\xC3\xA9");
  b.AddPosition(2);
  auto n = ByteUtil::AnalyseSimple(b);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->GetValueString(), "9");
  b.AddPosition(2);
  auto bin = ByteUtil::AnalyseSimple(b);
  ASSERT_NE(bin, nullptr);
  EXPECT_EQ(bin->GetValueString(), "[len=1,4]");
  EXPECT_EQ(b.bytesAvailable(), 0);

  // A prefixed text at the very start has no length before its tag.
  Bytes lone{0x6B, 0x00};
  ByteBuffer l(lone.data(), 2);
  EXPECT_EQ(ByteUtil::AnalyseSimple(l), nullptr);
  EXPECT_EQ(l.GetPosition(), 0);
}

TEST(TermCodecTest, HostileCountsFailBeforeAllocating) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  // The counts claim more than the data holds, except in the long, whose nine bytes are present
  // but exceed 64 bits, and the list that lacks its closing nil. In the nested case the failure
  // inside has to undo the outer tuple too.
  const Case cases[] = {
      {"tuple", {0x69, 0xFF, 0xFF, 0xFF, 0xFF, 0x6A}},
      {"list", {0x6C, 0x7F, 0xFF, 0xFF, 0xFF, 0x6A}},
      {"binary", {0x6D, 0xFF, 0xFF, 0xFF, 0xF0, 1, 2}},
      {"atom", {0x64, 0xFF, 0xFF, 'a'}},
      {"string", {0x6B, 0x80, 0x00, 'a'}},
      {"long", {0x6E, 0x09, 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"list without tail", {0x6C, 0, 0, 0, 1, 0x6A}},
      {"nested cut", {0x68, 0x01, 0x6C, 0, 0, 0, 1, 0x61}},
  };
  for (const auto& c : cases) {
    Bytes data = c.bytes;
    ByteBuffer b(data.data(), static_cast<int>(data.size()));
    EXPECT_EQ(ByteUtil::AnalyseStructure(b), nullptr) << c.name;
    EXPECT_EQ(b.GetPosition(), 0) << c.name;
    // A known tag with bad contents records an error, unlike an unknown tag.
    EXPECT_TRUE(b.Failed()) << c.name;
  }
}

TEST(TermCodecTest, AtomCountIsUnsigned) {
  // 0x8000 is the first count with the top bit set; as a signed short it would be -32768.
  Bytes data{0x64, 0x80, 0x00};
  data.resize(3 + 0x8000, 'q');
  ByteBuffer b(data.data(), static_cast<int>(data.size()));
  auto t = ByteUtil::AnalyseStructure(b);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetValueString().size(), 0x8000u);
  EXPECT_EQ(b.bytesAvailable(), 0);
}

TEST(TermCodecTest, NestingDepthIsCapped) {
  // Each level is a tuple of one element, 68 01, with a nil at the centre.
  auto nested = [](int depth) {
    Bytes data;
    for (int i = 0; i < depth; ++i) data.insert(data.end(), {0x68, 0x01});
    data.push_back(0x6A);
    return data;
  };
  Bytes ok = nested(ByteUtil::MAX_TERM_DEPTH);
  ByteBuffer a(ok.data(), static_cast<int>(ok.size()));
  EXPECT_NE(ByteUtil::AnalyseStructure(a), nullptr);
  // Recursion this deep could exhaust the stack if nothing limited it. The refusal has to bring
  // the position back through all the levels to 0.
  Bytes deep = nested(100000);
  ByteBuffer b(deep.data(), static_cast<int>(deep.size()));
  EXPECT_EQ(ByteUtil::AnalyseStructure(b), nullptr);
  EXPECT_EQ(b.GetPosition(), 0);
  EXPECT_TRUE(b.Failed());
}

TEST(TermCodecTest, UnknownElementsAreMissing) {
  Bytes data{0x68, 0x02, 0x63, 0x63};
  ByteBuffer b(data.data(), 4);
  auto t = ByteUtil::AnalyseStructure(b);
  auto* tuple = dynamic_cast<ErlArray*>(t.get());
  ASSERT_NE(tuple, nullptr);
  ASSERT_EQ(tuple->Value().size(), 2u);
  // Reading stops at the first unknown element without taking it, so both slots stay empty and the
  // position stays at 2, right after the header.
  EXPECT_EQ(tuple->Value()[0], nullptr);
  EXPECT_EQ(tuple->GetValueString(), "{}");
  EXPECT_EQ(b.GetPosition(), 2);
}

TEST(TermCodecTest, Texts) {
  EXPECT_EQ(ErlInt(3).GetString("k"), "k:3");
  EXPECT_EQ(ErlInt(3).GetString(std::nullopt), "empty:3");
  EXPECT_EQ(ErlLong(-4).GetString("k"), "k:-4");
  EXPECT_EQ(ErlByte(7).GetString("k"), "\"k\":7");
  EXPECT_EQ(ErlByte(7).GetString(std::nullopt), "\"empty\":7");
  EXPECT_EQ(ErlAtom("v").GetString("k"), "\"k\":\"v\"");
  EXPECT_EQ(ErlNullList().GetString("k"), "k:[]");
  EXPECT_EQ(ErlString("").GetString("k"), "k: ");
  EXPECT_EQ(ErlString("ab").GetString("k"), "k:ab\"");
  EXPECT_EQ(ErlList().GetString("k"), "[]");

  ByteBuffer three;
  for (int v : {1, 2, 3}) three.WriteByte(v);
  ErlByteArray bin(std::move(three));
  EXPECT_EQ(bin.GetValueString(), "[len=3,1,2,3]");
  EXPECT_EQ(bin.GetString("k"), "\"k\":[len=3,1,2,3]");
  // Without a key the text shows the buffer's own summary, three bytes written and none read in 32
  // bytes of storage, instead of the contents.
  EXPECT_EQ(bin.GetString(std::nullopt), "\"empty\":Velkor.IO.ByteBuffer[3,0,32]");

  // The integers are taken as code points: 0x48, 0xE9 and 0x20AC become one, two and three bytes
  // of UTF-8.
  ErlList ints(Make(std::make_unique<ErlInt>(0x48), std::make_unique<ErlInt>(0xE9),
                    std::make_unique<ErlInt>(0x20AC)));
  EXPECT_EQ(ints.GetValueString(), "H\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(ints.GetString("k"), "\"k\":\"H\xC3\xA9\xE2\x82\xAC\"");
  ErlList mixed(Make(std::make_unique<ErlInt>(1), std::unique_ptr<ErlType>(),
                     std::make_unique<ErlAtom>("a")));
  // Turns off the text form. The empty slot drops out of the joined values and leaves no extra
  // comma.
  mixed.isString = false;
  EXPECT_EQ(mixed.GetValueString(), "[1,a]");
  EXPECT_EQ(mixed.GetString("k"), "\"k\":[1,a]");
}

TEST(TermCodecTest, SidTupleText) {
  // Only the third element varies between the checks. With a key these tuples are shown in square
  // brackets, while GetValueString keeps the braces.
  auto sid = [](std::unique_ptr<ErlType> rest) {
    return ErlArray(Make(std::make_unique<ErlAtom>("sid"), std::make_unique<ErlInt>(42),
                         std::move(rest)));
  };
  EXPECT_EQ(sid(std::make_unique<ErlNullList>()).GetString("k"), "\"k\":[sid,42,[]]");
  EXPECT_EQ(sid(std::make_unique<ErlList>(Make(std::make_unique<ErlAtom>("x")))).GetString("k"),
            "\"k\":[sid,42,[x]]");
  // Bytes 5 and 6 are not printable, so this string term is shown as a list of numbers.
  Bytes str{0x6B, 0x00, 0x02, 5, 6};
  ByteBuffer sb(str.data(), 5);
  EXPECT_EQ(sid(ByteUtil::AnalyseStructure(sb)).GetString("k"), "\"k\":[sid,42,[5,6]]");
  EXPECT_EQ(sid(std::make_unique<ErlAtom>("q")).GetString("k"), "\"k\":[sid,42,q]");
  EXPECT_EQ(sid(std::make_unique<ErlAtom>("q")).GetValueString(), "{sid,42,q}");
}

}  // namespace
}  // namespace hm
