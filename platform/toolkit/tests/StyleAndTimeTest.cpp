/*
 * Checks styles, layout and everything driven by panel time while a test advances the world in
 * fixed steps. A test builds elements under the fixture's root, changes them, then runs frames or
 * validates the layout, and only after that reads the results. Times are counted from the frame
 * that first sees a change, so several tests run one frame beforehand to settle a baseline. Raw
 * element pointers are good only while the element is in a tree at frame end.
 */
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ToolkitFixture.h"
#include "platform/toolkit/ScrollView.h"
#include "platform/toolkit/StyleSheet.h"

namespace pf::tk {
namespace {

class StyleAndTimeTest : public ToolkitFixture {
 protected:
  // Frames of 50 ms.
  void Run(int frames) { world.Frames(frames, 0.05f); }
  // Panel time is in milliseconds while Run passes its step in seconds, so one frame of 0.05 adds
  // 50 here.
  double Now() const { return panel->timeMs(); }
};

// Rules merge property by property: the label takes its height from Label.big and its margin from
// .big, which Label.big does not set. The stronger rule is listed first, so list order alone would
// give a height of 5.
TEST_F(StyleAndTimeTest, InlineBeatsTheMoreSpecificSelectorWhichBeatsTheClassOne) {
  auto sheet = StyleSheet::FromJson(nlohmann::json::parse(R"({"rules": [
      {"selector": "Label.big", "style": {"width": 30, "height": 7}},
      {"selector": ".big", "style": {"width": 10, "height": 5, "margin-left": 3}}]})"),
                                    "test.style.json");
  ASSERT_NE(sheet, nullptr);
  root()->AddStyleSheet(sheet.get());
  auto* label = VisualElement::Create<Label>();
  label->AddToClassList("big");
  label->style().width = 50.0f;
  root()->Add(label);
  auto* plain = VisualElement::Create<VisualElement>();
  plain->AddToClassList("big");
  root()->Add(plain);
  panel->ValidateLayout();
  EXPECT_FLOAT_EQ(label->layout().width, 50);   // inline
  EXPECT_FLOAT_EQ(label->layout().height, 7);   // type and class over class, though listed first
  EXPECT_FLOAT_EQ(label->resolvedStyle().marginLeft(), 3);
  EXPECT_FLOAT_EQ(plain->layout().height, 5);   // only the class selector matches
  label->style().width = StyleKeyword::Undefined;  // back to the sheets
  panel->ValidateLayout();
  EXPECT_FLOAT_EQ(label->layout().width, 30);
  // The sheet is a local and goes when the test body ends, before TearDown resets the panel, so it
  // is taken off the root first.
  root()->RemoveStyleSheet(sheet.get());
}

TEST_F(StyleAndTimeTest, TransitionRunsStartsAndEndsOnTime) {
  VisualElement* e = Box(root(), "e", 100, 10);
  // The duration is 200 ms and the delay 100 ms, so the start is due 100 ms after the run and the
  // end at 300.
  e->style().SetTransition({"width"}, {0.2f}, {0.1f}, {Ease::Linear});
  // This frame resolves the width of 100, which the transition needs as its starting value.
  Run(1);
  std::vector<std::pair<std::string, long>> log;
  double changedAt = 0;
  auto at = [&](const char* what) { log.push_back({what, std::lround(Now() - changedAt)}); };
  e->RegisterCallback<TransitionRunEvent>([&](TransitionRunEvent& ev) {
    EXPECT_EQ(ev.stylePropertyNames, std::vector<std::string>{"width"});
    at("run");
  });
  e->RegisterCallback<TransitionStartEvent>([&](TransitionStartEvent&) { at("start"); });
  e->RegisterCallback<TransitionEndEvent>([&](TransitionEndEvent&) { at("end"); });
  e->RegisterCallback<TransitionCancelEvent>([&](TransitionCancelEvent&) { at("cancel"); });
  e->style().width = 300.0f;
  changedAt = Now() + 50;  // seen by the next frame's update
  Run(1);                                   // the run
  Run(1);
  EXPECT_FLOAT_EQ(e->layout().width, 100);  // in its delay
  // Of these 200 ms the delay takes 100, so half of the duration is over: 100 + (300 - 100) * 0.5
  // = 200.
  Run(3);                                   // 200 ms after the run: halfway
  EXPECT_FLOAT_EQ(e->layout().width, 200);
  Run(4);
  EXPECT_FLOAT_EQ(e->layout().width, 300);
  using L = std::vector<std::pair<std::string, long>>;
  EXPECT_EQ(log, (L{{"run", 0}, {"start", 100}, {"end", 300}}));
}

