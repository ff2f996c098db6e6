/*
 * Drives a vertical scroll view with simulated touches and checks where its content ends up. The
 * view is 500 high and the content 1500, so the content can travel 1000. Its anchored y runs from
 * 0 at the top to 1000 at the bottom, while the normalized position runs the other way, from 1 to
 * 0. Touches are entered first and the world is then run, and each test picks the movement type
 * and inertia it needs or keeps the defaults.
 */
#include "CanvasFixture.h"
#include "platform/canvas/ScrollRect.h"

namespace pf {
namespace {

class ScrollRectTest : public CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    Image* view = ImageBox("view", canvasNode, {100, 100, 400, 500});
    scroll = view->node()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    content = Node::Create("content", view->node())->AddComponent<RectTransform>();
    // Anchors and pivot on the top edge make an anchored y of 0 mean that the tops of view and
    // content coincide; scrolling down raises y.
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, 1500});
    content->SetAnchoredPosition({0, 0});
    // Fills the content with an image, so there is a graphic under the pointer wherever the drag
    // starts.
    ImageBox("item", content->node(), {0, 0, 400, 1500});
    scroll->content = content;
  }
  // The content follows the pointer from where the drag began: 10 px (the threshold) up from
  // `from`, then on to `to`.
  void Drag(Vec2 from, Vec2 to) {
    Input::BeginTouch(0, from);
    Input::MoveTouch(0, from + Vec2(0, 10));
    Input::MoveTouch(0, to);
    Input::EndTouch(0);
    world.Run(4, 0.1f);
  }
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
};

TEST_F(ScrollRectTest, ClampedDragMovesContentWithinItsBounds) {
  scroll->movementType = ScrollRect::MovementType::Clamped;
  // Without inertia the content stays where the finger left it, so exact positions can be
  // compared.
  scroll->inertia = false;
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);  // at the top
  // The drag begins at y 200 and ends at 500, so the content moves 300 and the position is 1 - 300
  // / 1000 = 0.7.
  Drag({300, 190}, {300, 500});
  EXPECT_NEAR(content->anchoredPosition().y, 300, 1e-3f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.7f, 1e-4f);
  // From 210 to 1000 is 790 more, which would reach 1090; the limit is 1000.
  Drag({300, 200}, {300, 1000});  // past the bottom of the content: held at the edge
  EXPECT_NEAR(content->anchoredPosition().y, 1000, 1e-3f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4f);

  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(content->anchoredPosition().y, 500, 1e-3f);
}

TEST_F(ScrollRectTest, ElasticEdgeGivesThenSpringsBack) {
  Vec2 last;
  scroll->onValueChanged.AddListener([&](Vec2 v) { last = v; });
  Input::BeginTouch(0, {300, 410});
  Input::MoveTouch(0, {300, 400});  // the drag begins here
  Input::MoveTouch(0, {300, 300});  // 100 past the top edge of a 500-high view
  world.Run(3, 0.1f);
  // The pull of 100 is damped to about 49.5, negative because the content is dragged down.
  EXPECT_NEAR(content->anchoredPosition().y, -(1 - 1 / 1.11f) * 500, 1e-2f);
  Input::EndTouch(0);
  world.Run(30, 0.1f);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);
  // The listener hears of the spring back as well: its last value is the top again.
  EXPECT_NEAR(last.y, 1, 1e-3f);
}

TEST_F(ScrollRectTest, FlingKeepsMovingAndSlowsDown) {
  scroll->movementType = ScrollRect::MovementType::Clamped;
  // Inertia keeps its default here; the drag test above has to switch it off.
  Input::BeginTouch(0, {300, 200});
  Input::MoveTouch(0, {300, 260});
  Input::MoveTouch(0, {300, 320});
  Input::EndTouch(0);
  world.Run(3, 0.1f);
  const float atRelease = content->anchoredPosition().y;
  const float v0 = scroll->velocity().y;
  EXPECT_GT(v0, 0);
  world.Step(0.1f);
  const float after = content->anchoredPosition().y;
  EXPECT_GT(after, atRelease);
  EXPECT_LT(scroll->velocity().y, v0);
  world.Run(100, 0.1f);
  // An exact comparison: the speed has to become zero, not just very small.
  EXPECT_EQ(scroll->velocity(), Vec2::zero());
}

}  // namespace
}  // namespace pf
