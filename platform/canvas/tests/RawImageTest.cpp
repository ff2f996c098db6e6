/*
 * Checks where a RawImage gets its texture, name and size from. A prefab is parsed with one image
 * whose texture is registered in the content store and one whose texture is not, then copied. The
 * first takes the size of the loaded texture, and the second keeps the name and size written in
 * the prefab. Textures assigned at run time replace both values.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/assets/ContentStore.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/canvas/CanvasTypes.h"
#include "platform/canvas/RawImage.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/World.h"
#include "platform/engine/Material.h"
#include "platform/engine/Texture2D.h"

namespace pf {
namespace {

// PNG stores its numbers with the high byte first, and each cast keeps the low 8 bits of its
// shift. 640 becomes the bytes 0, 0, 2, 128.
std::string U32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

TEST(RawImageTest, PrefabTexturesComeFromTheContentStoreWithTheirOwnSize) {
  // Comes before parsing, so that the loader knows the rect key and the RawImage type.
  CanvasTypes::Register();
  World world;
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + U32(13) + "IHDR" + U32(640) + U32(320) +
                          std::string{'\x08', '\x06', 0, 0, 0} + U32(0);
  ContentStore::Shared().RegisterMemory("Test/RawImage/bg.png", png);
  auto prefab = PrefabLoader::Parse(R"({"name": "Bg", "rect": {"sizeDelta": [10, 10]}, "children": [
      {"name": "Loaded", "rect": {}, "components": [{"type": "RawImage", "texture": "Test/RawImage/bg.png",
        "textureSize": [64, 32], "material": {"name": "UIBlur", "floats": {"_Radius": 2}}}]},
      {"name": "Named", "rect": {}, "components": [{"type": "RawImage", "texture": "Test/RawImage/none.png",
        "textureSize": [64, 32]}]}]})",
                                    "bg.prefab");
  // The store is shared, so the entry is taken out again. The copy made later still has its
  // texture, which shows that the bytes are needed only while parsing.
  ContentStore::Shared().UnregisterMemory("Test/RawImage/bg.png");
  ASSERT_NE(prefab, nullptr);
  Node* copy = Instantiate(*prefab);

  auto* loaded = copy->Find("Loaded")->GetComponent<RawImage>();
  ASSERT_NE(loaded->texture(), nullptr);
  EXPECT_EQ(loaded->textureName(), "Test/RawImage/bg.png");
  // The texture's own size wins over the 64 x 32 in the prefab.
  EXPECT_EQ(loaded->textureSize(), Vec2(640, 320));
  ASSERT_NE(loaded->material, nullptr);
  EXPECT_FLOAT_EQ(loaded->material->GetFloat("_Radius"), 2.0f);
  loaded->SetNativeSize();
  EXPECT_EQ(loaded->rectTransform()->sizeDelta(), Vec2(640, 320));

  auto* named = copy->Find("Named")->GetComponent<RawImage>();
  EXPECT_EQ(named->texture(), nullptr);
  EXPECT_EQ(named->textureName(), "Test/RawImage/none.png");
  EXPECT_EQ(named->textureSize(), Vec2(64, 32));

  // A texture made at run time gives its name and size; naming another drops it.
  auto made = Texture2D::Create(16, 8, TextureFormat::RGBA32, "made");
  named->SetTexture(made);
  EXPECT_EQ(named->textureName(), "made");
  EXPECT_EQ(named->textureSize(), Vec2(16, 8));
  // A name with a size replaces the held texture, just as the texture replaced the earlier name.
  named->SetTexture("other", {2, 2});
  EXPECT_EQ(named->texture(), nullptr);
}

}  // namespace
}  // namespace pf