TEST_F(StyleAndTimeTest, ASecondChangeCancelsTheRunningTransition) {
  VisualElement* e = Box(root(), "e", 100, 10);
  e->style().SetTransition({"width"}, {0.2f}, {0.1f}, {Ease::Linear});
  Run(1);
  std::vector<std::string> log;
  e->RegisterCallback<TransitionRunEvent>([&](TransitionRunEvent&) { log.push_back("run"); });
  e->RegisterCallback<TransitionCancelEvent>([&](TransitionCancelEvent&) { log.push_back("cancel"); });
  e->RegisterCallback<TransitionEndEvent>([&](TransitionEndEvent&) { log.push_back("end"); });
  e->style().width = 300.0f;
  // After the 100 ms delay 50 of the 200 ms have run, about a quarter of the way from 100 to 300.
  // The checks only ask for a value strictly between the two ends.
  Run(4);  // 150 ms after the first change was seen
  const float reached = e->layout().width;
  EXPECT_GT(reached, 100);
  EXPECT_LT(reached, 300);
  e->style().width = 0.0f;
  // The frame that sees the change cancels the old transition and runs the new one, which is still
  // in its own 100 ms delay. The width therefore equals the value read before this frame.
  Run(1);
  EXPECT_EQ(log, (std::vector<std::string>{"run", "cancel", "run"}));
  EXPECT_FLOAT_EQ(e->layout().width, reached);  // the new one starts where the old one was
  // 500 ms cover the delay and duration of the second transition, 300 ms together.
  Run(10);
  EXPECT_EQ(log.back(), "end");
  EXPECT_FLOAT_EQ(e->layout().width, 0);
}

TEST_F(StyleAndTimeTest, SchedulerItemStopsWhenItsElementLeavesThePanel) {
  VisualElement* e = Box(root(), "e", 10, 10);
  Run(1);
  const double start = Now();
  std::vector<long> runs;
  e->schedule().Execute([&] { runs.push_back(std::lround(Now() - start)); }).StartingIn(100).Every(100);
  Run(1);  // the item starts counting at this update
  const double counted = Now();
  // 200 ms from the counting frame hold exactly two runs, at 100 and at 200.
  Run(4);
  e->RemoveFromHierarchy();
  // Another 500 ms would add five runs if the item went on without its element.
  Run(10);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0] - std::lround(counted - start), 100);
  EXPECT_EQ(runs[1] - std::lround(counted - start), 200);

  // Run at the next pass, and pause / resume.
  VisualElement* f = Box(root(), "f", 10, 10);
  int n = 0;
  // Without StartingIn the first run comes at the next pass, not after the first 50 ms interval.
  auto& item = f->schedule().Execute([&] { ++n; }).Every(50);
  Run(1);
  EXPECT_EQ(n, 1);
  item.Pause();
  // The 150 ms spent paused are not made up later: the single frame after Resume adds one run, not
  // four.
  Run(3);
  EXPECT_EQ(n, 1);
  item.Resume();
  Run(1);
  EXPECT_EQ(n, 2);
}

TEST_F(StyleAndTimeTest, ContentIsGeneratedAgainAfterAStyleChangeOnly) {
  VisualElement* e = Box(root(), "e", 10, 10);
  int generated = 0;
  e->generateVisualContent = [&](MeshGenerationContext&) { ++generated; };
  Run(1);
  EXPECT_EQ(generated, 1);  // its first layout
  Run(2);
  EXPECT_EQ(generated, 1);
  e->style().backgroundColor = Color(1, 0, 0, 1);
  Run(1);
  EXPECT_EQ(generated, 2);
  e->style().backgroundColor = Color(1, 0, 0, 1);  // the same value
  // Both harmless changes are made in the same frame, so an unchanged count of 2 covers the two of
  // them.
  e->AddToClassList("unstyled");                   // no rule changes a value
  Run(1);
  EXPECT_EQ(generated, 2);
}

