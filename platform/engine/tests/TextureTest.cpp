/*
 * Checks pixel layout, loading and size limits of Texture2D, with RenderTexture held to the same
 * limits. The helpers assemble raw and PNG files byte by byte, so that a case can state a size or
 * length that does not fit its data. Failures are expected to give null, or write nothing, and to
 * log a line. PNG files yield only size and format from their header, so pixel checks use created
 * textures or the raw format.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/assets/ContentStore.h"
#include "platform/assets/tests/TempDir.h"
#include "platform/engine/RenderTexture.h"
#include "platform/engine/Texture2D.h"

namespace pf {
namespace {

// Writes the highest byte first: 8192, or 0x2000, becomes 00 00 20 00. The brace list keeps the
// zero bytes, at which a C string would end.
std::string U32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// The header is 16 bytes: the tag, width, height and channel order, four bytes each. pixelBytes is
// given apart from w and h so that a case can make them disagree.
std::string Raw(uint32_t w, uint32_t h, const char* order, size_t pixelBytes) {
  return "PFTX" + U32(w) + U32(h) + order + std::string(pixelBytes, '\x7f');
}

// Signature and IHDR chunk (CRC not checked), as far as `keep` bytes.
std::string Png(uint32_t w, uint32_t h, uint8_t colourType, size_t keep = 33) {
  std::string s("\x89PNG\r\n\x1a\n", 8);
  // 13 is the length of the IHDR data: two four-byte sides and five single bytes. With the
  // signature 8, length 4, type 4 and CRC 4, that makes the 33 bytes that keep defaults to.
  s += U32(13) + "IHDR" + U32(w) + U32(h);
  // Bit depth 8, the colour type, then zero for compression, filter and interlace method.
  s += std::string{'\x08', static_cast<char>(colourType), 0, 0, 0};
  s += U32(0);
  return s.substr(0, keep);
}

TEST(TextureTest, AlphaIsTheFourthByteOfEachPixelInBothByteOrders) {
  for (TextureFormat f : {TextureFormat::RGBA32, TextureFormat::BGRA32}) {
    SCOPED_TRACE(TextureFormatName(f));
    auto t = Texture2D::Create(3, 2, f);
    ASSERT_NE(t, nullptr);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) t->SetPixel32(x, y, Color32(10, 20, 30, static_cast<uint8_t>(100 + x + 3 * y)));
    std::span<uint8_t> raw = t->GetRawTextureData();
    ASSERT_EQ(raw.size(), 24u);
    // Alpha was set to 100 plus the pixel's place in row order, so byte p * 4 + 3 must be 100 + p.
    // Pixel (2, 1) is p = 5, hence the 105 below.
    for (size_t p = 0; p < 6; ++p) EXPECT_EQ(raw[p * 4 + 3], 100 + p);
    // Red and blue sit where the format puts them.
    EXPECT_EQ(raw[0], f == TextureFormat::RGBA32 ? 10 : 30);
    EXPECT_EQ(raw[2], f == TextureFormat::RGBA32 ? 30 : 10);
    EXPECT_EQ(t->GetPixel32(2, 1), Color32(10, 20, 30, 105));
  }
}

TEST(TextureTest, CopiesHaveTheirOwnPixels) {
  auto t = Texture2D::Create(2, 2, TextureFormat::ARGB32, "a");
  t->SetPixel32(0, 0, Color32(1, 2, 3, 4));
  Texture2D copy(*t);
  copy.SetPixel32(0, 0, Color32(9, 9, 9, 9));
  EXPECT_EQ(t->GetPixel32(0, 0), Color32(1, 2, 3, 4));
  EXPECT_EQ(copy.name(), "a");
  EXPECT_EQ(t->GetRawTextureData()[0], 4) << "ARGB keeps alpha first";
}

TEST(TextureTest, BadTexturesGiveNullAndOneLogLine) {
  struct Case {
    const char* name;
    const char* key;
    std::string bytes;
  };
  // Most cases are sound but for one point. The short raw file has 63 of its 64 pixel bytes, and
  // the wide one carries all its data and fails on width. The PNG cut at 20 bytes ends right after
  // its width. The one without a signature is 46 bytes long, more than a full header, so length is
  // not its fault.
  const Case cases[] = {
      {"raw texture 9000 wide", "wide.ptex", Raw(9000, 1, "RGBA", 9000 * 4)},
      {"raw data one byte short", "short.ptex", Raw(4, 4, "RGBA", 4 * 4 * 4 - 1)},
      {"raw texture 0 high", "flat.ptex", Raw(4, 0, "RGBA", 0)},
      {"unknown channel order", "order.ptex", Raw(1, 1, "RGBX", 4)},
      {"not a raw texture", "text.ptex", "hello world, not pixels"},
      {"PNG truncated in its header", "cut.png", Png(64, 32, 6, 20)},
      {"PNG without its signature", "nosig.png", "GIF89a" + std::string(40, '\0')},
      {"PNG 9000 wide", "wide.png", Png(9000, 32, 6)},
      {"PNG of an unknown colour type", "odd.png", Png(8, 8, 5)},
      {"missing asset", "missing.png", ""},
  };
  ContentStore store;
  for (const Case& c : cases)
    if (!c.bytes.empty()) store.RegisterMemory(c.key, c.bytes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    EXPECT_EQ(Texture2D::Load(c.key, store), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
  }
}

TEST(TextureTest, ContentPngLoadsWithItsTrueSizeAndRawTexturesRoundTrip) {
  ContentStore store;
  store.AddRoot("content");
  auto png = Texture2D::Load("Assets/GameMain/UI/Textures/Loading/BG_Loading1.png", store);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->width(), 64);
  EXPECT_EQ(png->height(), 32);
  EXPECT_FALSE(png->isReadable()) << "only its header is read";
  // Colour type 0 is greyscale, yet the texture reports RGB24; the header alone is enough to load
  // it.
  EXPECT_EQ(Texture2D::FromBytes("grey.png", Png(5, 7, 0))->format(), TextureFormat::RGB24);

  auto t = Texture2D::Create(3, 2, TextureFormat::BGRA32, "pattern");
  t->SetPixel32(1, 1, Color32(200, 100, 50, 25));
  auto back = Texture2D::FromBytes("pattern.ptex", t->EncodeRaw());
  ASSERT_NE(back, nullptr);
  // The raw file records the channel order, so the format survives along with the pixels.
  EXPECT_EQ(back->format(), TextureFormat::BGRA32);
  EXPECT_EQ(back->GetPixels32(), t->GetPixels32());
}

TEST(TextureTest, SidesOutsideTheLimitsAreRefused) {
  struct Case {
    int w, h;
    bool ok;
  };
  // 8192 is accepted as a side and 9000 is not; zero and negative sides are refused too.
  const Case cases[] = {{0, 10, false}, {9000, 10, false}, {10, -1, false}, {8192, 1, true}, {1, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    LogCapture log;
    auto rt = RenderTexture::Create(c.w, c.h, 24);
    EXPECT_EQ(rt != nullptr, c.ok);
    EXPECT_EQ(Texture2D::Create(c.w, c.h) != nullptr, c.ok);
    // A refused size is tried on both classes, one line each; an accepted one logs nothing.
    EXPECT_EQ(log.Lines().size(), c.ok ? 0u : 2u);
    if (rt) {
      EXPECT_STREQ(rt->format(), "ARGB32");
    }
  }
}

TEST(TextureTest, PixelAccessOutsideTheTextureOrOnAnUnreadableOneWritesNothing) {
  auto t = Texture2D::Create(2, 2);
  LogCapture log;
  t->SetPixel32(2, 0, Color32(1, 1, 1, 1));
  EXPECT_EQ(t->GetPixel32(-1, 0), Color32(0, 0, 0, 0));
  // A 2 x 2 texture needs four pixels, so a list of three is refused whole.
  EXPECT_FALSE(t->SetPixels32(std::vector<Color32>(3)));
  // The second argument gives up the readable pixels, so the calls below find none.
  t->Apply(true, true);
  EXPECT_FALSE(t->isReadable());
  EXPECT_TRUE(t->GetRawTextureData().empty());
  t->SetPixel32(0, 0, Color32(1, 1, 1, 1));
  // One line each for the two accesses out of range, the short list and the write after Apply;
  // asking for the raw data of an unreadable texture gives an empty span without logging.
  EXPECT_EQ(log.Lines().size(), 4u);
  EXPECT_EQ(t->applyCount(), 1);
}

}  // namespace
}  // namespace pf
