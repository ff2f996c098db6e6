/*
 * Checks the layout groups, the size fitter and the text measurements they depend on. Most tests
 * build a panel with children, rebuild its layout at once and compare the children's rectangles,
 * measured from the panel's top-left corner, with sums worked out by hand. The groups read
 * preferred and flexible sizes from LayoutElement or Text, then place the children and, where they
 * control it, size them. One test goes through the pending queue instead, where a changed text is
 * picked up by the next RebuildPending.
 */
#include <gtest/gtest.h>

#include "platform/canvas/ContentSizeFitter.h"
#include "platform/canvas/GridLayoutGroup.h"
#include "platform/canvas/HorizontalLayoutGroup.h"
#include "platform/canvas/LayoutElement.h"
#include "platform/canvas/LayoutRebuilder.h"
#include "platform/canvas/LayoutUtility.h"
#include "platform/canvas/Text.h"
#include "platform/canvas/VerticalLayoutGroup.h"
#include "platform/core/World.h"

namespace pf {
namespace {

// Position of a child's rectangle measured from the parent's top-left corner, y downwards,
// which is how layout groups place them.
Rect FromTopLeft(const RectTransform& child) {
  // The child must have a RectTransform as its parent, as the result is used at once.
  const RectTransform* p = dynamic_cast<const RectTransform*>(child.parent());
  const Rect pr = p->rect();
  auto c = child.GetLocalCorners();
  // Corner 0 is the lowest in x and y and corner 2 the highest. The y axis is then turned over: in
  // a panel 100 high with a centred pivot, yMax is 50, so a child whose top is at 45 gets a y of
  // 5.
  const Vec3 lo = child.localPosition() + c[0];
  const Vec3 hi = child.localPosition() + c[2];
  return {lo.x - pr.xMin(), pr.yMax() - hi.y, hi.x - lo.x, hi.y - lo.y};
}

void ExpectRect(Rect a, Rect b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
  EXPECT_NEAR(a.width, b.width, 1e-3f) << what;
  EXPECT_NEAR(a.height, b.height, 1e-3f) << what;
}

class LayoutTest : public ::testing::Test {
 protected:
  RectTransform* Panel(Vec2 size) {
    auto* rt = Node::Create("panel")->AddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    return rt;
  }
  // A value of -1 leaves that property unset, so a child has no flexible width unless a test gives
  // it one.
  RectTransform* Child(RectTransform* parent, const char* name, float prefW, float prefH, float flexW = -1) {
    auto* rt = Node::Create(name, parent->node())->AddComponent<RectTransform>();
    auto* le = rt->node()->AddComponent<LayoutElement>();
    le->preferredWidthValue = prefW;
    le->preferredHeightValue = prefH;
    le->flexibleWidthValue = flexW;
    return rt;
  }
  World world;
};

TEST_F(LayoutTest, HorizontalGroupPlacesPreferredSizesWithPaddingAndSpacing) {
  RectTransform* panel = Panel({500, 100});
  auto* g = panel->node()->AddComponent<HorizontalLayoutGroup>();
  g->padding = {10, 10, 5, 5};
  g->spacing = 20;
  g->childForceExpandWidth = false;
  g->childForceExpandHeight = false;
  RectTransform* a = Child(panel, "a", 100, 30);
  RectTransform* b = Child(panel, "b", 50, 60);
  RectTransform* hidden = Child(panel, "hidden", 70, 70);
  // An inactive child takes up neither width nor spacing, so c starts at 10 + 100 + 20 + 50 + 20 =
  // 200.
  hidden->node()->SetActive(false);
  RectTransform* c = Child(panel, "c", 80, 200);
  LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
  ExpectRect(FromTopLeft(*a), {10, 5, 100, 30}, "a");
  ExpectRect(FromTopLeft(*b), {130, 5, 50, 60}, "b");
  ExpectRect(FromTopLeft(*c), {200, 5, 80, 90}, "c");  // taller than the panel: held to its inner height
  // The preferred size comes from the content and not from the panel's 500 x 100. Its height
  // counts all 200 of c, although c was placed only 90 high.
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredWidth(*panel), 10 + 100 + 20 + 50 + 20 + 80 + 10);
  EXPECT_FLOAT_EQ(LayoutUtility::GetPreferredHeight(*panel), 5 + 200 + 5);
}

TEST_F(LayoutTest, FlexibleAndForcedExpansionShareTheSurplus) {
  RectTransform* panel = Panel({400, 50});
  auto* g = panel->node()->AddComponent<HorizontalLayoutGroup>();
  g->childForceExpandWidth = false;
  // The last arguments are weights. The preferred widths use 200 of the 400, so a gains 50 and b
  // gains 150 on top of their 100.
  RectTransform* a = Child(panel, "a", 100, 10, 1);
  RectTransform* b = Child(panel, "b", 100, 10, 3);
  LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
  // 200 surplus split 1:3; heights expand to the panel (force expand height, control size).
  ExpectRect(FromTopLeft(*a), {0, 0, 150, 50}, "a");
  ExpectRect(FromTopLeft(*b), {150, 0, 250, 50}, "b");
}

TEST_F(LayoutTest, VerticalGroupAlignsFixedSizeChildren) {
  RectTransform* panel = Panel({300, 400});
  auto* g = panel->node()->AddComponent<VerticalLayoutGroup>();
  // With control and expansion off, the group takes each child's size as it is and sets only its
  // position.
  g->childControlWidth = g->childControlHeight = false;
  g->childForceExpandWidth = g->childForceExpandHeight = false;
  g->childAlignment = TextAnchor::MiddleCenter;
  g->spacing = 10;
  RectTransform* a = Child(panel, "a", -1, -1);
  a->SetSizeDelta({100, 50});
  RectTransform* b = Child(panel, "b", -1, -1);
  b->SetSizeDelta({200, 90});
  LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
  // Content 150 high, centred in 400: starts at 125.
  ExpectRect(FromTopLeft(*a), {100, 125, 100, 50}, "a");
  // 125 + 50 + 10 gives the y of 185, and each child is centred by its own width: (300 - 200) / 2
  // = 50 here and (300 - 100) / 2 = 100 for a.
  ExpectRect(FromTopLeft(*b), {50, 185, 200, 90}, "b");
}

struct GridCase {
  const char* name;
  GridLayoutGroup::Corner corner;
  GridLayoutGroup::Axis axis;
  GridLayoutGroup::Constraint constraint;
  int count;
  // With two cells to a line, the third child is the first one to start a new line, so its place
  // shows both the start corner and the axis.
  Vec2 third;  // top-left of the third child
};

class GridLayout : public LayoutTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(GridLayout, FillsCells) {
  const GridCase& c = GetParam();
  RectTransform* panel = Panel({350, 350});
  auto* g = panel->node()->AddComponent<GridLayoutGroup>();
  g->cellSize = {100, 50};
  g->spacing = {10, 20};
  g->startCorner = c.corner;
  g->startAxis = c.axis;
  g->constraint = c.constraint;
  // Set for every case, but the flexible one doesn't heed it: a limit of 2 columns would put its
  // third cell at (0, 70), not (220, 0).
  g->constraintCount = 2;
  std::vector<RectTransform*> kids;
  // The children give no preferred size, so the 100 x 50 checked below can come only from
  // cellSize.
  for (int i = 0; i < c.count; ++i) kids.push_back(Child(panel, "cell", -1, -1));
  LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
  const Rect third = FromTopLeft(*kids[2]);
  EXPECT_NEAR(third.x, c.third.x, 1e-3f);
  EXPECT_NEAR(third.y, c.third.y, 1e-3f);
  EXPECT_NEAR(third.width, 100, 1e-3f);
  EXPECT_NEAR(third.height, 50, 1e-3f);
}

// Cells repeat every 110 across and 70 down. Two columns send the third cell to the second row, at
// (0, 70). From the upper right each row begins in the right-hand column, but the two columns
// still take up only 210 from the left edge, so the third cell is at x = 110. On the vertical axis
// two rows fill first and the third cell opens the second column, at (110, 0).
INSTANTIATE_TEST_SUITE_P(
    Cases, GridLayout,
    ::testing::Values(
        // 350 wide fits three 100 + 10 columns.
        GridCase{"flexible_rows", GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Axis::Horizontal,
                 GridLayoutGroup::Constraint::Flexible, 5, {220, 0}},
        GridCase{"two_columns", GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Axis::Horizontal,
                 GridLayoutGroup::Constraint::FixedColumnCount, 5, {0, 70}},
        GridCase{"two_columns_from_upper_right", GridLayoutGroup::Corner::UpperRight, GridLayoutGroup::Axis::Horizontal,
                 GridLayoutGroup::Constraint::FixedColumnCount, 4, {110, 70}},
        GridCase{"two_rows_vertical_axis", GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Axis::Vertical,
                 GridLayoutGroup::Constraint::FixedRowCount, 4, {110, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutTest, FitterSizesToTextMetricAndRebuildsInnerLayoutsFirst) {
  // A vertical list whose rows fit their label; the list itself fits its rows.
  RectTransform* list = Panel({10, 10});
  auto* v = list->node()->AddComponent<VerticalLayoutGroup>();
  v->childForceExpandWidth = v->childForceExpandHeight = false;
  auto* listFit = list->node()->AddComponent<ContentSizeFitter>();
  listFit->horizontalFit = listFit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  auto* label = Node::Create("label", list->node())->AddComponent<RectTransform>();
  auto* text = label->node()->AddComponent<Text>();
  text->SetFontSize(20);
  // Keeps the label on one line although the list starts only 10 wide, so its height stays at 20.
  text->horizontalOverflow = Text::HorizontalWrapMode::Overflow;
  text->SetText("abcd\xE4\xB8\x87");  // four narrow glyphs and one CJK glyph
  auto* row = Node::Create("row", list->node())->AddComponent<RectTransform>();
  auto* rowLe = row->node()->AddComponent<LayoutElement>();
  rowLe->preferredWidthValue = 60;
  rowLe->preferredHeightValue = 30;

  // The list can fit its rows only once the label's size is known. The label comes to 60 x 20 and
  // the row to 60 x 30, which makes the list 60 wide and 20 + 30 = 50 high.
  LayoutRebuilder::ForceRebuildLayoutImmediate(list);
  // At font size 20 a narrow glyph is 10 wide and the CJK glyph, three bytes in the string, is 20.
  EXPECT_FLOAT_EQ(text->preferredWidth(), 4 * 10 + 20);
  EXPECT_FLOAT_EQ(label->rect().width, 60);
  EXPECT_FLOAT_EQ(label->rect().height, 20);
  EXPECT_FLOAT_EQ(list->rect().width, 60);
  EXPECT_FLOAT_EQ(list->rect().height, 50);

  // A longer text marks the layout for the next canvas update.
  LayoutRebuilder::RebuildPending();
  // The queue has just been emptied, so the one pending entry comes from this change. The twelve
  // narrow glyphs then widen the list to 120.
  text->SetText("abcdefghijkl");
  EXPECT_EQ(LayoutRebuilder::pendingCount(), 1);
  LayoutRebuilder::RebuildPending();
  EXPECT_FLOAT_EQ(list->rect().width, 120);
}

TEST_F(LayoutTest, IgnoredChildrenKeepTheirPlace) {
  RectTransform* panel = Panel({300, 100});
  panel->node()->AddComponent<HorizontalLayoutGroup>();
  RectTransform* a = Child(panel, "a", 50, 50);
  RectTransform* free = Child(panel, "free", 50, 50);
  // An ignored child is neither moved nor counted. If it were counted, the forced expansion would
  // give a only half of the 300.
  free->node()->GetComponent<LayoutElement>()->ignoreLayoutFlag = true;
  free->SetAnchoredPosition({-77, 33});
  LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
  EXPECT_EQ(free->anchoredPosition(), Vec2(-77, 33));
  EXPECT_FLOAT_EQ(a->rect().width, 300);  // the only laid-out child takes the width
}

TEST(TextMetric, WrapsAtTheRectangleWidth) {
  World world;
  auto* rt = Node::Create("t")->AddComponent<RectTransform>();
  rt->SetSizeDelta({50, 10});
  auto* t = rt->node()->AddComponent<Text>();
  t->SetFontSize(10);
  t->SetText("0123456789ab<b>\n</b>x");  // 12 glyphs of 5, a break, 1 glyph; tags take no room
  // The preferred width is that of the longest line before wrapping, 12 x 5. The height does wrap:
  // 50 units hold 10 glyphs, so the lines have 10, 2 and 1.
  EXPECT_FLOAT_EQ(t->preferredWidth(), 60);
  EXPECT_FLOAT_EQ(t->preferredHeight(), 30);  // 10 + 2 wrap onto a third line
  t->richText = false;
  // With rich text off the three characters of the opening tag count as glyphs, so the first line
  // has 15. A width of 0 measures without wrapping.
  EXPECT_FLOAT_EQ(t->MeasureText(0).x, 5 * (12 + 3));
}

}  // namespace
}  // namespace pf
