/*
 * Drives a list by drag, fling, wheel, normalized position and scrollbar, and checks where the
 * content lands and which items are live. Input changes the position or velocity at once, while
 * springing, slowing down and change events need stepped frames. Expected places follow from the
 * fixture's sizes: items of 100 with spacing 10 start 110 apart, and the view is 500 high. The
 * closing tests resize the list itself and check that stretched rectangles and the viewport
 * follow.
 */
#include <cmath>

#include "ListFixture.h"
#include "platform/canvas/PointerEventData.h"
#include "platform/canvas/RectSizeChangedHandler.h"
#include "platform/canvas/Scrollbar.h"

namespace hm::testing {
namespace {

class RecycleScrollMovementTest : public ListFixture {
 protected:
  // A drag that begins at `from` (screen) and is at `to` now.
  void BeginDrag(pf::Vec2 from) {
    // The shared event is reset so that nothing is left from an earlier drag. The potential drag
    // is announced before the drag begins, the order in which an event system reports them.
    ev = {};
    ev.pressPosition = ev.position = from;
    list->OnInitializePotentialDrag(ev);
    list->OnBeginDrag(ev);
  }
  void DragTo(pf::Vec2 to) {
    ev.position = to;
    list->OnDrag(ev);
  }
  void EndDrag() { list->OnEndDrag(ev); }
  float Y() const { return content->anchoredPosition().y; }

