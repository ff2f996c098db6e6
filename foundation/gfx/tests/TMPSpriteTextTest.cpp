/*
 * Exercises a component that shows one sprite picked by name from its own list. The list and the
 * text are set either directly or by parsing a prefab, then Init shows the sprite the text names
 * and UpdateMesh switches to another.
 */
#include "foundation/gfx/TMPSpriteText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/PrefabLoader.h"
#include "platform/core/Node.h"
#include "platform/testkit/TestWorld.h"

namespace hm {
namespace {

TEST(TMPSpriteTextTest, ShowsKnownSpritesAndKeepsTheQuadForUnknownNames) {
  pf::TestWorld world;
  auto* quad = pf::Node::Create("Level")->AddComponent<TMPSpriteText>();
  quad->sprites = {"map_number_01", "map_number_03"};
  quad->text = "map_number_01";
  quad->Init();
  EXPECT_TRUE(quad->IsInit());
  EXPECT_EQ(quad->ShownSprite(), "map_number_01");
  quad->UpdateMesh("map_number_03");
  EXPECT_EQ(quad->ShownSprite(), "map_number_03");
  // One name is missing from the list and another differs only in letter case, so matching is
  // exact. The shown sprite survives each miss in turn.
  for (const char* unknown : {"map_number_04", "", "MAP_NUMBER_01"}) {
    quad->UpdateMesh(unknown);
    EXPECT_EQ(quad->ShownSprite(), "map_number_03") << unknown;
  }
}

TEST(TMPSpriteTextTest, InitWithATextOfNoSpriteShowsNothing) {
  pf::TestWorld world;
  auto* quad = pf::Node::Create("Icon")->AddComponent<TMPSpriteText>();
  quad->sprites = {"wood_red"};
  quad->text = "placeholder";
  quad->Init();
  EXPECT_EQ(quad->ShownSprite(), "");
}

TEST(TMPSpriteTextTest, PrefabFieldsGiveTheSpritesAndText) {
  pf::TestWorld world;
  // The type is registered before Parse meets its name in the JSON.
  TMPSpriteText::RegisterType();
  std::unique_ptr<pf::Node> root = pf::PrefabLoader::Parse(
      R"({"name": "Hud", "components": [{"type": "TMPSpriteText", "sprites": ["a", "b"], "text": "b"}]})", "test");
  ASSERT_NE(root, nullptr);
  auto* quad = root->GetComponent<TMPSpriteText>();
  ASSERT_NE(quad, nullptr);
  quad->Init();
  EXPECT_EQ(quad->ShownSprite(), "b");
  auto* copy = pf::Instantiate(*root)->GetComponent<TMPSpriteText>();
  EXPECT_EQ(copy->sprites, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace hm
