// The layers of an effect: their renderers sort from the effect's order, and showing or hiding
// the effect switches its layers and its node.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

#include "foundation/gfx/RD_Gfx.h"
#include "foundation/gfx/RD_GfxLayerBase.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/core/Node.h"
#include "platform/engine/EngineTypes.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/testkit/TestWorld.h"

namespace hm {
namespace {

class GfxLayersTest : public ::testing::Test {
 protected:
  // A layer node under the effect, with a renderer at the given order or none.
  RD_GfxLayerBase* Layer(const char* name, std::optional<int> rendererOrder) {
    // The layer goes on the effect's child node and into its list, because the effect reaches
    // layers through m_kGfxLayers and not by searching its children.
    pf::Node* n = pf::Node::Create(name, effect->node());
    if (rendererOrder) n->AddComponent<pf::MeshRenderer>()->sortingOrder = *rendererOrder;
    auto* layer = n->AddComponent<RD_GfxLayerBase>();
    effect->m_kGfxLayers.emplace_back(layer);
    return layer;
  }
  // Reads the renderer from the node, so the check does not depend on the layer's own reference.
  // The layer must have a renderer, as the result is used without a null check.
  static int Order(const RD_GfxLayerBase* layer) { return layer->node()->GetComponent<pf::Renderer>()->sortingOrder; }

  // Declared before effect because members initialise in this order, and the effect's node is
  // created while the world exists.
  pf::TestWorld world;
  RD_Gfx* effect = pf::Node::Create("Effect")->AddComponent<RD_Gfx>();
};

TEST_F(GfxLayersTest, LayersSortAtTheEffectOrderPlusTheirOwnAndOneWithoutRendererIsLeftAlone) {
  RD_GfxLayerBase* low = Layer("Low", 0);
  RD_GfxLayerBase* high = Layer("High", 3);
  RD_GfxLayerBase* bare = Layer("Bare", std::nullopt);
  effect->m_kGfxLayers.emplace_back(nullptr);  // a missing layer is skipped
  // Capture begins before Init. Of the four list entries only the bare layer logs; the null entry
  // is passed over silently, so the count is one.
  pf::LogCapture log;
  effect->Init();
  EXPECT_EQ(log.Count("Can not found 'Render' Component."), 1u);
  EXPECT_TRUE(low->IsInit());
  EXPECT_TRUE(high->IsInit());
  EXPECT_FALSE(bare->IsInit());
  EXPECT_EQ(high->baseSortingOrder, 3);

  effect->SetSortingOrder(100);
  EXPECT_EQ(Order(low), 100);
  EXPECT_EQ(Order(high), 103);
  // This zero is the fallback for a layer without a renderer; the effect's 100 was not stored in
  // it.
  EXPECT_EQ(bare->SortingOrder(), 0);
  EXPECT_EQ(effect->SortingOrder(), 100);
  // The base order stays the one found at Init.
  effect->SetSortingOrder(20);
  // 20 + 3 = 23. Adding to the renderer's current order instead would give 123.
  EXPECT_EQ(Order(high), 23);
  // Init runs once.
  effect->Init();
  // The same capture is still running, so a second pass over the bare layer would make the count
  // two.
  EXPECT_EQ(log.Count("Can not found 'Render' Component."), 1u);
}

TEST_F(GfxLayersTest, VisibleSwitchesOnlyAfterInitAndOnlyOnChange) {
  RD_GfxLayerBase* layer = Layer("Layer", 0);
  pf::Node* n = effect->node();
  // Not initialised yet, so the request to hide is ignored and the node stays shown.
  effect->SetVisible(false);
  EXPECT_TRUE(n->activeSelf());
  EXPECT_TRUE(effect->Visible());

  effect->Init();
  // Init does not start playback; without this call the hide below would have nothing to switch
  // off.
  effect->Active();
  ASSERT_TRUE(layer->IsActive());
  effect->SetVisible(false);
  EXPECT_FALSE(n->activeSelf());
  EXPECT_FALSE(effect->Visible());
  EXPECT_FALSE(effect->IsActive());
  EXPECT_FALSE(layer->IsActive());

  // Showing also restarts the effect and its layer, with no separate call to Active.
  effect->SetVisible(true);
  EXPECT_TRUE(n->activeSelf());
  EXPECT_TRUE(effect->IsActive());
  EXPECT_TRUE(layer->IsActive());

  // A node hidden from outside: showing activates nothing that is already active.
  n->SetActive(false);
  effect->SetVisible(true);
  EXPECT_TRUE(n->activeSelf());
  EXPECT_TRUE(effect->IsActive());
}

TEST_F(GfxLayersTest, LoopsWithoutAPositiveLifetime) {
  // Zero is the boundary of the test in Loop: 0 and -1 loop, 0.5 does not.
  for (const auto& [life, loops] : {std::pair{0.0f, true}, {-1.0f, true}, {0.5f, false}}) {
    effect->m_fLifeTime = life;
    EXPECT_EQ(effect->Loop(), loops) << life;
  }
}

TEST_F(GfxLayersTest, PrefabLayersFollowEachCopy) {
  // The type names in the prefab text are registered before Parse meets them.
  pf::EngineTypes::Register();
  RD_Gfx::RegisterType();
  std::unique_ptr<pf::Node> asset = pf::PrefabLoader::Parse(
      R"({"name": "Fx", "components": [{"type": "RD_Gfx", "m_fDuration": 1.5, "m_kGfxLayers": ["Glow"]}],
          "children": [{"name": "Glow", "components": [
              {"type": "ParticleSystemRenderer", "sortingOrder": 2},
              {"type": "RD_GfxLayerBase", "m_fLifeTime": 0.5, "m_bLoop": true}]}]})",
      "test");
  ASSERT_TRUE(asset);
  pf::Node* copy = pf::Instantiate(*asset);
  auto* gfx = copy->GetComponent<RD_Gfx>();
  ASSERT_NE(gfx, nullptr);
  EXPECT_EQ(gfx->m_fDuration, 1.5f);
  ASSERT_EQ(gfx->m_kGfxLayers.size(), 1u);
  RD_GfxLayerBase* layer = gfx->m_kGfxLayers[0].Get();
  ASSERT_NE(layer, nullptr);
  // The layer path resolves to the copy's own child. A reference still aimed at the asset would
  // have the asset's root as parent.
  EXPECT_EQ(layer->node()->parent(), copy);
  EXPECT_EQ(layer->m_fLifeTime, 0.5f);
  EXPECT_TRUE(layer->m_bLoop);
  gfx->Init();
  gfx->SetSortingOrder(10);
  // Effect order 10 plus the base of 2 from the prefab.
  EXPECT_EQ(layer->SortingOrder(), 12);
  // Sorting the copy leaves the asset at 2, so later copies start from the same base.
  EXPECT_EQ(asset->Find("Glow")->GetComponent<pf::Renderer>()->sortingOrder, 2);
}

}  // namespace
}  // namespace hm
