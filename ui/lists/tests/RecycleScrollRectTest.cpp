#include <cmath>

#include "ListFixture.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasUpdateRegistry.h"
#include "platform/core/Object.h"
#include "platform/testkit/LogCapture.h"

namespace hm::testing {
namespace {

class RecycleScrollRectTest : public ListFixture {};

TEST_F(RecycleScrollRectTest, RefillFromTheStartFillsTheViewAndSetsTheThreshold) {
  Make({});
  list->RefillCells(0, 0);
  // 100 + 4 x 110 = 540 >= 500.
  EXPECT_EQ(Live(), Range(0, 4));
  EXPECT_FLOAT_EQ(list->threshold, 165);
  EXPECT_EQ(Invariant(), "");
  EXPECT_FLOAT_EQ(P(), 0);
  EXPECT_NEAR(ItemBounds(0).max().y, 500, 1e-3f);
  EXPECT_NEAR(ItemBounds(4).max().y, 500 - 4 * 110, 1e-3f);
  EXPECT_EQ(list->StartLine(), 0);
  EXPECT_EQ(list->CurrentLines(), 5);
  EXPECT_EQ(list->TotalLines(), 100);
}

// The item under the view's top edge is always the one the whole scroll distance says, so the
// content shifts of the recycling keep the items in place.
TEST_F(RecycleScrollRectTest, MovingToTheMiddleRecyclesAFewNodes) {
  Make({});
  list->RefillCells(0, 0);
  const float target = 50 * 110 - 250;
  float moved = 0;
  int most = 0;
  for (int step = 0; step < 60; ++step) {
    MoveBy(target / 60);
    moved += target / 60;
    ASSERT_EQ(Invariant(), "") << "step " << step;
    most = std::max(most, content->node()->childCount());
    const int top = static_cast<int>(std::floor(moved / 110));
    ASSERT_LE(list->itemTypeStart, top) << "step " << step;
    ASSERT_GT(list->itemTypeEnd, static_cast<int>(std::floor((moved + 500) / 110))) << "step " << step;
    ASSERT_NEAR(ItemBounds(top).max().y, 500 + (moved - top * 110), 0.05f) << "step " << step;
  }
  EXPECT_LE(most, 10);
  EXPECT_LE(items->created, 10);
  EXPECT_LE(list->itemTypeStart, 47);
  EXPECT_GE(list->itemTypeEnd, 52);
}

TEST_F(RecycleScrollRectTest, GridRefillStartsAtTheStartOfTheLine) {
  Make({.layout = Layout::Grid});
  list->RefillCells(58, 0);
  EXPECT_EQ(list->itemTypeStart, 57);
  ASSERT_FALSE(Live().empty());
  EXPECT_EQ(Live().front(), 57);
  EXPECT_EQ(list->contentConstraintCount(), 3);
  EXPECT_EQ(list->itemTypeEnd % 3, 0);
  EXPECT_EQ(Invariant(), "");
}

TEST_F(RecycleScrollRectTest, RefillNearTheEndFillsBackwards) {
  struct Case {
    bool reversed;
    int first, last;
    float p;
  };
  // Padding 5: the overshoot 40 plus top and bottom padding.
  for (const Case& c : {Case{false, 95, 99, 50}, Case{true, 0, 4, -50}}) {
    SCOPED_TRACE(c.reversed ? "reversed" : "normal");
    Make({.reversed = c.reversed, .padding = 5});
    list->RefillCells(98, 0);
    EXPECT_EQ(Live(), Range(c.first, c.last));
    EXPECT_NEAR(P(), c.p, 1e-3f);
    EXPECT_EQ(Invariant(), "");
    if (c.reversed)
      EXPECT_NEAR(ItemBounds(0).max().y, 500 - 5, 1e-3f);  // the far end at the leading edge
    else
      EXPECT_NEAR(ItemBounds(99).min().y, 0 + 5, 1e-3f);  // the last item at the trailing edge
  }
}

TEST_F(RecycleScrollRectTest, RefillFromTheEndAlignsEitherEdge) {
  Make({});
  list->RefillCellsFromEnd(0, false);
  EXPECT_EQ(Live(), Range(95, 99));
  EXPECT_NEAR(P(), 40, 1e-3f);
  EXPECT_NEAR(ItemBounds(99).min().y, 0, 1e-3f);
  EXPECT_EQ(Invariant(), "");

  list->RefillCellsFromEnd(0, true);
  EXPECT_EQ(Live(), Range(95, 99));
  EXPECT_NEAR(P(), 0, 1e-3f);
  EXPECT_NEAR(ItemBounds(95).max().y, 500, 1e-3f);
  EXPECT_EQ(Invariant(), "");
}

TEST_F(RecycleScrollRectTest, RefreshAfterTheCountShrinksThenClear) {
  Make({});
  list->RefillCells(0, 0);
  std::vector<pf::Node*> nodes;
  for (int i = 0; i < 3; ++i) nodes.push_back(content->node()->GetChild(i));
  items->Forget();
  list->totalCount = 3;
  list->RefreshCells(false);
  EXPECT_EQ(Live(), Range(0, 2));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(content->node()->GetChild(i), nodes[i]) << "filled again in place";
  EXPECT_EQ(items->filled, Range(0, 2));
  EXPECT_EQ(items->released, (std::vector<int>{3, 4}));
  EXPECT_TRUE(items->allocated.empty());
  EXPECT_EQ(Invariant(), "");

  items->Forget();
  list->ClearCells();
  EXPECT_EQ(items->released, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(content->node()->childCount(), 0);
  EXPECT_EQ(list->totalCount, 0);
  EXPECT_EQ(list->itemTypeStart, 0);
  EXPECT_EQ(list->itemTypeEnd, 0);
}

// 180 down the list: items 1 to 6 live, item 1's top 70 above the view, item 6's bottom 80 below.
TEST_F(RecycleScrollRectTest, EdgeItemsAreTheLinesReachingIntoTheView) {
  Make({});
  list->RefillCells(0, 0);
  MoveBy(180);
  ASSERT_EQ(Live(), Range(1, 6));
  list->RefreshCells(false);  // measures the bounds again
  float offset = 0;
  EXPECT_EQ(list->GetFirstItem(offset), 1);
  EXPECT_NEAR(offset, -70, 1e-3f);
  EXPECT_EQ(list->GetLastItem(offset), 6);
  EXPECT_NEAR(offset, 80, 1e-3f);
  // Item 1 leaves the view but stays live (160 above it, within the threshold); item 2's line,
  // its spacing included, starts 60 above the view.
  MoveBy(90);
  ASSERT_EQ(Live().front(), 1);
  EXPECT_EQ(list->GetFirstItem(offset), 2);
  EXPECT_NEAR(offset, -60, 1e-3f);
}

TEST_F(RecycleScrollRectTest, ScrollToCellChecksTheIndexAndJumpsAtSpeedZero) {
  Make({});
  list->RefillCells(0, 0);
  {
    pf::LogCapture log;
    list->ScrollToCell(list->totalCount, 1000);
    EXPECT_TRUE(log.Contains("invalid index 100"));
    list->ScrollToCellWithinTime(-1, 0.5f);
    EXPECT_TRUE(log.Contains("invalid index -1"));
  }
  EXPECT_FALSE(list->IsScrolling());
  EXPECT_EQ(Live(), Range(0, 4));
  EXPECT_FLOAT_EQ(P(), 0);

  list->ScrollToCell(5, 0);
  EXPECT_FALSE(list->IsScrolling());
  ASSERT_FALSE(Live().empty());
  EXPECT_EQ(Live().front(), 5);
  EXPECT_NEAR(ItemBounds(5).max().y, 500, 1e-3f);
  EXPECT_EQ(Invariant(), "");
}

// The time is game time: at half speed it takes twice the frames.
TEST_F(RecycleScrollRectTest, ScrollWithinTimeReachesTheCellInTime) {
  for (float scale : {1.0f, 0.5f}) {
    SCOPED_TRACE(scale);
    world.clock().SetTimeScale(scale);
    Make({});
    list->RefillCells(0, 0);
    list->ScrollToCellWithinTime(40, 0.5f);
    ASSERT_TRUE(list->IsScrolling());
    const int frames = static_cast<int>(std::lround(0.5f / (0.02f * scale)));
    world.Frames(frames - 2);
    EXPECT_TRUE(list->IsScrolling()) << "not there before the time";
    EXPECT_EQ(Invariant(), "");
    world.Frames(4);  // the first frame waits, and two frames of leeway
    EXPECT_FALSE(list->IsScrolling());
    EXPECT_NEAR(ItemBounds(40).max().y, 500, 0.01f);
    EXPECT_EQ(Invariant(), "");
  }
}

// 50 view sizes on and 40 back: every item keeps its place relative to item 0 (k x 110 below
// its top), the view stays covered, and only items near the new view are asked for.
TEST_F(RecycleScrollRectTest, FarMovesJumpOverTheLinesInBetween) {
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "reversed" : "normal");
    Make({.reversed = reversed, .total = 10000});
    list->RefillCells(reversed ? 10000 : 0, 0);  // item 0 at the leading edge
    ASSERT_EQ(Live().front(), 0);
    const float top0 = ItemBounds(0).max().y;
    float moved = 0;
    for (float move : {25000.f, -20000.f}) {
      items->Forget();
      MoveBy(move);
      moved += move;
      ASSERT_EQ(Invariant(), "");
      const int first = list->itemTypeStart, last = list->itemTypeEnd - 1;
      EXPECT_NEAR(ItemBounds(first).max().y, top0 + moved - first * 110.0f, 0.05f);
      EXPECT_GE(ItemBounds(first).max().y, 500) << "the view's top is covered";
      // Covered up to a spacing: the fill adds at the end before it adds at the start.
      EXPECT_LE(ItemBounds(last).min().y, 10) << "the view's bottom is covered";
      EXPECT_LE(content->node()->childCount(), 10);
      for (int i : items->filled) {
        EXPECT_GE(i, first) << "an item in between was filled";
        EXPECT_LE(i, last) << "an item in between was filled";
      }
      for (int i : items->allocated) EXPECT_TRUE(i >= first && i <= last) << "item " << i << " allocated";
    }
  }
}

TEST_F(RecycleScrollRectTest, EndlessListGoesPastIndexZeroBothWays) {
  Make({.total = -1});
  list->RefillCells(0, 0);
  EXPECT_EQ(Live(), Range(0, 4));
  float moved = 0;
  for (float step : {-300.f, -300.f, -300.f, -1200.f, 900.f, 900.f, 900.f}) {
    MoveBy(step);
    moved += step;
    ASSERT_EQ(Invariant(), "") << "after " << moved;
    const int top = static_cast<int>(std::floor(moved / 110));
    ASSERT_NEAR(ItemBounds(top).max().y, 500 + (moved - top * 110), 0.05f) << "after " << moved;
  }
  bool negative = false;
  for (int i : items->filled) negative = negative || i < 0;
  EXPECT_TRUE(negative) << "negative indexes requested";
  EXPECT_GE(list->itemTypeStart, 0);  // back on the positive side
}

TEST_F(RecycleScrollRectTest, RefreshKeepingThePositionFollowsTheCountChange) {
  struct Case {
    int start, change, expect;
  };
  // 5 inserted at the front: the old first item is now 5 further; 5 removed with start 3: 0.
  for (const Case& c : {Case{20, 5, 25}, Case{3, -5, 0}}) {
    SCOPED_TRACE(c.change);
    Make({});
    list->RefillCells(c.start, 0);
    list->RefreshCellsKeepPos(100 + c.change, true);
    EXPECT_EQ(list->totalCount, 100 + c.change);
    ASSERT_FALSE(Live().empty());
    EXPECT_EQ(Live().front(), c.expect);
    EXPECT_NEAR(ItemBounds(c.expect).max().y, 500, 1e-3f);
    EXPECT_EQ(Invariant(), "");
  }
}

TEST_F(RecycleScrollRectTest, NullItemFromTheSourceStopsTheStepCleanly) {
  Make({});
  bool broken = true;
  items->fail = [&](int i) { return broken && i == 2; };
  pf::LogCapture log;
  list->RefillCells(0, 0);
  EXPECT_TRUE(log.Contains("[RecycleScrollRect.GetFromTempPool] Alloc game object is null."));
  EXPECT_EQ(Live(), Range(0, 1));
  EXPECT_EQ(list->deletedItemTypeStart, 0);
  EXPECT_EQ(list->deletedItemTypeEnd, 0);
  EXPECT_EQ(Invariant(), "");

  // A step with the source still failing changes nothing and leaves no temp items.
  MoveBy(1);
  EXPECT_EQ(Live(), Range(0, 1));
  EXPECT_EQ(Invariant(), "");

  broken = false;
  MoveBy(1);
  EXPECT_EQ(Live(), Range(0, 4));
  EXPECT_EQ(Invariant(), "");
}

TEST_F(RecycleScrollRectTest, ItemsOfNoSizeNeitherDivideNorSkip) {
  Make({.spacing = 0});
  items->size = [](int) { return 0.0f; };
  list->RefillCells(0, 0);
  EXPECT_EQ(Invariant(), "");
  const int endBefore = list->itemTypeEnd;
  items->Forget();
  MoveBy(25000);
  EXPECT_EQ(Invariant(), "");
  EXPECT_TRUE(std::isfinite(P()));
  // The jump skips no line: only the items next to the old ones are asked for.
  EXPECT_LE(list->itemTypeStart, endBefore + 1);
  for (int i : items->filled) EXPECT_LE(i, endBefore + 1) << "a line was skipped";
  EXPECT_FLOAT_EQ(list->threshold, 0);
}

TEST_F(RecycleScrollRectTest, GridConstraintsAreCheckedAtCreation) {
  struct Case {
    bool horizontal;
    pf::GridLayoutGroup::Constraint constraint;
    bool error, warning;
  };
  using C = pf::GridLayoutGroup::Constraint;
  for (const Case& c : {Case{false, C::FixedColumnCount, false, false}, Case{false, C::FixedRowCount, true, false},
                        Case{true, C::FixedRowCount, false, false}, Case{true, C::FixedColumnCount, true, false},
                        Case{false, C::Flexible, true, true}}) {
    SCOPED_TRACE(static_cast<int>(c.constraint) + (c.horizontal ? 10 : 0));
    pf::LogCapture log;
    Make({.horizontal = c.horizontal, .layout = Layout::Grid, .constraint = c.constraint});
    EXPECT_EQ(log.Contains("[RecycleScrollRect] unsupported GridLayoutGroup constraint"), c.error);
    EXPECT_EQ(list->contentConstraintCount(), 3);  // the grid's count, also when flexible
    EXPECT_EQ(log.Contains("[RecycleScrollRect] Flexible not supported yet"), c.warning);
  }
}

TEST_F(RecycleScrollRectTest, HorizontalListRunsLeftToRight) {
  Make({.horizontal = true});
  list->RefillCells(0, 0);
  // 400 wide: 100 + 3 x 110 = 430.
  EXPECT_EQ(Live(), Range(0, 3));
  EXPECT_NEAR(ItemBounds(0).min().x, 0, 1e-3f);
  MoveBy(1000);
  EXPECT_EQ(Invariant(), "");
  const int left = 1000 / 110;
  EXPECT_NEAR(ItemBounds(left).min().x, left * 110 - 1000, 0.05f);
  EXPECT_NEAR(content->anchoredPosition().x, P() * -1, 1e-3f);
}

TEST_F(RecycleScrollRectTest, DestroyingTheListEndsItsScrollRoutine) {
  Make({});
  list->RefillCells(0, 0);
  list->ScrollToCell(90, 500);
  world.Frames(3);
  const pf::Vec2 at = content->anchoredPosition();
  EXPECT_GT(list->GetDimension(at), 0);
  pf::Destroy(list);
  world.Frames(1);
  items->Forget();
  const pf::Vec2 after = content->anchoredPosition();
  world.Frames(10);
  EXPECT_EQ(content->anchoredPosition(), after);
  EXPECT_TRUE(items->filled.empty());
  EXPECT_TRUE(items->allocated.empty());
}

TEST_F(RecycleScrollRectTest, CanvasUpdateMeasuresAfterLayoutOnlyWhileEnabled) {
  Make({});
  list->RefillCells(0, 0);
  content->SetAnchoredPosition({0, 30});
  pf::Canvas::ForceUpdateCanvases();
  EXPECT_TRUE(list->m_HasRebuiltLayout);

  // Disabled: unregistered, and later updates leave it alone.
  list->SetEnabled(false);
  EXPECT_FALSE(list->m_HasRebuiltLayout);
  content->SetAnchoredPosition({0, 60});
  pf::Canvas::ForceUpdateCanvases();
  world.Frames(2);
  EXPECT_FALSE(list->m_HasRebuiltLayout);
  EXPECT_NE(list->m_PrevPosition, (pf::Vec2{0, 60}));

  // Enabled again: the next update records the state after layout.
  list->SetEnabled(true);
  pf::Canvas::ForceUpdateCanvases();
  EXPECT_TRUE(list->m_HasRebuiltLayout);
  EXPECT_EQ(list->m_PrevPosition, (pf::Vec2{0, 60}));
  EXPECT_NEAR(list->m_ContentBounds.max().y, 560, 1e-3f);
}

}  // namespace
}  // namespace hm::testing
