/*
 * Checks how a pressed button shrinks to 0.9 of its base scale and grows back on release, driven
 * by touches on a 200 by 80 box. The fixture sets the node's scale before it adds the component,
 * so the base is 2 and not 1. Scales are read after single frames, as a step ends within a few of
 * them.
 */
#include "ui/widgets/UIBtnScaleEffect.h"

#include <gtest/gtest.h>

#include "platform/canvas/tests/CanvasFixture.h"
#include "ui/widgets/WidgetTypes.h"

namespace hm {
namespace {

// Frames of 0.1 s; the clock's fixed step stays 0.02 s, so a step of 0.02 s takes one frame.
class UIBtnScaleEffectTest : public pf::CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    WidgetTypes::Register();
    button = ImageBox("Btn", canvasNode, {100, 100, 200, 80})->node();
    button->transform()->SetLocalScale({2, 2, 2});
    effect = button->AddComponent<UIBtnScaleEffect>();
  }
  float Scale() const { return button->transform()->localScale().x; }

  pf::Node* button = nullptr;
  UIBtnScaleEffect* effect = nullptr;
};

TEST_F(UIBtnScaleEffectTest, PressAndReleaseStepByTheFixedStep) {
  ASSERT_FLOAT_EQ(world.clock().fixedDeltaTime(), 0.02f);
  EXPECT_EQ(effect->baseScle, (pf::Vec3{2, 2, 2}));
  pf::Input::BeginTouch(0, {150, 120});
  world.Frames(1);
  EXPECT_FLOAT_EQ(Scale(), 2);  // the step's first frame: t = 0
  world.Frames(1);
  EXPECT_FLOAT_EQ(Scale(), 2 * 0.9f);
  EXPECT_FALSE(effect->stepRunning());

  pf::Input::EndTouch(0, {150, 120});
  world.Frames(1);
  EXPECT_FLOAT_EQ(Scale(), 2 * 0.9f);
  world.Frames(1);
  // The way back takes 0.03 s, so after 0.02 s it is two thirds done: 2 x (0.9 + 0.0667) = 1.933.
  // The next frame ends it at 2.
  EXPECT_NEAR(Scale(), 2 * (0.9f + 0.1f * (0.02f / 0.03f)), 1e-5);
  world.Frames(1);
  EXPECT_FLOAT_EQ(Scale(), 2);
  EXPECT_FALSE(effect->stepRunning());
}

TEST_F(UIBtnScaleEffectTest, DisablingEndsTheStepAtTheBaseScale) {
  pf::Input::BeginTouch(0, {150, 120});
  world.Frames(2);
  pf::Input::EndTouch(0, {150, 120});
  world.Frames(1);
  ASSERT_TRUE(effect->stepRunning());
  // Disabling in mid-release puts the node back at 2 at once, with no further frame.
  effect->SetEnabled(false);
  EXPECT_FLOAT_EQ(Scale(), 2);
  EXPECT_FALSE(effect->stepRunning());
  effect->SetEnabled(true);
  world.Frames(3);
  EXPECT_FLOAT_EQ(Scale(), 2);
}

TEST_F(UIBtnScaleEffectTest, ATargetScalesInsteadOfItsOwnNode) {
  pf::Node* other = pf::Node::Create("Target", canvasNode);
  auto* target = other->AddComponent<pf::RectTransform>();
  pf::Node* n = ImageBox("Btn2", canvasNode, {400, 100, 100, 80})->node();
  // Inactive until m_kTarget is set, so the component is first enabled with its target in place.
  n->SetActive(false);
  auto* e = n->AddComponent<UIBtnScaleEffect>();
  e->m_kTarget = target;
  n->SetActive(true);
  pf::Input::BeginTouch(0, {450, 120});
  world.Frames(2);
  EXPECT_FLOAT_EQ(other->transform()->localScale().x, 0.9f);
  EXPECT_FLOAT_EQ(n->transform()->localScale().x, 1);
}

}  // namespace
}  // namespace hm