  pf::PointerEventData ev;
};

TEST_F(RecycleScrollMovementTest, ElasticEdgeGivesAndSpringsBack) {
  Make({});
  list->m_MovementType = RecycleScrollRectBase::MovementType::Elastic;
  list->RefillCells(0, 0);
  BeginDrag({300, 400});
  DragTo({300, 300});  // 100 past the top edge of a 500-high view
  // 500 * (1 - 1 / 1.11) is about 49.5, so the content gives only half of the 100 the pointer
  // moved. It is negative because the content is pulled down from the top edge.
  EXPECT_NEAR(Y(), -(1 - 1 / 1.11f) * 500, 1e-2f);
  EXPECT_NEAR(Y(), -49.5f, 0.1f);
  EndDrag();
  // Clearing the velocity makes the spring start from rest, whatever the drag left behind.
  list->SetVelocity({0, 0});
  world.Frames(25);  // 0.5 s
  EXPECT_NEAR(Y(), 0, 1.0f);
  EXPECT_EQ(Invariant(), "");
}

TEST_F(RecycleScrollMovementTest, FlingSlowsByTheDecelerationRateAndStops) {
  Make({.total = 10000});
  list->RefillCells(0, 0);
  list->SetVelocity({0, 400});
  world.Frames(50);  // 1 s
  // The rate is the share of speed kept per second, not per frame: 400 * 0.135 = 54 after 50
  // frames of 0.02 s.
  EXPECT_NEAR(list->velocity().y, 400 * 0.135f, 0.5f);
  // Decay alone only approaches zero, so this waits for the list to cut a small speed to exactly
  // 0.
  ASSERT_TRUE(world.StepUntil([&] { return list->velocity().y == 0; }));
  EXPECT_EQ(list->velocity(), pf::Vec2::zero());
  const float stopped = Y();
  world.Frames(5);
  EXPECT_FLOAT_EQ(Y(), stopped);
  EXPECT_EQ(Invariant(), "");
}

TEST_F(RecycleScrollMovementTest, LongDragRecyclesAlongTheWay) {
  Make({.total = 10000});
  list->RefillCells(0, 0);
  BeginDrag({300, 100});
  // Forty lines in 80 steps make 55 per step, half a line, so stops fall both on line starts and
  // in between.
  const float distance = 40 * 110;
  for (int step = 1; step <= 80; ++step) {
    const float moved = distance * step / 80;
    DragTo({300, 100 + moved});
    world.Step();
    ASSERT_EQ(Invariant(), "") << "step " << step;
    // The item at the view's top edge: after 275 units, 275 / 110 = 2.5 gives item 2.
    const int top = static_cast<int>(std::floor(moved / 110));
    ASSERT_LE(list->itemTypeStart, top) << "step " << step;
    // The end is exclusive and must lie past the item at the bottom edge: after 275 units, 775 /
    // 110 is just over 7, so the end must be at least 8.
    ASSERT_GT(list->itemTypeEnd, static_cast<int>(std::floor((moved + 500) / 110))) << "step " << step;
    // The item's top sticks out above the view by the part already scrolled: after 275 units item
    // 2 ends at 500 + (275 - 220) = 555.
    ASSERT_NEAR(ItemBounds(top).max().y, 500 + (moved - top * 110), 0.05f) << "step " << step;
  }
  EXPECT_GT(list->velocity().y, 0);  // the drag's speed is estimated
  EndDrag();
  // At most six such lines touch a 500 high view, so the cap leaves room for spares and still
  // proves that nodes are given back on the way.
  EXPECT_LE(content->node()->childCount(), 10);
}

TEST_F(RecycleScrollMovementTest, ViewOfNoSizeGivesNoRubberBand) {
  // A view size of 0 must yield a plain 0, since a NaN here would spread into the content
  // position.
  EXPECT_EQ(pf::ScrollBounds::RubberDelta(100, 0), 0);
  EXPECT_NEAR(pf::ScrollBounds::RubberDelta(-100, 500), -(1 - 1 / 1.11f) * 500, 1e-3f);
  Make({});
  list->m_MovementType = RecycleScrollRectBase::MovementType::Elastic;
  list->RefillCells(0, 0);
  // The height collapses only after the refill, so the drag meets a list that already has live
  // items.
  view->SetSizeDelta({400, 0});
  BeginDrag({300, 400});
  DragTo({300, 300});
  EXPECT_TRUE(std::isfinite(Y()));
  EXPECT_TRUE(std::isfinite(content->anchoredPosition().x));
}

TEST_F(RecycleScrollMovementTest, FrameOfNoTimeKeepsTheDragVelocity) {
  Make({.total = 10000});
  list->RefillCells(0, 0);
  BeginDrag({300, 100});
  DragTo({300, 150});
  world.Step();
  DragTo({300, 200});
  world.Step();
  const pf::Vec2 before = list->velocity();
  ASSERT_GT(before.y, 0);
  DragTo({300, 260});
  // The pointer has moved 60 but no time passes; dividing by that zero would make the speed
  // infinite, so the old value has to stay.
  world.Step(0.0f);
  EXPECT_EQ(list->velocity(), before);
  EXPECT_TRUE(std::isfinite(list->velocity().y));
}

TEST_F(RecycleScrollMovementTest, WheelOnAVerticalListTakesTheLargerComponent) {
  struct Case {
    pf::Vec2 delta;
    float dy;
  };
  // The component with the larger magnitude wins; x keeps its sign and y is flipped. {1, -4} gives
  // 4, and with the sensitivity of 2 the content moves by 8.
  for (const Case& c : {Case{{3, -1}, 3}, Case{{1, -4}, 4}, Case{{-5, 2}, -5}, Case{{0, 2}, -2}}) {
    Make({.total = 10000});
    list->RefillCells(0, 0);
    // Starting at 500 leaves room for the negative cases, the largest of which moves by -5 * 2 =
    // -10.
    list->SetContentAnchoredPosition({0, 500});
    list->m_ScrollSensitivity = 2;
    const float y0 = Y();
    pf::PointerEventData wheel;
    wheel.scrollDelta = c.delta;
    list->OnScroll(wheel);
    EXPECT_NEAR(Y() - y0, c.dy * 2, 1e-3f) << c.delta.x << "," << c.delta.y;
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0);
  }
}

TEST_F(RecycleScrollMovementTest, EmptyListReadsTheMiddleAndIgnoresWrites) {
  Make({.total = 0});
  list->RefillCells(0, 0);
  // With no items there is no hidden length to divide by, so both axes read the middle.
  EXPECT_EQ(list->normalizedPosition(), pf::Vec2(0.5f, 0.5f));
  const pf::Vec2 at = content->anchoredPosition();
  list->SetVerticalNormalizedPosition(0.2f);
  list->SetNormalizedPosition(pf::Vec2{0.9f, 0.9f});
  EXPECT_EQ(content->anchoredPosition(), at);
}

// 100 lines of 100 with spacing 10: 10990 in all, 10490 of it hidden behind a 500 view.
TEST_F(RecycleScrollMovementTest, NormalizedPositionSpansTheWholeList) {
  Make({});
  list->RefillCells(0, 0);
  EXPECT_NEAR(list->verticalNormalizedPosition(), 0, 1e-4f);
  list->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(list->verticalNormalizedPosition(), 0.5f, 1e-3f);
  EXPECT_EQ(Invariant(), "");
  // 5245 down the list: item 47 begins at 5170.
  EXPECT_NEAR(ItemBounds(47).max().y, 500 + (5245 - 47 * 110), 0.5f);
  list->SetVerticalNormalizedPosition(1);
  EXPECT_NEAR(list->verticalNormalizedPosition(), 1, 1e-3f);
  // At 1 the whole hidden length has passed, so the last item's lower edge meets the bottom of the
  // view.
  EXPECT_NEAR(ItemBounds(99).min().y, 0, 0.5f);
}

TEST_F(RecycleScrollMovementTest, TargetWithinADeadZoneMovesNothing) {
  Make({});
  list->RefillCells(0, 0);
  list->SetVerticalNormalizedPosition(0.3f);
  const pf::Vec2 at = content->anchoredPosition();
  const float v = list->verticalNormalizedPosition();
  // The velocity serves as a witness: a write that takes effect stops the movement, an ignored one
  // leaves it at 50.
  list->SetVelocity({0, 50});
  // Dividing by the hidden length turns a distance into a normalized step. A move of 0.005 units
  // is ignored, while the 0.05 below is carried out.
  list->SetVerticalNormalizedPosition(v + 0.005f / 10490);
  EXPECT_EQ(content->anchoredPosition().y, at.y);
  EXPECT_EQ(list->velocity().y, 50);
  list->SetVerticalNormalizedPosition(v + 0.05f / 10490);
  EXPECT_NE(content->anchoredPosition().y, at.y);
  EXPECT_EQ(list->velocity().y, 0);
}

TEST_F(RecycleScrollMovementTest, ValueChangedFiresWhenTheContentMoves) {
  Make({});
  list->RefillCells(0, 0);
  std::vector<pf::Vec2> seen;
  list->onValueChanged().AddListener([&](pf::Vec2 v) { seen.push_back(v); });
  // These frames let any event caused by the refill fire first, so the next two can show that a
  // resting list stays silent.
  world.Frames(2);
  seen.clear();
  world.Frames(2);
  EXPECT_TRUE(seen.empty());
  MoveTo(1049);
  world.Step();
  ASSERT_EQ(seen.size(), 1u);
  // 1049 is a tenth of the hidden 10490, so the single event carries about 0.1.
  EXPECT_NEAR(seen[0].y, 1049.0f / 10490, 1e-3f);
}

class RecycleScrollbarTest : public ListFixture {
 protected:
  pf::Scrollbar* Bar(const char* name, pf::Node* parent, pf::Vec2 size) {
    pf::Node* n = pf::Node::Create(name, parent);
    auto* rt = n->AddComponent<pf::RectTransform>();
    rt->SetSizeDelta(size);
    auto* bar = n->AddComponent<pf::Scrollbar>();
    // Value 0 is then at the top, in line with a normalized position of 0 at the start of the
    // list.
    bar->direction = pf::Scrollbar::Direction::TopToBottom;
    return bar;
  }
};

TEST_F(RecycleScrollbarTest, ReplacedBarNoLongerMovesTheList) {
  Make({});
  list->RefillCells(0, 0);
  pf::Scrollbar* a = Bar("a", canvasNode, {20, 500});
  pf::Scrollbar* b = Bar("b", canvasNode, {20, 500});
  list->SetVerticalScrollbar(a);
  list->SetVerticalScrollbar(b);
  const pf::Vec2 at = content->anchoredPosition();
  // The list must have stopped listening to the first bar when the second took its place, or this
  // would scroll to the middle.
  a->SetValue(0.5f);
  EXPECT_EQ(content->anchoredPosition(), at);
  b->SetValue(0.5f);
  EXPECT_NEAR(list->verticalNormalizedPosition(), 0.5f, 1e-3f);
  // Disabled, the list listens to no bar; enabled again, to the new one only.
  list->SetEnabled(false);
  const pf::Vec2 mid = content->anchoredPosition();
  b->SetValue(0.9f);
  EXPECT_EQ(content->anchoredPosition(), mid);
  list->SetEnabled(true);
  b->SetValue(0.1f);
  EXPECT_NEAR(list->verticalNormalizedPosition(), 0.1f, 1e-3f);
}

TEST_F(RecycleScrollbarTest, BarSizeAndValueFollowTheWholeList) {
  Make({});
  list->RefillCells(0, 0);
  pf::Scrollbar* bar = Bar("bar", canvasNode, {20, 500});
  list->SetVerticalScrollbar(bar);
  list->SetVerticalNormalizedPosition(0.25f);
  world.Step();
  // The bar shows the visible share of the full length, 500 / 10990 or about 0.045. That length
  // has to cover all 100 items, although only a few have nodes.
  EXPECT_NEAR(bar->size(), 500.0f / 10990, 1e-3f);
  EXPECT_NEAR(bar->value(), 0.25f, 1e-3f);
}

TEST_F(RecycleScrollbarTest, AutoHideAndExpandViewportNarrowsTheViewWhileNeeded) {
  Make({.total = 2});
  // A viewport child of the list holds the content; the bar is a child of the list too.
  pf::Node* vpNode = pf::Node::Create("viewport", list->node());
  auto* vp = vpNode->AddComponent<pf::RectTransform>();
  vp->SetAnchors({0, 0}, {1, 1});
  vp->SetPivot({0, 1});
  // The stretched viewport starts as 350 x 450, so reaching 400 x 500 later proves that the list
  // has taken over its size.
  vp->SetSizeDelta({-50, -50});
  content->node()->SetParent(vpNode, false);
  list->SetViewport(vp);
  pf::Scrollbar* bar = Bar("bar", list->node(), {20, 500});
  list->SetVerticalScrollbarSpacing(5);
  list->SetVerticalScrollbar(bar);
  list->SetVerticalScrollbarVisibility(RecycleScrollRectBase::ScrollbarVisibility::AutoHideAndExpandViewport);
  list->RefillCells(0, 0);
  pf::Canvas::ForceUpdateCanvases();
  world.Step();
  // Two items need 2 * 100 + 10 = 210 of the 500 available, so the bar hides and its room goes to
  // the viewport.
  EXPECT_FALSE(bar->node()->activeSelf());
  EXPECT_FLOAT_EQ(vp->rect().width, 400);
  EXPECT_FLOAT_EQ(vp->rect().height, 500);
  ASSERT_EQ(list->m_Tracker.driven.size(), 1u);

  list->totalCount = 100;
  list->RefillCells(0, 0);
  list->SetVerticalScrollbarVisibility(RecycleScrollRectBase::ScrollbarVisibility::AutoHideAndExpandViewport);
  pf::Canvas::ForceUpdateCanvases();
  world.Step();
  EXPECT_TRUE(bar->node()->activeSelf());
  // The bar takes its width of 20 plus the spacing of 5 from the viewport.
  EXPECT_FLOAT_EQ(vp->rect().width, 400 - 25);
  EXPECT_EQ(Invariant(), "");

  list->SetEnabled(false);
  // Disabling the list must release the rectangles it was driving.
  EXPECT_TRUE(list->m_Tracker.driven.empty());
}

TEST_F(RecycleScrollbarTest, PermanentBarShowsWhileItsAxisMoves) {
  Make({.total = 2});
  list->RefillCells(0, 0);
  pf::Scrollbar* v = Bar("v", canvasNode, {20, 500});
  pf::Scrollbar* h = Bar("h", canvasNode, {400, 20});
  list->SetVerticalScrollbar(v);
  list->SetHorizontalScrollbar(h);
  world.Step();
  EXPECT_TRUE(v->node()->activeSelf());   // vertical moves, whether needed or not
  EXPECT_FALSE(h->node()->activeSelf());  // the list does not move horizontally
  list->SetVerticalScrollbarVisibility(RecycleScrollRectBase::ScrollbarVisibility::AutoHide);
  world.Step();
  // The two items fit in the view, so this mode hides the bar that the permanent mode kept.
  EXPECT_FALSE(v->node()->activeSelf());
}

}  // namespace
}  // namespace hm::testing

