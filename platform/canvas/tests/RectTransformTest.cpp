/*
 * Checks how a RectTransform turns anchors, pivot, size delta and anchored position into a
 * rectangle, and how its setters work back from a rectangle to those values. The table-driven
 * cases place one child in a 400 x 300 parent; the other tests resize the parent, use the size and
 * offset setters, and apply scale and rotation. The last one reads the same values from a prefab
 * and follows them into a copy.
 */
#include <gtest/gtest.h>

#include "platform/assets/PrefabLoader.h"
#include "platform/canvas/CanvasTypes.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/World.h"

namespace pf {
namespace {

void ExpectRect(Rect a, Rect b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.width, b.width, 1e-3f);
  EXPECT_NEAR(a.height, b.height, 1e-3f);
}

// The rectangle's corners in the parent's space (parent rect 400 x 300 with its pivot at the
// centre, so the parent spans -200..200 x -150..150).
Rect InParent(const RectTransform& rt) {
  auto c = rt.GetLocalCorners();
  Vec3 lo = rt.localPosition() + c[0];
  Vec3 hi = rt.localPosition() + c[2];
  return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

struct AnchorCase {
  const char* name;
  // The size delta is added to the span between the anchors, so it is the whole size when both
  // anchors are equal and may be negative when they are apart.
  Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  Rect expected;  // in the parent's space
};

class AnchorLayout : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(AnchorLayout, PlacesTheRectangle) {
  const AnchorCase& c = GetParam();
  World world;
  Node* parent = Node::Create("parent");
  auto* p = parent->AddComponent<RectTransform>();
  p->SetSizeDelta({400, 300});
  auto* rt = Node::Create("child", parent)->AddComponent<RectTransform>();
  rt->SetAnchors(c.anchorMin, c.anchorMax);
  rt->SetPivot(c.pivot);
  rt->SetSizeDelta(c.sizeDelta);
  rt->SetAnchoredPosition(c.anchoredPosition);
  ExpectRect(InParent(*rt), c.expected);
  // Compared exactly: the anchored position must read back as it was set, whatever the anchors and
  // pivot.
  EXPECT_EQ(rt->anchoredPosition(), c.anchoredPosition);
}

// In bottom_right_pivot the anchor is the parent's corner at (200, -150). Adding (-5, 5) puts the
// pivot at (195, -145), and as the pivot is the lower right corner, the left edge is at 195 - 60 =
// 135. In split_anchors the anchors span half of 400, so the width is 200 + 10 = 210, starting at
// -200 + 100 = -100.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnchorLayout,
    ::testing::Values(
        AnchorCase{"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {-50, -25, 100, 50}},
        AnchorCase{"top_left_corner", {0, 1}, {0, 1}, {0, 1}, {80, 40}, {10, -20}, {-190, 90, 80, 40}},
        AnchorCase{"bottom_right_pivot", {1, 0}, {1, 0}, {1, 0}, {60, 30}, {-5, 5}, {135, -145, 60, 30}},
        AnchorCase{"stretch_with_insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}, {-190, -130, 380, 260}},
        AnchorCase{"stretch_x_top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 50}, {0, 0}, {-200, 100, 400, 50}},
        AnchorCase{"split_anchors", {0.25f, 0.5f}, {0.75f, 0.5f}, {0, 0}, {10, 20}, {0, 0}, {-100, 0, 210, 20}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RectTransformTest, ResizingTheParentKeepsAnchoredPositionsAndOffsets) {
  World world;
  auto* p = Node::Create("parent")->AddComponent<RectTransform>();
  p->SetSizeDelta({400, 300});
  auto* stretched = Node::Create("stretched", p->node())->AddComponent<RectTransform>();
  stretched->SetAnchors({0, 0}, {1, 1});
  // Both axes shrink by 20 against the parent. The centred pivot shares that out, which gives the
  // offsets of 10 and -10 below.
  stretched->SetSizeDelta({-20, -20});
  auto* grand = Node::Create("grand", stretched->node())->AddComponent<RectTransform>();
  grand->SetAnchors({1, 1}, {1, 1});
  grand->SetAnchoredPosition({-15, -15});
  auto* corner = Node::Create("corner", p->node())->AddComponent<RectTransform>();
  corner->SetAnchors({0, 0}, {0, 0});
  corner->SetAnchoredPosition({30, 40});

  // The stretched child becomes 780 x 580, and its own child has to follow, so the change must
  // pass down two levels.
  p->SetSizeDelta({800, 600});
  ExpectRect(stretched->rect(), {-390, -290, 780, 580});
  EXPECT_EQ(stretched->offsetMin(), Vec2(10, 10));
  EXPECT_EQ(stretched->offsetMax(), Vec2(-10, -10));
  EXPECT_EQ(corner->anchoredPosition(), Vec2(30, 40));
  // The lower left anchor has moved to (-400, -300); adding the unchanged (30, 40) gives this
  // position.
  EXPECT_EQ(Vec2(corner->localPosition()), Vec2(-370, -260));
  // The grandchild sits 15 units inside the top right corner of the stretched child.
  EXPECT_EQ(Vec2(grand->localPosition()), Vec2(390 - 15, 290 - 15));

  // Moving the pivot keeps the anchored position; the rectangle moves instead.
  corner->SetPivot({0, 0});
  EXPECT_EQ(corner->anchoredPosition(), Vec2(30, 40));
  // No size was set on this child, so 100 x 100 is what a new RectTransform starts with. With the
  // pivot in its lower left corner, the rectangle extends up and right from (-370, -260).
  ExpectRect(InParent(*corner), {-370, -260, 100, 100});
}

TEST(RectTransformTest, SizeAndOffsetSetters) {
  World world;
  auto* p = Node::Create("parent")->AddComponent<RectTransform>();
  p->SetSizeDelta({400, 300});
  auto* rt = Node::Create("child", p->node())->AddComponent<RectTransform>();
  rt->SetAnchors({0, 0}, {0.5f, 1});
  // The anchors already span half of 400, so a width of 250 leaves a size delta of 50.
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 250);
  EXPECT_NEAR(rt->rect().width, 250, 1e-4f);
  EXPECT_NEAR(rt->sizeDelta().x, 50, 1e-4f);

  // Offsets are measured from the anchors, which span -200..0 by -150..150. The corners land on
  // (-190, -130) and (-30, 110), a rectangle of 160 x 240.
  rt->SetOffsetMin({10, 20});
  rt->SetOffsetMax({-30, -40});
  EXPECT_EQ(rt->offsetMin(), Vec2(10, 20));
  EXPECT_EQ(rt->offsetMax(), Vec2(-30, -40));
  ExpectRect(InParent(*rt), {-190, -130, 160, 240});

  // Changes the vertical axis only: the top edge is 5 below 150 and the bottom 30 below that,
  // while x and width stay.
  rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 5, 30);
  ExpectRect(InParent(*rt), Rect(InParent(*rt).x, 150 - 5 - 30, InParent(*rt).width, 30));
}

TEST(RectTransformTest, WorldCornersFollowScaleAndRotation) {
  World world;
  auto* rt = Node::Create("r")->AddComponent<RectTransform>();
  rt->SetSizeDelta({100, 50});
  rt->SetPosition({10, 20, 0});
  rt->SetLocalScale({2, 2, 1});
  auto c = rt->GetWorldCorners();
  // Scaling by 2 doubles the half size of 50 x 25, so the corners are 100 and 50 away from the
  // position (10, 20).
  EXPECT_EQ(c[0], Vec3(-90, -30, 0));
  EXPECT_EQ(c[2], Vec3(110, 70, 0));
  rt->SetEulerAngles({0, 0, 90});
  c = rt->GetWorldCorners();
  // A quarter turn anticlockwise takes the corner's offset (-100, -50) to (50, -100). The distance
  // is compared because the rotation brings in rounding.
  EXPECT_LT((c[0] - Vec3(10 + 50, 20 - 100, 0)).magnitude(), 1e-3f);
}

TEST(RectTransformTest, PrefabRectKeyGivesTheNodeARectTransform) {
  CanvasTypes::Register();
  auto root = PrefabLoader::Parse(R"({"name": "Panel", "rect": {"sizeDelta": [400, 300]},
      "children": [{"name": "Bar", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                    "sizeDelta": [0, 40], "anchoredPosition": [0, -10]}}]})",
                                  "test");
  ASSERT_TRUE(root);
  auto* bar = dynamic_cast<RectTransform*>(root->Find("Bar")->transform());
  ASSERT_TRUE(bar);
  // The pivot is on the bar's top edge, 10 below the parent's top at 150. The bar thus spans 100
  // to 140.
  ExpectRect(InParent(*bar), {-200, 100, 400, 40});
  World world;
  Node* copy = Instantiate(*root);
  auto* copiedBar = dynamic_cast<RectTransform*>(copy->Find("Bar")->transform());
  ASSERT_TRUE(copiedBar);
  EXPECT_EQ(copiedBar->anchoredPosition(), Vec2(0, -10));
  // Measured from the bar's own pivot at its top centre, so y runs from -40 to 0 and the anchored
  // position plays no part.
  ExpectRect(copiedBar->rect(), {-200, -40, 400, 40});
}

}  // namespace
}  // namespace pf
