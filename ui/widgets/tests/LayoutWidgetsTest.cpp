// The widgets that size and place rectangles, and the rectangle and angle utilities.
#include <gtest/gtest.h>

#include "platform/canvas/CanvasScaler.h"
#include "platform/canvas/tests/CanvasFixture.h"
#include "platform/testkit/LogCapture.h"
#include "ui/widgets/AutoAdaptRec.h"
#include "ui/widgets/QFGridLayoutGroup.h"
#include "ui/widgets/RectTransformExtraUtility.h"
#include "ui/widgets/TextSizeFilter.h"
#include "ui/widgets/UICanvasScaler.h"
#include "ui/widgets/VectorExtensions.h"
#include "ui/widgets/WidgetTypes.h"

namespace hm {
namespace {

// Most results are read right after activation, a direct call or a single frame, so the tests also
// pin down when each widget does its work.
class LayoutWidgetsTest : public pf::CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    WidgetTypes::Register();
  }
};

TEST_F(LayoutWidgetsTest, CanvasScalerMatchesHeightFromTheDefaultAspectUp) {
  struct Case {
    int w, h;
    float match;
  };
  // 1920 x 1080 has an aspect of about 1.78 and gives 1, as do the wider screens; 2048 x 1536, at
  // about 1.33, gives 0.
  for (const Case& c : {Case{1920, 1080, 1}, Case{2400, 1080, 1}, Case{2048, 1536, 0}, Case{1998, 1080, 1}}) {
    pf::Screen::SetResolution(c.w, c.h);
    pf::Node* n = pf::Node::Create("Scaler");
    auto* scaler = n->AddComponent<pf::CanvasScaler>();
    // Starting at 0.5, a value the widget does not produce in these cases, shows that it wrote the
    // result. It does so during AddComponent, so the resolution has to be set beforehand.
    scaler->matchWidthOrHeight = 0.5f;
    n->AddComponent<UICanvasScaler>();
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.match) << c.w << "x" << c.h;
    pf::DestroyImmediate(n);
  }
  // The screen refuses a height of 0; the formula itself gives 1 for it.
  EXPECT_FLOAT_EQ(UICanvasScaler::MatchFor(1920, 0), 1);
  EXPECT_FLOAT_EQ(UICanvasScaler::MatchFor(1600, 1000), 0);
}

TEST_F(LayoutWidgetsTest, CanvasScalerWithoutAScalerDoesNothing) {
  pf::Node* n = pf::Node::Create("Plain");
  // The component looks for a CanvasScaler while it is being added; finding none must not stop it
  // from being created.
  EXPECT_NE(n->AddComponent<UICanvasScaler>(), nullptr);
}

TEST_F(LayoutWidgetsTest, TextBackgroundReachesTheLimitWithoutShiftingSideways) {
  pf::RectTransform* text = Box("Text", canvasNode, {0, 0, 50, 30});
  pf::RectTransform* bg = Box("Bg", canvasNode, {300, 200, 10, 10});
  const pf::Vec3 start = bg->localPosition();
  auto* filter = bg->node()->AddComponent<TextSizeFilter>();
  filter->m_target = text;
  filter->Left = filter->Right = 10;
  filter->Top = 4;
  filter->Bottom = 2;
  filter->Limit = 200;
  world.Frames(1);
  // Limit acts as a minimum width: 50 + 10 + 10 is 70, so the background is widened to 200. The
  // height has no such floor here and is 30 + 4 + 2 = 36.
  EXPECT_FLOAT_EQ(bg->sizeDelta().x, 200);
  EXPECT_FLOAT_EQ(bg->sizeDelta().y, 36);
  EXPECT_FLOAT_EQ(bg->localPosition().x, start.x);
  // The vertical shift is half the difference of the margins, (4 - 2) / 2 = 1. Equal side margins
  // give no horizontal shift.
  EXPECT_FLOAT_EQ(bg->localPosition().y, start.y + 1);
  // A wider text than the limit: margins as set, shifted by half their difference.
  filter->Right = 30;
  text->SetSizeDelta({300, 30});
  world.Frames(1);
  // 300 + 10 + 30 = 340 is past the limit, so the sum stands. The shift is (30 - 10) / 2 = 10,
  // measured from the original position.
  EXPECT_FLOAT_EQ(bg->sizeDelta().x, 340);
  EXPECT_FLOAT_EQ(bg->localPosition().x, start.x + 10);
}