namespace hm::testing {
namespace {

// Counts size notifications, so a test can tell a real change from a repeated or unrelated one.
class SizeProbe : public pf::Component, public pf::IRectSizeChangedHandler {
 public:
  void OnRectTransformDimensionsChange() override { ++calls; }
  int calls = 0;
};

TEST_F(RecycleScrollbarTest, NewSizeOfTheListReachesTheRectanglesThatStretchWithIt) {
  Make({});
  list->RefillCells(0, 0);
  // The content stretches across the list: its width follows the list's.
  auto* probe = content->node()->AddComponent<SizeProbe>();
  // Moving the list leaves its size alone, so the stretched content must not be notified.
  view->SetAnchoredPosition({120, 100});
  EXPECT_EQ(probe->calls, 0);
  view->SetSizeDelta({300, 500});
  EXPECT_EQ(probe->calls, 1);
  // Writing the same size again is no change and must not notify a second time.
  view->SetSizeDelta({300, 500});
  EXPECT_EQ(probe->calls, 1);
}

TEST_F(RecycleScrollbarTest, ResizedListLaysItsViewportOutAgain) {
  Make({});
  pf::Node* vpNode = pf::Node::Create("viewport", list->node());
  auto* vp = vpNode->AddComponent<pf::RectTransform>();
  vp->SetAnchors({0, 0}, {1, 1});
  vp->SetPivot({0, 1});
  content->node()->SetParent(vpNode, false);
  list->SetViewport(vp);
  pf::Scrollbar* bar = Bar("bar", list->node(), {20, 500});
  list->SetVerticalScrollbar(bar);
  list->SetVerticalScrollbarVisibility(RecycleScrollRectBase::ScrollbarVisibility::AutoHideAndExpandViewport);
  list->RefillCells(0, 0);
  pf::Canvas::ForceUpdateCanvases();
  EXPECT_FLOAT_EQ(vp->rect().width, 400 - 20);
  // The bar's 20 must come off the new width, giving 280; a viewport still using the earlier
  // layout would be wrong by the 100 that the list lost.
  view->SetSizeDelta({300, 500});
  pf::Canvas::ForceUpdateCanvases();
  EXPECT_FLOAT_EQ(vp->rect().width, 300 - 20);
}

}  // namespace
}  // namespace hm::testing