TEST_F(StyleAndTimeTest, ElementsOutsideATreeAtFrameEndAreDestroyed) {
  VisualElement* a = Box(root(), "a", 10, 10);
  VisualElement* b = Box(root(), "b", 10, 10);
  VisualElement* other = Box(root(), "other", 10, 10);
  auto* never = VisualElement::Create();
  VisualElement* child = Box(b, "child", 1, 1);
  // A Ref turns false once its element is destroyed, so the test can ask about elements whose raw
  // pointers may already dangle.
  Ref<VisualElement> ra(a), rb(b), rnever(never), rchild(child);
  a->RemoveFromHierarchy();
  other->Add(a);  // moved within the frame
  b->RemoveFromHierarchy();
  Run(1);
  EXPECT_TRUE(ra);
  EXPECT_EQ(ra->parent(), other);
  EXPECT_FALSE(rb);
  EXPECT_FALSE(rchild);
  EXPECT_FALSE(rnever);

  // Clear orphans the children too.
  VisualElement* c = Box(other, "c", 1, 1);
  Ref<VisualElement> rc(c);
  // This orphans a as well, since it was moved under other above; that is why ra is false at the
  // end. Both live on until the frame ends.
  other->Clear();
  EXPECT_TRUE(rc);
  Run(1);
  EXPECT_FALSE(rc);
  EXPECT_FALSE(ra);
}

TEST_F(StyleAndTimeTest, ListViewMakesOnlyTheVisibleRows) {
  auto* list = VisualElement::Create<ListView>();
  list->style().width = 100.0f;
  list->style().height = 200.0f;
  int made = 0;
  std::vector<std::pair<VisualElement*, int>> bound;
  list->makeItem = [&] {
    ++made;
    return VisualElement::Create<Label>();
  };
  list->bindItem = [&](VisualElement* row, int index) {
    bound.push_back({row, index});
    static_cast<Label*>(row)->SetText("item " + std::to_string(index));
  };
  // A height of 200 over rows of 20 shows 10 rows, and the limit of 12 leaves two to spare.
  list->SetFixedItemHeight(20);
  list->SetItemsCount(1000);
  root()->Add(list);
  Run(2);
  EXPECT_GT(list->rowCount(), 0);
  EXPECT_LE(list->rowCount(), 12);
  EXPECT_LE(made, 12);
  ASSERT_FALSE(bound.empty());
  EXPECT_EQ(bound.front().second, 0);
  EXPECT_EQ(bound.front().first, list->GetRootElementForIndex(0));
  EXPECT_EQ(static_cast<Label*>(list->GetRootElementForIndex(3))->text(), "item 3");

  list->ScrollToItem(500);
  Run(2);
  // The counter includes the rows made before the jump, so staying within 12 means that existing
  // rows were bound to the new indexes.
  EXPECT_LE(made, 12);
  ASSERT_NE(list->GetRootElementForIndex(500), nullptr);
  EXPECT_EQ(list->GetRootElementForIndex(0), nullptr);
  EXPECT_EQ(static_cast<Label*>(list->GetRootElementForIndex(500))->text(), "item 500");
}

TEST_F(StyleAndTimeTest, PositionAnimationIsLinearAndCompletesOnce) {
  VisualElement* e = Box(root(), "e", 10, 10);
  int completed = 0;
  e->experimental().animation.Position({300, 0, 0}, 300).OnCompleted([&] { ++completed; });
  Run(1);  // the animation starts at this update
  // 150 of the 300 ms on a linear curve give 300 * 0.5 = 150.
  Run(3);
  EXPECT_FLOAT_EQ(e->transform().position().x, 150);
  Run(3);
  EXPECT_FLOAT_EQ(e->transform().position().x, 300);
  // Frames past the end show that completion does not repeat and that a finished animation no
  // longer counts as running.
  Run(5);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(e->experimental().animation.runningCount(), 0);

  // Stopped before its end: no completion, the position stays where it was.
  e->experimental().animation.Position({0, 0, 0}, 300).OnCompleted([&] { ++completed; }).Stop();
  Run(10);
  EXPECT_EQ(completed, 1);
  EXPECT_FLOAT_EQ(e->transform().position().x, 300);
  EXPECT_FLOAT_EQ(e->worldBound().x, 300);
}

}  // namespace
}  // namespace pf::tk