TEST_F(LayoutWidgetsTest, RefreshImmediateCapturesTheStartFirst) {
  pf::RectTransform* text = Box("Text", canvasNode, {0, 0, 50, 30});
  pf::RectTransform* bg = Box("Bg", canvasNode, {300, 200, 10, 10});
  const pf::Vec3 start = bg->localPosition();
  auto* filter = bg->node()->AddComponent<TextSizeFilter>();
  filter->m_target = text;
  filter->Left = 20;
  // No frame has run yet, so this call has to store the start position itself before moving the
  // background. The width is 50 + 20 = 70, and the left margin alone shifts it by -20 / 2 = -10.
  filter->RefreshImmediate();
  EXPECT_TRUE(filter->_init);
  EXPECT_FLOAT_EQ(bg->sizeDelta().x, 70);
  EXPECT_FLOAT_EQ(bg->localPosition().x, start.x - 10);
  // Start does not capture again: a second step starts from the same place.
  world.Frames(1);
  filter->RefreshImmediate();
  // Each refresh places the background from the stored start. Working from the current position
  // would add up and give -20 here.
  EXPECT_FLOAT_EQ(bg->localPosition().x, start.x - 10);
}

TEST_F(LayoutWidgetsTest, GridCellWidthComesFromItsWidth) {
  auto make = [&](int constraint) {
    pf::RectTransform* rt = Box("Grid", canvasNode, {0, 0, 1000, 500});
    // The cell size is worked out on activation, with no frame run, so padding, constraint and
    // spacing must be set while the node is inactive.
    rt->node()->SetActive(false);
    auto* grid = rt->node()->AddComponent<QFGridLayoutGroup>();
    grid->AutoCellSize = true;
    grid->padding.left = grid->padding.right = 10;
    grid->constraint = pf::GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = constraint;
    grid->spacing = {20, 5};
    rt->node()->SetActive(true);
    return grid;
  };
  QFGridLayoutGroup* grid = make(3);
  // The padding leaves 980; a third of it is about 326.67, and one full spacing of 20 comes off
  // each cell, giving about 306.67. The height is not derived and stays at 100.
  EXPECT_NEAR(grid->cellSize.x, 980.0f / 3 - 20, 1e-3);
  EXPECT_FLOAT_EQ(grid->cellSize.y, 100);
  // A column count of zero or less cannot divide the width, so the cell size stays as it was.
  for (int bad : {0, -2}) EXPECT_EQ(make(bad)->cellSize, (pf::Vec2{100, 100})) << bad;
}

TEST_F(LayoutWidgetsTest, BackdropCoversTheCanvasAtItsRate) {
  struct Case {
    int w, h;
    float rate;
    pf::Vec2 size;
  };
  // The rectangle keeps the rate as width over height and still covers the canvas. At rate 2, 1920
  // x 1080 is too narrow, so the height stays and the width becomes 2160; 2400 x 1080 is too wide,
  // so the height grows to 1200. Zero, negative and infinite rates leave the size alone.
  for (const Case& c : {Case{1920, 1080, 2, {2160, 1080}}, Case{2400, 1080, 2, {2400, 1200}},
                        Case{1920, 1080, 0, {10, 10}}, Case{1920, 1080, -1, {10, 10}},
                        Case{1920, 1080, std::numeric_limits<float>::infinity(), {10, 10}}}) {
    pf::Screen::SetResolution(c.w, c.h);
    // The canvas has to take over the new resolution before the backdrop measures it.
    canvas->UpdateRootRect();
    pf::RectTransform* rt = Box("Backdrop", canvasNode, {0, 0, 10, 10});
    rt->node()->AddComponent<AutoAdaptRec>()->AdaptRate = c.rate;
    world.Frames(1);
    EXPECT_EQ(rt->rect().size(), c.size) << c.w << "x" << c.h << " rate " << c.rate;
    pf::DestroyImmediate(rt->node());
  }
}

TEST(RectTransformExtraUtilityTest, SuitableRectMovesToTheOtherSide) {
  const pf::Rect limit{0, 0, 100, 100};
  struct Case {
    pf::Rect source;
    pf::Rect moved;
  };
  // A rectangle that sticks out is moved by its own width or height, not clamped to the edge: x =
  // 90 becomes 70 and x = -5 becomes 15. The result may therefore still lie outside, as -130 does.
  for (const Case& c : {Case{{-10, 10, 120, 10}, {-130, 10, 120, 10}},  // out on both sides: left
                        Case{{90, 10, 20, 10}, {70, 10, 20, 10}}, Case{{-5, 10, 20, 10}, {15, 10, 20, 10}},
                        Case{{10, 95, 20, 10}, {10, 85, 20, 10}}, Case{{10, -5, 20, 10}, {10, 5, 20, 10}},
                        Case{{10, 10, 20, 10}, {10, 10, 20, 10}}}) {
    EXPECT_EQ(RectTransformExtraUtility::GetSuitableRect(c.source, limit), c.moved)
        << c.source.x << "," << c.source.y;
  }
}

