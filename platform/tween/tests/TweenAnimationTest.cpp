/*
 * Runs the component in a real World and checks where each kind of animation ends, that nothing
 * moves without autoplay, and that a missing graphic yields no tween. Components are added to an
 * inactive node, configured, and then started by activating it.
 */
#include "platform/tween/TweenAnimation.h"

#include <gtest/gtest.h>

#include "platform/canvas/CanvasTypes.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

namespace pf {
namespace {

class TweenAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The manager is shared by the whole process, so tweens left by another test are dropped
    // first.
    TweenManager::Instance().Clear();
    TweenAnimation::RegisterType();
    node = Node::Create("n");
    node->AddComponent<RectTransform>()->SetLocalPosition({1, 2, 3});
    image = node->AddComponent<Image>();
  }
  void TearDown() override { TweenManager::Instance().Clear(); }
  TweenAnimation* Add(TweenAnimation::AnimationType type) {
    // While the node is inactive Start does not run, which leaves time to set the fields it will
    // read.
    node->SetActive(false);
    auto* a = node->AddComponent<TweenAnimation>();
    a->animationType = type;
    a->duration = 1;
    a->delay = 0.5f;
    return a;
  }
  void Run(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += 0.25f) world.Step(0.25f);
  }
  World world;
  Node* node = nullptr;
  Image* image = nullptr;
};

TEST_F(TweenAnimationTest, EachKindReachesItsEndAfterDelayAndDuration) {
  using K = TweenAnimation::AnimationType;
  TweenAnimation* a = Add(K::LocalMove);
  a->endValueV3 = {10, 0, 0};
  node->SetActive(true);
  Run(0.25f);
  EXPECT_FLOAT_EQ(node->transform()->localPosition().x, 1);  // still in its delay
  // Brings the total to 1.75 s, past the 0.5 s delay plus 1 s of play.
  Run(1.5f);
  EXPECT_EQ(node->transform()->localPosition(), (Vec3{10, 0, 0}));

  for (auto [kind, check] : std::initializer_list<std::pair<K, std::function<void()>>>{
           {K::Scale, [&] { EXPECT_EQ(node->transform()->localScale(), (Vec3{2, 2, 2})); }},
           {K::Fade, [&] { EXPECT_FLOAT_EQ(image->color.a, 0.25f); }},
           {K::Color, [&] { EXPECT_EQ(image->color, (Color{1, 0, 0, 1})); }}}) {
    // Leaves only the component under test on the node.
    for (TweenAnimation* old : node->GetComponents<TweenAnimation>()) DestroyImmediate(old);
    TweenAnimation* t = Add(kind);
    // All three end values are set in each pass; the kind decides which one is read. The colour
    // pass begins with the alpha of 0.25 left by the fade, so reaching 1 shows that alpha is
    // animated too.
    t->endValueV3 = {2, 2, 2};
    t->endValueFloat = 0.25f;
    t->endValueColor = {1, 0, 0, 1};
    node->SetActive(true);
    Run(2);
    check();
  }
}

TEST_F(TweenAnimationTest, WithoutAutoplayNothingMovesUntilPlay) {
  TweenAnimation* a = Add(TweenAnimation::AnimationType::Move);
  a->autoPlay = false;
  a->endValueV3 = {5, 5, 0};
  node->SetActive(true);
  Run(2);
  EXPECT_EQ(node->transform()->localPosition(), (Vec3{1, 2, 3}));
  ASSERT_NE(a->Play(), nullptr);
  Run(2);
  // Move works in world space, so the world position is compared.
  EXPECT_EQ(node->transform()->position(), (Vec3{5, 5, 0}));
}

TEST_F(TweenAnimationTest, FadeWithoutAGraphicMakesNoTween) {
  Node* bare = Node::Create("bare");
  auto* a = bare->AddComponent<TweenAnimation>();
  a->autoPlay = false;
  a->animationType = TweenAnimation::AnimationType::Fade;
  EXPECT_EQ(a->Play(), nullptr);
}

}  // namespace
}  // namespace pf
