/*
 * Runs a GroundLink inside a small game world and checks what it does to nodes, materials and
 * layers. The fixture builds the levels and the mask, hands them to the link and then runs one
 * frame so that the link's Start sees them filled in. Tests switch levels or ask for cells, move
 * time on with world.Frames, and read the outcome from the renderers. GameScene and pf::Layers are
 * shared by the whole program, so tests that touch them put them back at the end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/time/Timer.h"
#include "foundation/time/TimerComponent.h"
#include "link/tests/GameWorld.h"
#include "platform/core/Layers.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/engine/Material.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Outline.h"
#include "platform/engine/Texture2D.h"
#include "worldmap/model/Ground.h"
#include "worldmap/model/GroundLink.h"
#include "worldmap/scene/GameScene.h"

namespace hm::test {
namespace {

// Seconds per frame. Five frames make 0.25 s, where a fade stands at half, and twelve make 0.6 s,
// which is enough for it to finish.
constexpr float kStep = 0.05f;

// The ground link of a scene with `levels` ground levels, each a node with one renderer of
// its own material (colour (0.2, 0.4, 0.6, 1)), and a 65 x 65 mask.
class GroundLinkTest : public ::testing::Test {
 protected:
  explicit GroundLinkTest(int levels = 4) : world(kStep, pf::StepLimit::Frames(200)) {
    world.QuietConsole();
    timers = world.Add<TimerComponent>();
    world.Wake();
    world.Frames(1);
    root = pf::Node::Create("GroundLink");
    // The link takes this layer as m_baselayer, and ShowRange later puts city ranges back on it.
    root->SetLayer(3);
    link = root->AddComponent<GroundLink>();
    for (int i = 0; i < levels; ++i) {
      pf::Node* level = pf::Node::Create("Level" + std::to_string(i), root);
      pf::Node* mesh = pf::Node::Create("Mesh", level);
      auto* r = mesh->AddComponent<pf::MeshRenderer>();
      // One material per level, because with a shared one the fade of a level would show up in the
      // values of the others.
      auto material = std::make_shared<pf::Material>();
      material->SetColor(pf::Color(0.2f, 0.4f, 0.6f, 1));
      r->SetSharedMaterial(material);
      if (i == 2) mesh->SetActive(false);  // collected even when inactive
      // The position in m_GroundTile is the level number, so levels have to be added in order.
      link->m_GroundTile.emplace_back(level);
      renderers.push_back(r);
    }
    // The tests place 6500 world units on these 65 pixels, so one pixel covers 100 units.
    mask = pf::Texture2D::Create(65, 65);
    auto maskMaterial = std::make_shared<pf::Material>();
    maskMaterial->SetTexture("_TerrainMaskTexture", mask);
    pf::Node* holder = pf::Node::Create("Mask", root);
    auto* maskRenderer = holder->AddComponent<pf::MeshRenderer>();
    maskRenderer->SetSharedMaterial(maskMaterial);
    link->m_GrondTexture = pf::Ref<pf::MeshRenderer>(maskRenderer);
    // Must come after the link's fields are filled, as Start collects the meshes from them.
    world.Frames(1);  // Start
  }

  // Goes through m_GroundTile, so it cannot be used for a level whose entry has been cleared.
  bool Active(int i) const { return link->m_GroundTile[static_cast<size_t>(i)]->activeSelf(); }
  std::vector<bool> ActiveLevels() const {
    std::vector<bool> out;
    for (size_t i = 0; i < link->m_GroundTile.size(); ++i) out.push_back(Active(static_cast<int>(i)));
    return out;
  }
  // Goes through the fixture's own list, so it keeps working after the link or its entries are
  // gone.
  pf::Material* Mat(int i) const { return renderers[static_cast<size_t>(i)]->sharedMaterial(); }
  void Fade() { world.Frames(12); }

  GameWorld world;
  TimerComponent* timers = nullptr;
  pf::Node* root = nullptr;
  GroundLink* link = nullptr;
  std::vector<pf::MeshRenderer*> renderers;
  std::shared_ptr<pf::Texture2D> mask;
};

TEST_F(GroundLinkTest, LevelSwitchesLeaveTheirLevelsActiveAfterTheFade) {
  EXPECT_EQ(link->m_baselayer, 3);
  ASSERT_EQ(link->m_mesh.size(), 4u);
  EXPECT_EQ(link->m_mesh.at(2).size(), 1u);

  // No level has been shown yet, so this is a first switch. The sorting layer changes at once,
  // while the levels that are not wanted are switched off only when the fade completes.
  link->SetGroundActive(2, true);
  EXPECT_EQ(renderers[2]->sortingLayerName(), "Ground");
  EXPECT_EQ(renderers[0]->sortingLayerName(), "Default");
  Fade();
  EXPECT_EQ(ActiveLevels(), (std::vector<bool>{false, false, true, true}));  // the last one with the second-to-last

  link->SetGroundActive(1, true);
  Fade();
  EXPECT_EQ(ActiveLevels(), (std::vector<bool>{false, true, false, false}));
  EXPECT_FLOAT_EQ(Mat(1)->GetFloat("_AlphaBlend"), 1);

  // The level shown last again: nothing, not even a new fade.
  Mat(1)->SetFloat("_AlphaBlend", 0.7f);
  // The 0.7 set by hand is a marker. A fade would have moved it and ended at 1, so finding it
  // unchanged later shows that no timer wrote to the material.
  link->SetGroundActive(1, true);
  EXPECT_FALSE(link->m_timer);
  Fade();
  EXPECT_FLOAT_EQ(Mat(1)->GetFloat("_AlphaBlend"), 0.7f);

  // Outside the levels, or a level without node: ignored.
  link->SetGroundActive(7, true);
  link->SetGroundActive(-1, true);
  link->m_GroundTile[0] = {};
  link->SetGroundActive(0, true);
  // Ignored requests leave the remembered level alone, so a later request for level 1 would still
  // count as a repeat.
  EXPECT_EQ(link->m_lastindex, 1);
}

TEST_F(GroundLinkTest, FadeValuesFollowGameTime) {
  // Level 1: "_AlphaBlend"; level 2: "_alpha"; level 3: the colour's alpha, its red, green
  // and blue kept. 0.25 s after the switch the value is 0.5.
  for (int level : {1, 2, 3}) {
    // Each level differs from the one before. Asking for the same level twice would start no fade.
    link->SetGroundActive(level, true);
    world.Frames(5);
    switch (level) {
      case 1: EXPECT_NEAR(Mat(1)->GetFloat("_AlphaBlend"), 0.5f, 1e-4f); break;
      case 2: EXPECT_NEAR(Mat(2)->GetFloat("_alpha"), 0.5f, 1e-4f); break;
      default: {
        const pf::Color c = Mat(3)->color();
        EXPECT_NEAR(c.a, 0.5f, 1e-4f);
        EXPECT_FLOAT_EQ(c.r, 0.2f);
        EXPECT_FLOAT_EQ(c.g, 0.4f);
        EXPECT_FLOAT_EQ(c.b, 0.6f);
      }
    }
    EXPECT_NEAR(link->m_alpha, 0.5f, 1e-4f) << level;
    // Lets this fade complete, so that the next switch starts from a settled state.
    Fade();
  }
  // Level 0 gets only its sorting layer.
  link->SetGroundActive(0, true);
  EXPECT_FALSE(Mat(0)->HasProperty("_AlphaBlend"));
  EXPECT_EQ(renderers[0]->sortingLayerName(), "Ground");
}

TEST_F(GroundLinkTest, DestroyedMidFadeCancelsTheTimer) {
  link->SetGroundActive(1, true);
  world.Frames(2);
  // A copy of the pointer keeps the timer object alive for the checks after the link is destroyed.
  const std::shared_ptr<Timer> timer = link->m_timer;
  ASSERT_TRUE(timer);
  // Destroys only the component. The nodes, renderers and materials stay, so their values can
  // still be read.
  pf::Destroy(link);
  world.Frames(1);  // the destruction is carried out at the end of the frame
  EXPECT_TRUE(timer->IsCancelled());
  // Two frames are 0.1 s, so the fade is still far from 1. The value is remembered to show that it
  // does not move again.
  const float reached = Mat(1)->GetFloat("_AlphaBlend");
  EXPECT_LT(reached, 1);
  Fade();
  EXPECT_FLOAT_EQ(Mat(1)->GetFloat("_AlphaBlend"), reached);
  EXPECT_TRUE(Active(0));  // no completion ran
  EXPECT_TRUE(timers->Timers().empty());
}

TEST_F(GroundLinkTest, SurfaceKindFromTheMask) {
  // Cell [0, 0] reads pixel (ceil(250 / 6500 * 65), ceil(697 / 6500 * 65)) = (3, 7).
  struct Case {
    pf::Color32 pixel;
    int expected;
  };
  // The results follow the strongest channel, red 0, green 1 and blue 2, and a tie goes to the
  // earlier one: (200, 200, 10) gives 0 and black gives 0 as well.
  const std::vector<Case> cases = {
      {{200, 200, 10}, 0}, {{10, 200, 200}, 1}, {{10, 20, 30}, 2}, {{90, 10, 10}, 0}, {{0, 0, 0}, 0}};
  for (const Case& c : cases) {
    mask->SetPixel32(3, 7, c.pixel);
    // 250 / 100 is 2.5 and 697 / 100 is 6.97, so rounding down would land here instead of on (3,
    // 7). The blue pixel makes that mistake visible.
    mask->SetPixel32(2, 6, pf::Color32(0, 0, 255));  // the floor pixel would say 2
    EXPECT_EQ(link->Geti32Ground(0, 0), c.expected) << int(c.pixel.r) << " " << int(c.pixel.g);
  }
  // Beyond the far corner: the last pixel; before the origin: the first.
  mask->SetPixel32(64, 64, pf::Color32(0, 0, 255));
  EXPECT_EQ(link->Geti32Ground(2000, 2000), 2);
  mask->SetPixel32(0, 0, pf::Color32(0, 255, 0));
  EXPECT_EQ(link->Geti32Ground(-300, -300), 1);

  // The scene asks its ground link; without one the answer is 0.
  GameScene::Instance()->Dispose();
  GameScene::Instance()->FindSceneObjects();
  EXPECT_EQ(GameScene::Instance()->m_GroundLink.Get(), link);
  EXPECT_EQ(GameScene::Instance()->Geti32Ground(-300, -300), 1);
  // Takes the link away together with its node, while the scene still holds its reference to it.
  pf::Destroy(root);
  world.Frames(1);
  EXPECT_EQ(GameScene::Instance()->Geti32Ground(-300, -300), 0);
  GameScene::Instance()->Dispose();
}

TEST_F(GroundLinkTest, WithoutMaskEveryCellIsKindZero) {
  link->m_GrondTexture = {};
  EXPECT_EQ(link->Geti32Ground(0, 0), 0);
}

TEST_F(GroundLinkTest, CityRangesByIdOnTheirLayers) {
  // Hiding is done by moving a range to the layer with this name, so the name has to exist before
  // the first call.
  pf::Layers::SetName(15, "Hide");
  auto range = [&](const char* name) {
    pf::Node* n = pf::Node::Create(name, root);
    pf::Node::Create("Child", n);
    n->AddComponent<pf::Outline>();
    auto* r = n->AddComponent<pf::MeshRenderer>();
    r->SetSharedMaterial(std::make_shared<pf::Material>());
    return r;
  };
  pf::MeshRenderer* a = range("A");
  pf::MeshRenderer* b = range("B");
  link->m_CityRange = {{7, pf::Ref<pf::MeshRenderer>(a)}, {8, pf::Ref<pf::MeshRenderer>(b)}};

  link->ShowRange(7, false);
  EXPECT_EQ(a->node()->layer(), 15);
  // Hiding range 7 must not touch range 8, which is still on the layer its node was created with.
  EXPECT_EQ(b->node()->layer(), 0);
  // Without an id the call works on the whole table, and the layer is passed down to child nodes
  // too.
  link->ShowRange();
  EXPECT_EQ(a->node()->layer(), 3);
  EXPECT_EQ(a->node()->GetChild(0)->layer(), 3);
  link->HideRange();
  EXPECT_EQ(b->node()->layer(), 15);

  link->SetRangeColor(8, pf::Color(1, 0, 0, 1), pf::Color(0, 1, 0, 1));
  EXPECT_EQ(b->sharedMaterial()->color(), pf::Color(1, 0, 0, 1));
  EXPECT_EQ(b->node()->GetComponent<pf::Outline>()->color, pf::Color(0, 1, 0, 1));
  link->SetRangeOutLineColor(8, pf::Color(0, 0, 1, 1));
  EXPECT_EQ(b->node()->GetComponent<pf::Outline>()->color, pf::Color(0, 0, 1, 1));

  // An id not in the table: nothing.
  link->ShowRange(99, true);
  link->SetRangeColor(99, pf::Color(1, 1, 1, 1), pf::Color(1, 1, 1, 1));
  EXPECT_EQ(a->node()->layer(), 15);
  // Layer names are global, so the added name is removed for the tests that follow.
  pf::Layers::Reset();
}

}  // namespace
}  // namespace hm::test