TEST(RectTransformExtraUtilityTest, AnchoredRatioIsTheShareOfTheLimit) {
  pf::Vec2 min, max;
  // The corners are divided by the limit's size: 50 / 200 and 25 / 100 give the minimum, 150 / 200
  // and 75 / 100 the maximum.
  RectTransformExtraUtility::GetAnchoredRatio({50, 25, 100, 50}, {0, 0, 200, 100}, min, max);
  EXPECT_EQ(min, (pf::Vec2{0.25f, 0.25f}));
  EXPECT_EQ(max, (pf::Vec2{0.75f, 0.75f}));
}

TEST_F(LayoutWidgetsTest, Convert2AnchordKeepsTheAreaAsAnchors) {
  pf::RectTransform* parent = Box("Parent", canvasNode, {100, 100, 200, 100});
  pf::RectTransform* child = Box("Child", parent->node(), {50, 25, 100, 50});
  const pf::Rect before = RectTransformExtraUtility::GetWorldRect(child);
  RectTransformExtraUtility::Convert2Anchord(child);
  EXPECT_EQ(child->anchorMin(), (pf::Vec2{0.25f, 0.25f}));
  EXPECT_EQ(child->anchorMax(), (pf::Vec2{0.75f, 0.75f}));
  // The anchors now span the whole area, so no extra size is left over, and the world rectangle
  // must come out unchanged.
  EXPECT_EQ(child->sizeDelta(), (pf::Vec2{0, 0}));
  EXPECT_EQ(RectTransformExtraUtility::GetWorldRect(child), before);
}

TEST_F(LayoutWidgetsTest, Convert2AnchordUnderAZeroSizeParentLogsTheNode) {
  pf::RectTransform* parent = Box("Parent", canvasNode, {100, 100, 0, 0});
  pf::RectTransform* child = Box("Child", parent->node(), {5, 5, 10, 10});
  // The capture has to exist before the call, or the message would be missed. A parent without
  // size offers nothing to divide by, so the child keeps its anchors and size and its name goes to
  // the log.
  pf::LogCapture log;
  RectTransformExtraUtility::Convert2Anchord(child);
  EXPECT_TRUE(log.Contains("节点转换失败 Child"));
  EXPECT_EQ(child->anchorMin(), (pf::Vec2{0, 0}));
  EXPECT_EQ(child->anchorMax(), (pf::Vec2{0, 0}));
  EXPECT_EQ(child->sizeDelta(), (pf::Vec2{10, 10}));
}

TEST_F(LayoutWidgetsTest, SetWorldRectSizesAlongTheCurrentAnchors) {
  pf::RectTransform* rt = Box("Box", canvasNode, {0, 0, 10, 10});
  RectTransformExtraUtility::SetWorldRect(rt, {40, 30, 100, 50});
  EXPECT_EQ(rt->rect().size(), (pf::Vec2{100, 50}));
  EXPECT_EQ(RectTransformExtraUtility::GetWorldRect(rt), (pf::Rect{40, 30, 100, 50}));
}

TEST(VectorExtensionsTest, SignedAngles) {
  // Counterclockwise turns are positive, so swapping the two vectors flips the sign. The
  // one-argument form measures from the positive x axis, which puts (-1, 0) at 180.
  EXPECT_NEAR(VectorExtensions::SignedAngleTo(pf::Vec2{1, 0}, pf::Vec2{0, 1}), 90, 1e-4);
  EXPECT_NEAR(VectorExtensions::SignedAngleTo(pf::Vec2{0, 1}, pf::Vec2{1, 0}), -90, 1e-4);
  EXPECT_NEAR(VectorExtensions::SignedAngle(pf::Vec2{-1, 0}), 180, 1e-4);
  EXPECT_NEAR(VectorExtensions::SignedAngleTo(pf::Vec3{1, 0, 0}, pf::Vec3{0, 1, 0}, pf::Vec3{0, 0, 2}), 90, 1e-4);
  // An up too short to normalise counts as none.
  EXPECT_EQ(VectorExtensions::SignedAngleTo(pf::Vec3{1, 0, 0}, pf::Vec3{0, 1, 0}, pf::Vec3{0, 0, 1e-6f}), 0);
}

}  // namespace
}  // namespace hm
