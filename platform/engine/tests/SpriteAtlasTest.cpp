/*
 * Builds a small two-coloured texture in memory and loads sprites and atlases that refer to it by
 * key. An atlas load looks its texture up in the same ContentStore, so the fixture registers the
 * texture before any atlas text. A bad sprite entry costs only that entry and a log line, while a
 * missing texture or a wrong document shape makes the whole load return null. The last test goes
 * through AssetType, where the loader gets only a key and bytes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/assets/AssetType.h"
#include "platform/assets/ContentStore.h"
#include "platform/assets/tests/TempDir.h"
#include "platform/engine/EngineTypes.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteAtlas.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/VideoClip.h"

namespace pf {
namespace {

// A 16 x 8 texture in the raw-pixel format: the left half opaque red, the right half clear.
std::string TextureBytes() {
  auto t = Texture2D::Create(16, 8);
  // Columns 0 to 7 are opaque and 8 to 15 clear, so the rectangles [0, 0, 8, 8] and [8, 0, 8, 8]
  // used below each cover a single alpha value.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) t->SetPixel32(x, y, x < 8 ? Color32(255, 0, 0, 255) : Color32(0, 0, 0, 0));
  return t->EncodeRaw();
}

class SpriteAtlasTest : public ::testing::Test {
 protected:
  SpriteAtlasTest() { store.RegisterMemory("Atlas/Login.ptex", TextureBytes()); }
  // Each call registers its text under the same key, so a test that loops over documents relies on
  // the newest one replacing the last. Returns null when the load fails.
  std::shared_ptr<SpriteAtlas> Atlas(const std::string& json) {
    store.RegisterMemory("Atlas/Login.spriteatlas", json);
    return SpriteAtlas::Load("Atlas/Login.spriteatlas", store);
  }
  ContentStore store;
};

TEST_F(SpriteAtlasTest, GetSpriteMakesANewSpritePerCallAndNullForAMissingName) {
  LogCapture log;
  auto atlas = Atlas(R"({"texture": "Atlas/Login.ptex", "sprites": [
      {"name": "a", "rect": [0, 0, 8, 8], "pivot": [0, 1]},
      {"name": "outside", "rect": [12, 0, 8, 8]},
      {"name": "b", "rect": [8, 0, 8, 8]}]})");
  ASSERT_NE(atlas, nullptr);
  // The entry named outside spans x from 12 to 20 on a texture 16 wide, so two of the three
  // remain, in document order.
  EXPECT_EQ(atlas->spriteCount(), 2);
  EXPECT_EQ(atlas->GetSpriteNames(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(log.Contains("'outside'")) << "the refused sprite is named in the log";
  EXPECT_EQ(atlas->GetSprite("outside"), nullptr);
  EXPECT_EQ(atlas->GetSprite("nope"), nullptr);

  std::shared_ptr<Sprite> first = atlas->GetSprite("a"), second = atlas->GetSprite("a");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(first->name(), "a");
  EXPECT_EQ(first->rect(), Rect(0, 0, 8, 8));
  EXPECT_EQ(first->pivot(), Vec2(0, 1));
  EXPECT_EQ(first->texture(), atlas->texture()) << "sprites share the atlas texture";
  // Without a pivot in the entry, the sprite gets its centre.
  EXPECT_EQ(atlas->GetSprite("b")->pivot(), Vec2(0.5f, 0.5f));
  EXPECT_FLOAT_EQ(first->AlphaAt({0.5f, 0.5f}), 1);
  // The same position as in sprite a now reads the clear half, so the lookup is relative to the
  // sprite's rectangle and not to the texture.
  EXPECT_FLOAT_EQ(atlas->GetSprite("b")->AlphaAt({0.5f, 0.5f}), 0);
}

TEST_F(SpriteAtlasTest, BadSpriteEntriesAreRefusedOneByOne) {
  struct Case {
    const char* entry;
    const char* why;
  };
  // Each entry has one fault. The rectangle above the texture starts at y 4 with height 5 and ends
  // at 9, past the 8 rows.
  const Case cases[] = {
      {R"({"rect": [0, 0, 4, 4]})", "no name"},
      {R"({"name": "", "rect": [0, 0, 4, 4]})", "an empty name"},
      {R"({"name": "x"})", "no rectangle"},
      {R"({"name": "x", "rect": [0, 0, 4]})", "a short rectangle"},
      {R"({"name": "x", "rect": [-1, 0, 4, 4]})", "a negative corner"},
      {R"({"name": "x", "rect": [0, 0, 0, 4]})", "an empty rectangle"},
      {R"({"name": "x", "rect": [0, 4, 4, 5]})", "a rectangle above the texture"},
      {R"({"name": "x", "rect": [0, 0, 4, 4], "pivot": "centre"})", "a malformed pivot"},
      {R"({"name": "keep", "rect": [0, 0, 2, 2]})", "a name listed twice"},
      {R"("x")", "no object"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    // The faulty entry is placed after a good one, so the checks can tell a skipped entry from a
    // failed atlas.
    auto atlas = Atlas(std::string(R"({"texture": "Atlas/Login.ptex", "sprites": [{"name": "keep", "rect": [0, 0, 4, 4]}, )") +
                       c.entry + "]}");
    ASSERT_NE(atlas, nullptr) << c.why;
    EXPECT_EQ(atlas->spriteCount(), 1) << c.why;
    // For the name listed twice, the 4 x 4 size shows that the first entry wins over the later 2 x
    // 2 one.
    EXPECT_EQ(atlas->GetSprite("keep")->rect(), Rect(0, 0, 4, 4)) << c.why;
    EXPECT_TRUE(log.Contains("refused")) << c.why;
  }
}

TEST_F(SpriteAtlasTest, AtlasesWithoutTheirTextureOrShapeGiveNull) {
  // Faults of the whole document, unlike the single entries above; the third gives sprites as an
  // object where an array is needed.
  const char* docs[] = {
      R"({"texture": "Atlas/Missing.ptex", "sprites": []})",
      R"({"sprites": []})",
      R"({"texture": "Atlas/Login.ptex", "sprites": {}})",
      R"([1, 2])",
      "not json",
  };
  for (const char* doc : docs) {
    LogCapture log;
    EXPECT_EQ(Atlas(doc), nullptr) << doc;
    EXPECT_FALSE(log.Lines().empty()) << doc;
  }
}

TEST(SpriteTest, RunTimeSpritesCoverTheirTextureRectangle) {
  auto texture = Texture2D::Create(160, 20);
  std::shared_ptr<Sprite> whole = Sprite::Create(texture, {0, 0, 160, 20}, {0.5f, 0.5f});
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->size(), Vec2(160, 20));
  EXPECT_TRUE(whole->hasPixels());
  LogCapture log;
  // 161 is one pixel wider than the texture. A null texture is refused the same way, each with its
  // own log line.
  EXPECT_EQ(Sprite::Create(texture, {0, 0, 161, 20}), nullptr);
  EXPECT_EQ(Sprite::Create(nullptr, {0, 0, 1, 1}), nullptr);
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST(SpriteTest, SpritesAtlasesAndClipsLoadAsAssetTypes) {
  EngineTypes::Register();
  // AssetType::Load takes no store, so the texture named inside the JSON is registered in the
  // shared one.
  ContentStore::Shared().RegisterMemory("Test/SpriteTex.ptex", TextureBytes());
  struct Case {
    const AssetType& type;
    const char* name;
    const char* key;
    std::string bytes;
  };
  // The two Sprite cases differ by key ending: .ptex bytes are the texture itself, while
  // .sprite.json bytes are a document naming a texture and a rectangle.
  const Case cases[] = {
      {AssetType::Of<Sprite>(), "pf.Sprite", "Test/Whole.ptex", TextureBytes()},
      {AssetType::Of<Sprite>(), "pf.Sprite", "Test/Part.sprite.json",
       R"({"texture": "Test/SpriteTex.ptex", "rect": [8, 0, 8, 8]})"},
      {AssetType::Of<SpriteAtlas>(), "pf.SpriteAtlas", "Test/A.spriteatlas",
       R"({"texture": "Test/SpriteTex.ptex", "sprites": [{"name": "a", "rect": [0, 0, 8, 8]}]})"},
      {AssetType::Of<VideoClip>(), "pf.VideoClip", "Test/Intro.mp4", R"({"length": 2})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.type.FullName(), c.name);
    std::unique_ptr<Object> asset = c.type.Load(c.key, c.bytes);
    ASSERT_NE(asset, nullptr) << c.key;
    // Load returns a plain Object pointer, so the real type is checked through the AssetType.
    EXPECT_TRUE(c.type.IsInstance(asset.get())) << c.key;
  }
  auto part = AssetType::Of<Sprite>().Load("Test/Part.sprite.json", R"({"texture": "Test/SpriteTex.ptex", "rect": [8, 0, 8, 8]})");
  EXPECT_EQ(dynamic_cast<Sprite*>(part.get())->rect(), Rect(8, 0, 8, 8));
  auto whole = AssetType::Of<Sprite>().Load("Test/Whole.ptex", TextureBytes());
  // Bytes of a bare texture give a sprite covering all of it, 16 x 8.
  EXPECT_EQ(dynamic_cast<Sprite*>(whole.get())->rect(), Rect(0, 0, 16, 8));
  // The shared store outlives this test, so its entry is taken out again.
  ContentStore::Shared().UnregisterMemory("Test/SpriteTex.ptex");
}

}  // namespace
}  // namespace pf
