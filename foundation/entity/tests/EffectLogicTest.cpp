/*
 * Runs real effect entities through show, update and hide, and checks what EffectLogic does to
 * their nodes. The fixture registers one small template; Show creates a record, asks for the
 * entity and runs frames until it can be inspected. The tests cover lifetime, sorting order,
 * particle clearing, following or batching under a parent, and the story layer. Several hide an
 * effect and show it again, since a pooled instance must not keep changes from its last use.
 */
#include "foundation/entity/EffectLogic.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "foundation/entity/EffectData.h"
#include "foundation/entity/EffectLogicHooks.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entity/tests/EntityTemplates.h"
#include "platform/core/Layers.h"
#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/framework/EntityGroup.h"

namespace hm::test {
namespace {

constexpr const char* kSpark = "Assets/Fx/Spark.prefab";
// Differs from kStory, so a moved node can be told from an untouched one.
constexpr int kOwnLayer = 9;
constexpr int kStory = 21;

class EffectLogicTest : public EntityTemplateFixture {
 protected:
  EffectLogicTest() {
    // The counter is static and outlives a test; from 0 the first client id is -1.
    EntityExtension::s_iSerialId = 0;
    // Root on its own layer, one child with a particle system whose renderer has order 3.
    templates->RegisterTemplate(kSpark, [] {
      pf::Node* root = pf::Node::Create("Spark");
      root->SetLayer(kOwnLayer);
      pf::Node* child = pf::Node::Create("Glow", root);
      child->SetLayer(kOwnLayer);
      child->AddComponent<pf::ParticleSystem>();
      child->AddComponent<pf::ParticleSystemRenderer>()->sortingOrder = 3;
      return root;
    });
  }
  ~EffectLogicTest() override {
    // Hooks and layer names are shared by the whole process, so they are reset here to keep them
    // out of the next test.
    EffectLogicHooks::Set({});
    pf::Layers::Reset();
  }

