/*
 * Drives a UITimeLine that shares a node with a timeline director and checks its effect on the
 * director, the animators and the log. The fixture builds the node tree while the root is
 * inactive, and Begin then activates it, so the widget collects its bindings with the asset, graph
 * and playables already in place. After that the tests call the widget by asset or animator name,
 * or press a key, and read the histories that the director and animators record. Those histories
 * accumulate, so they are cleared before a step whose entries matter.
 */
#include "ui/widgets/UITimeLine.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/entry/GameEntry.h"
#include "platform/core/Node.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Input.h"
#include "platform/framework/BaseComponent.h"
#include "platform/testkit/LogCapture.h"
#include "platform/testkit/TestWorld.h"
#include "ui/widgets/WidgetTypes.h"

namespace hm {
namespace {

// Matches a whole entry, not a part of one, so the expected text has to be the full history line.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A director over a timeline whose outputs bind two animators on nodes named "Hero" (under A
// and B) and the shortcut's animator; the stream "Anim" twice.
class UITimeLineTest : public ::testing::Test {
 protected:
  UITimeLineTest() {
    WidgetTypes::Register();
    world.AttachInput();
    root = pf::Node::Create("Timeline");
    root->SetActive(false);
    heroA = pf::Node::Create("Hero", pf::Node::Create("A", root))->AddComponent<pf::Animator>();
    heroB = pf::Node::Create("Hero", pf::Node::Create("B", root))->AddComponent<pf::Animator>();
    fx = pf::Node::Create("FX_UI_HeroAdvance", root)->AddComponent<pf::Animator>();
    auto current = std::make_shared<pf::TimelineAsset>("current", 2);
    using T = pf::TimelineTrackType;
    current->AddOutput({"Anim", "Track A", T::Animation, "A/Hero"});
    current->AddOutput({"Anim", "Track B", T::Animation, "B/Hero"});
    current->AddOutput({"Other", "Track C", T::Animation, "B/Hero"});
    current->AddOutput({"Fx", "Track Fx", T::Animation, "FX_UI_HeroAdvance"});
    current->AddOutput({"Markers", "", T::Signal, std::nullopt});
    director = root->AddComponent<pf::TimelineDirector>();
    director->SetPlayableAsset(current);
    director->RebuildGraph();
    line = root->AddComponent<UITimeLine>();
    // The keys are the names that Play and RebindAsset look up; the asset "current" is
    // deliberately not among them.
    line->playables = {{"a", a}, {"test", test}};
  }
  // Input state is static and would otherwise carry over into the next test.
  ~UITimeLineTest() override { pf::Input::Reset(); }

  void Begin() {
    root->SetActive(true);
    world.Frames(1);
    director->ClearHistory();
  }
  // Presses P for one frame.
  void PressP() {
    pf::Input::PressKey(pf::KeyCode::P);
    world.Frames(1);
    // The release gets a frame of its own, so that a later PressP in the same test counts as a new
    // press.
    pf::Input::ReleaseKey(pf::KeyCode::P);
    world.Frames(1);
  }

  pf::TestWorld world{0.1f};
  pf::Node* root = nullptr;
  pf::Animator* heroA = nullptr;
  pf::Animator* heroB = nullptr;
  pf::Animator* fx = nullptr;
  pf::TimelineDirector* director = nullptr;
  UITimeLine* line = nullptr;
  std::shared_ptr<pf::TimelineAsset> a = std::make_shared<pf::TimelineAsset>("a", 1);
  std::shared_ptr<pf::TimelineAsset> test = std::make_shared<pf::TimelineAsset>("test", 1);
};

TEST_F(UITimeLineTest, TheFirstBindingOfEachNameIsKeptAndEveryBoundObjectLogged) {
  pf::LogCapture log;
  Begin();
  EXPECT_EQ(line->m_Director.Get(), director);
  ASSERT_EQ(line->m_Binds.size(), 3u);  // the output without a source object is left out
  EXPECT_EQ(line->m_Binds.at("Anim").Get(), heroA);
  EXPECT_EQ(line->m_Binds.at("Other").Get(), heroB);
  // Keyed by node name: "Hero" is met three times and keeps the animator under A, which leaves two
  // entries.
  ASSERT_EQ(line->m_Animators.size(), 2u);
  EXPECT_EQ(line->m_Animators.at("Hero").Get(), heroA);
  EXPECT_EQ(line->m_Animators.at("FX_UI_HeroAdvance").Get(), fx);
  // The second "Anim" output is logged although its binding is not kept.
  EXPECT_EQ(log.Count("[UITimeLine] Anim bound to Hero"), 2u);
  EXPECT_TRUE(log.Contains("[UITimeLine] Other bound to Hero"));
  EXPECT_TRUE(log.Contains("[UITimeLine] Fx bound to FX_UI_HeroAdvance"));
  EXPECT_EQ(line->m_Assets.size(), 2u);
}

TEST_F(UITimeLineTest, PlaySetsAndRebindsRebindAssetOnlySets) {
  Begin();
  line->Play("a");
  EXPECT_EQ(director->playableAsset(), a);
  EXPECT_TRUE(Has(director->history(), "RebindPlayableGraphOutputs"));
  director->ClearHistory();
  line->RebindAsset("test");
  EXPECT_EQ(director->playableAsset(), test);
  EXPECT_TRUE(Has(director->history(), "SetAsset test"));
  EXPECT_FALSE(Has(director->history(), "RebindPlayableGraphOutputs"));
  director->ClearHistory();
  // Unknown names must leave both the asset and the history untouched.
  line->Play("missing");
  line->RebindAsset("missing");
  line->PlayAnimator("Nobody", "Idle");
  EXPECT_EQ(director->playableAsset(), test);
  EXPECT_TRUE(director->history().empty());
  line->PlayAnimator("Hero", "Idle");
  EXPECT_EQ(heroA->currentState(), "Idle");
  EXPECT_EQ(heroB->currentState(), "");
}

TEST_F(UITimeLineTest, KeyPRunsTheShortcutOnlyWithGMOn) {
  Begin();
  // Off comes first because the asset stays on "test" once the shortcut has run, which would make
  // the check for the off case fail.
  for (bool gm : {false, true}) {
    // The setting is fixed once the base service starts.
    pf::Node* framework = pf::Node::Create("GameFramework");
    auto* base = framework->AddComponent<pf::BaseComponent>();
    std::vector<std::string> items{gm ? "NeedGM=true" : "NeedGM=false"};
    ASSERT_TRUE(base->ApplyOverrides(items));
    GameEntry::InitBuiltinComponents();
    // Makes sure the entry point found the service of this pass and not the one from the pass
    // before.
    ASSERT_EQ(GameEntry::Base(), base);
    director->ClearHistory();
    fx->ClearHistory();
    PressP();
    EXPECT_EQ(Has(fx->history(), "Play FX_UI_HeroAdvanced_LStarsuccess1_1"), gm) << gm;
    EXPECT_EQ(Has(director->history(), "RebindPlayableGraphOutputs"), gm) << gm;
    EXPECT_EQ(director->playableAsset() == test, gm) << gm;
    pf::DestroyImmediate(framework);
  }
}

}  // namespace
}  // namespace hm
