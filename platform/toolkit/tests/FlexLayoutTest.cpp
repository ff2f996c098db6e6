/*
 * Builds small element trees with fixed sizes, runs the panel's layout pass directly and compares
 * the resulting rectangles with values worked out by hand. Style writes alone move nothing here:
 * each test sets its styles, calls ValidateLayout and only then reads layout() or contentRect().
 * Several tests change a style afterwards and validate again, so they also check that a second
 * pass picks up the change. The last test compares a label's measured size with that of the canvas
 * text.
 */
#include <cmath>
#include <set>

#include "ToolkitFixture.h"
#include "platform/canvas/Text.h"
#include "platform/toolkit/TextElement.h"

namespace pf::tk {
namespace {

class FlexLayoutTest : public ToolkitFixture {};

// Each child takes 10 + 100 + 10 = 120 units of the row, and its layout starts inside its own
// margin, so the x values are 10, 120 + 10 and 240 + 10.
TEST_F(FlexLayoutTest, RowPlacesChildrenAfterTheirMargins) {
  VisualElement* row = Box(root(), "row", 400, 100);
  row->style().flexDirection = FlexDirection::Row;
  row->style().justifyContent = Justify::FlexStart;
  std::vector<VisualElement*> kids;
  for (const char* n : {"a", "b", "c"}) {
    VisualElement* k = Box(row, n, 100, 20);
    k->style().marginLeft = 10.0f;
    k->style().marginRight = 10.0f;
    k->style().marginTop = 10.0f;
    k->style().marginBottom = 10.0f;
    kids.push_back(k);
  }
  panel->ValidateLayout();
  EXPECT_FLOAT_EQ(kids[0]->layout().x, 10);
  EXPECT_FLOAT_EQ(kids[1]->layout().x, 130);
  EXPECT_FLOAT_EQ(kids[2]->layout().x, 250);
  EXPECT_FLOAT_EQ(kids[2]->layout().y, 10);

  // The other justify values the controls use, on the same row (free space 400 - 360 = 40).
  struct Case {
    Justify justify;
    float first, last;
  };
  // Center puts half of the 40 before the first child: 20 + 10 margin = 30. FlexEnd puts all of it
  // there: 40 + 10 = 50. SpaceBetween leaves the first at its margin and adds 20 to each of the
  // two gaps, so the last is at 2 * (120 + 20) + 10 = 290.
  for (const Case& c : {Case{Justify::Center, 30, 270}, Case{Justify::FlexEnd, 50, 290},
                        Case{Justify::SpaceBetween, 10, 290}}) {
    row->style().justifyContent = c.justify;
    panel->ValidateLayout();
    EXPECT_FLOAT_EQ(kids[0]->layout().x, c.first) << static_cast<int>(c.justify);
    EXPECT_FLOAT_EQ(kids[2]->layout().x, c.last) << static_cast<int>(c.justify);
  }
}

// The content box is 300 - 20 - 20 = 260 wide, so 50% gives 130; half of the full width would be
// 150. The child's x of 20 shows that layout is measured from the parent's outer corner, padding
// included.
TEST_F(FlexLayoutTest, PercentWidthIsOfTheContentBox) {
  VisualElement* parent = Box(root(), "parent", 300, 100);
  for (auto* f : {&parent->style().paddingLeft, &parent->style().paddingRight, &parent->style().paddingTop,
                  &parent->style().paddingBottom})
    *f = 20.0f;
  VisualElement* child = Box(parent, "child", 0, 10);
  child->style().width = Length::Percent(50);
  panel->ValidateLayout();
  EXPECT_FLOAT_EQ(child->layout().width, 130);
  EXPECT_FLOAT_EQ(child->layout().x, 20);
  EXPECT_FLOAT_EQ(child->contentRect().width, 130);
  EXPECT_FLOAT_EQ(parent->contentRect().width, 260);
}

TEST_F(FlexLayoutTest, WrapBreaksARowIntoLines) {
  VisualElement* parent = Box(root(), "parent", 250, 300);
  parent->style().flexDirection = FlexDirection::Row;
  parent->style().flexWrap = Wrap::Wrap;
  std::vector<VisualElement*> kids;
  for (int i = 0; i < 5; ++i) kids.push_back(Box(parent, "k", 100, 30));
  panel->ValidateLayout();
  std::set<float> lines;
  for (auto* k : kids) lines.insert(k->layout().y);
  EXPECT_EQ(lines, (std::set<float>{0, 30, 60}));
  EXPECT_FLOAT_EQ(kids[1]->layout().x, 100);
  EXPECT_FLOAT_EQ(kids[2]->layout().x, 0);

  // Without wrapping the fifth child starts at 4 * 100 = 400, past the parent's 250: the children
  // before it overflow and keep their full width.
  parent->style().flexWrap = Wrap::NoWrap;
  panel->ValidateLayout();
  EXPECT_FLOAT_EQ(kids[4]->layout().y, 0);
  EXPECT_FLOAT_EQ(kids[4]->layout().x, 400);
}

TEST_F(FlexLayoutTest, ColumnStretchesAndAbsoluteUsesOffsets) {
  VisualElement* col = Box(root(), "col", 200, 300);
  VisualElement* auto1 = VisualElement::Create();
  auto1->style().height = 40.0f;
  col->Add(auto1);
  VisualElement* grow = VisualElement::Create();
  grow->style().flexGrow = 1.0f;
  col->Add(grow);
  // The right and bottom offsets place the far edges: x = 200 - 10 - 50 = 140 and y = 300 - 20 -
  // 50 = 230.
  VisualElement* pinned = Box(col, "pinned", 50, 50);
  pinned->style().position = Position::Absolute;
  pinned->style().right = 10.0f;
  pinned->style().bottom = 20.0f;
  panel->ValidateLayout();
  EXPECT_FLOAT_EQ(auto1->layout().width, 200);  // stretched across the column
  EXPECT_FLOAT_EQ(grow->layout().y, 40);
  EXPECT_FLOAT_EQ(grow->layout().height, 260);  // the free space, not the absolute child's
  EXPECT_FLOAT_EQ(pinned->layout().x, 140);
  EXPECT_FLOAT_EQ(pinned->layout().y, 230);
}

// The styled size of 10 must not show through before a pass. NaN compares unequal even to itself,
// hence isnan.
TEST_F(FlexLayoutTest, LayoutIsNotANumberBeforeTheFirstPass) {
  VisualElement* e = Box(root(), "e", 10, 10);
  EXPECT_TRUE(std::isnan(e->layout().width));
  EXPECT_TRUE(std::isnan(e->layout().height));
  EXPECT_TRUE(std::isnan(e->resolvedStyle().width()));
  panel->ValidateLayout();
  EXPECT_FLOAT_EQ(e->layout().width, 10);
}

TEST_F(FlexLayoutTest, OneMovedElementRaisesOneGeometryEvent) {
  VisualElement* row = Box(root(), "row", 400, 100);
  row->style().flexDirection = FlexDirection::Row;
  std::vector<VisualElement*> all{row};
  for (const char* n : {"a", "b", "c"}) all.push_back(Box(row, n, 100, 20));
  all.push_back(Box(all[1], "inner", 5, 5));
  // This pass runs before the callbacks are registered, so the first layout of the five elements
  // stays out of the log.
  panel->ValidateLayout();
  std::vector<std::string> seen;
  std::vector<Rect> rects;
  for (VisualElement* e : all)
    e->RegisterCallback<GeometryChangedEvent>([&seen, &rects, e](GeometryChangedEvent& g) {
      seen.push_back(e->name());
      rects.push_back(g.newRect);
      EXPECT_EQ(g.target(), e);
    });
  // The last child of the row is chosen because no sibling follows it to be pushed along. It moves
  // from x 200 to 215.
  all[3]->style().marginLeft = 15.0f;  // moves "c" only
  panel->ValidateLayout();
  // A fatal check, since rects[0] below needs at least one event.
  ASSERT_EQ(seen, (std::vector<std::string>{"c"}));
  EXPECT_FLOAT_EQ(rects[0].x, 215);
  panel->ValidateLayout();  // nothing changed: nothing raised
  EXPECT_EQ(seen.size(), 1u);
}

TEST_F(FlexLayoutTest, TextMeasuresWithTheCanvasGlyphMetric) {
  const std::string text = "Map 地图 and 城市";
  Node* n = Node::Create("t");
  auto* canvasText = n->AddComponent<Text>();
  canvasText->SetText(text);
  canvasText->SetFontSize(20);
  canvasText->richText = false;

  auto* label = VisualElement::Create<Label>(text);
  label->style().fontSize = 20.0f;
  // Taken out of the flow, the label is not stretched by its parent and gets its measured size.
  label->style().position = Position::Absolute;
  root()->Add(label);
  panel->ValidateLayout();
  const Vec2 unlimited = label->MeasureTextSize(text, kNaN, MeasureMode::Undefined, kNaN, MeasureMode::Undefined);
  EXPECT_EQ(unlimited, canvasText->MeasureText(0));
  EXPECT_EQ(unlimited, Text::Measure(text, 20, 1, false, 0));
  EXPECT_FLOAT_EQ(label->layout().width, unlimited.x);  // auto size is the measured text
  EXPECT_FLOAT_EQ(label->layout().height, unlimited.y);
  // Wrapped at a width, as the canvas text wraps.
  EXPECT_EQ(label->MeasureTextSize(text, 100, MeasureMode::AtMost, kNaN, MeasureMode::Undefined),
            canvasText->MeasureText(100));
}

}  // namespace
}  // namespace pf::tk