  int Show(float lifetime, pf::Transform* parent = nullptr, bool needbatch = false, int delta = 0,
           pf::Vec3 offset = {}) {
    auto data = std::make_shared<EffectData>(EntityExtension::GenerateSerialId(entity), offset, lifetime, parent,
                                             needbatch, delta);
    const int id = EntityExtension::ShowComEntity<EffectLogic>(entity, kSpark, std::move(data), EntityGroup::Effect);
    // The template loads over frames, so the entity can be looked up only after these have run.
    Frames();
    return id;
  }
  EffectLogic* Effect(int id) { return entity->GetEntity<EffectLogic>(id); }
  double Now() const { return world.clock().realtimeSinceStartup(); }
  // Frames until `seconds` of real time have passed since `from`.
  void RunUntil(double from, double seconds) {
    while (Now() - from < seconds) world.Run(1, 0.02f);
  }
  static pf::ParticleSystemRenderer* Renderer(EffectLogic* e) {
    return e->node()->GetComponentInChildren<pf::ParticleSystemRenderer>(true);
  }
};

TEST_F(EffectLogicTest, TimedEffectEndsAfterItsLifetimeOfRealTimeEvenAtTimeScaleZero) {
  // Game time stands still while real time goes on, so a lifetime counted in game time would never
  // end here.
  world.clock().SetTimeScale(0);
  const int id = Show(1.5f);
  ASSERT_NE(Effect(id), nullptr);
  const double shown = Now();
  // Both waits count from the same moment, so overshoot does not add up. The 0.1 s margin on each
  // side of 1.5 s is wider than one 0.02 s step.
  RunUntil(shown, 1.4);
  EXPECT_TRUE(entity->HasEntity(id));
  RunUntil(shown, 1.6);
  EXPECT_FALSE(entity->HasEntity(id));
}

TEST_F(EffectLogicTest, CloudEffectEndsAfterTwoSeconds) {
  pf::Node* parent = pf::Node::Create("Stage");
  EntityExtension::ShowCloudEff(parent->transform(), false);
  Frames();
  // The fixture reset the counter, so the cloud effect has id -1.
  ASSERT_TRUE(entity->HasEntity(-1));
  const double shown = Now();
  RunUntil(shown, 1.9);
  EXPECT_TRUE(entity->HasEntity(-1));
  RunUntil(shown, 2.1);
  EXPECT_FALSE(entity->HasEntity(-1));
}

TEST_F(EffectLogicTest, EffectWithoutPositiveLifetimeStaysUntilItsOwnerHidesIt) {
  const int id = Show(-1.0f);
  RunUntil(Now(), 5);
  EXPECT_TRUE(entity->HasEntity(id));
  entity->HideEntity(id);
  EXPECT_FALSE(entity->HasEntity(id));
}

TEST_F(EffectLogicTest, SortingDeltaAppliesWhileShownAcrossPoolReuse) {
  const int first = Show(0, nullptr, false, 5);
  EffectLogic* effect = Effect(first);
  ASSERT_NE(effect, nullptr);
  pf::ParticleSystemRenderer* renderer = Renderer(effect);
  // The template's order 3 plus the delta 5.
  EXPECT_EQ(renderer->sortingOrder, 8);
  entity->HideEntity(first);
  // The renderer can still be read after the hide because the instance stays in the pool.
  EXPECT_EQ(renderer->sortingOrder, 3);
  const int second = Show(0, nullptr, false, 5);
  ASSERT_EQ(Effect(second), effect) << "the pooled instance is shown again";
  // 8 again and not 13: the delta is added to the template's order, not to the last shown one.
  EXPECT_EQ(renderer->sortingOrder, 8);
  entity->HideEntity(second);
  EXPECT_EQ(renderer->sortingOrder, 3);
}

TEST_F(EffectLogicTest, ShowClearsTheParticlesUnderTheNode) {
  const int id = Show(0);
  auto* particles = Effect(id)->node()->GetComponentInChildren<pf::ParticleSystem>(true);
  EXPECT_EQ(particles->clearCount(), 1);
}

TEST_F(EffectLogicTest, FollowsItsParentPlusTheOffsetEveryFrame) {
  pf::Node* parent = pf::Node::Create("Walker");
  parent->transform()->SetPosition({2, 0, 3});
  const int id = Show(-1.0f, parent->transform(), false, 0, {0, 1, 0});
  EffectLogic* effect = Effect(id);
  // Parent (2,0,3) plus offset (0,1,0).
  EXPECT_EQ(effect->transform()->position(), pf::Vec3(2, 1, 3));
  parent->transform()->SetPosition({5, 0, -1});
  Frames(1);
  EXPECT_EQ(effect->transform()->position(), pf::Vec3(5, 1, -1));
  EXPECT_NE(effect->transform()->parent(), parent->transform()) << "without batching it stays in its group";
}

TEST_F(EffectLogicTest, BatchingPutsTheNodeUnderAPlainParentUntilHide) {
  pf::Node* parent = pf::Node::Create("Stage");  // no entity's node
  parent->transform()->SetPosition({4, 0, 0});
  // Scale and rotation are set on the parent so that the way of attaching shows: keeping the world
  // size would give a local scale of 0.5, while the test expects 1.
  parent->transform()->SetLocalScale({2, 2, 2});
  parent->transform()->SetRotation(pf::Quat::Euler(0, 90, 0));
  const int id = Show(0, parent->transform(), true);
  EffectLogic* effect = Effect(id);
  pf::Transform* t = effect->transform();
  EXPECT_EQ(t->parent(), parent->transform());
  EXPECT_EQ(t->localScale(), pf::Vec3::one());
  EXPECT_EQ(t->localRotation(), pf::Quat::identity());
  EXPECT_EQ(t->position(), pf::Vec3(4, 0, 0));
  entity->HideEntity(id);
  // Hiding must hand the node back to its group, or it would stay tied to the parent's life.
  EXPECT_EQ(t->parent(), effect->Group()->Root()->transform());
}

TEST_F(EffectLogicTest, StoryLayerFollowsTheUICameraMask) {
  ASSERT_TRUE(pf::Layers::SetName(kStory, "Story"));
  struct Case {
    std::optional<int> mask;
    int layer;
  };
  // The layer changes only when the mask holds Story and nothing else; an extra bit or no mask
  // keeps layer 9. Story comes up twice, so the rule is checked in both directions on one
  // instance.
  const Case cases[] = {
      {pf::Layers::MaskOf(kStory), kStory},
      {pf::Layers::MaskOf(kStory) | 1, kOwnLayer},
      {pf::Layers::MaskOf(kStory), kStory},
      {std::nullopt, kOwnLayer},
  };
  for (const Case& c : cases) {
    // The hook refers to the current case, so it is set anew on each turn and dropped after the
    // loop.
    EffectLogicHooks::Set({.UICameraCullingMask = [&c] { return c.mask; }});
    const int id = Show(0);
    EffectLogic* effect = Effect(id);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->node()->layer(), c.layer);
    EXPECT_EQ(effect->node()->Find("Glow")->layer(), c.layer);
    entity->HideEntity(id);  // the next show reuses the same instance
  }
  EffectLogicHooks::Set({});
  EXPECT_EQ(EffectLogicHooks::UICameraCullingMask(), std::nullopt) << "unset: the rule does not apply";
}

TEST_F(EffectLogicTest, RecordOfAnotherTypeStopsTheShow) {
  LogCapture log;
  // A plain EntityData, not the EffectData that EffectLogic needs.
  auto data = std::make_shared<EntityData>(EntityExtension::GenerateSerialId(entity));
  const int id = EntityExtension::ShowComEntity<EffectLogic>(entity, kSpark, data, EntityGroup::Effect);
  Frames();
  EXPECT_EQ(log.Count("Entity data is invalid."), 1);
  // The entity itself exists, but it refuses the record.
  EXPECT_EQ(Effect(id)->m_data, nullptr);
}

}  // namespace
}  // namespace hm::test
