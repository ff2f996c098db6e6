/*
 * Builds health bars of known size, has the canvas generate their meshes and reads the tick marks
 * back from the vertices. The Bar helper sets hp and the intervals and forces a canvas update,
 * after which Ticks reduces the vertex buffer to one position and one size per quad. Most
 * expectations follow from one relation: a small interval takes width * intervalSmall / hp units,
 * and ticks stand at its multiples from the left. The remaining tests cover inputs that must draw
 * nothing, redraws through the setters, and the limit on the number of ticks.
 */
#include "ui/widgets/HpBarSplit.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/canvas/tests/CanvasFixture.h"
#include "ui/widgets/WidgetTypes.h"

namespace hm {
namespace {

// A tick as read back from the mesh; big is derived from the quad's height, since the vertices
// carry no such mark.
struct Tick {
  float x;
  bool big;
};

class HpBarSplitTest : public pf::CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    WidgetTypes::Register();
  }
  // A bar W x 20 at the canvas's lower left; big ticks hang over the whole height, small ones
  // over 0.6 of it.
  HpBarSplit* Bar(float width, int hp, int small, int interval = 0) {
    HpBarSplit* bar = Box("Bar", canvasNode, {0, 0, width, 20})->node()->AddComponent<HpBarSplit>();
    bar->hp = hp;
    bar->intervalSmall = small;
    bar->interval = interval;
    bar->intervalLineWidth = 2;
    bar->intervalSmallLineWidth = 1;
    bar->SetVerticesDirty();
    // The forced update fills the mesh before the helper returns, so callers can read vh() at once
    // without running a frame.
    pf::Canvas::ForceUpdateCanvases();
    return bar;
  }
  // Each quad's first vertex: its x, and whether it reaches the bottom edge.
  static std::vector<Tick> Ticks(const pf::VertexHelper& vh) {
    std::vector<Tick> out;
    // Vertex 0 is the quad's lower left corner. On a bar 20 high a small tick starts at y = 8 and
    // a big one at 0, so a threshold of 1 separates them.
    for (int i = 0; i + 3 < vh.currentVertCount(); i += 4) out.push_back({vh.vertex(i).position.x, vh.vertex(i).position.y < 1});
    return out;
  }
};

TEST_F(HpBarSplitTest, TicksKeepThePartialSegmentAtTheRightEnd) {
  // 250 hp on 100 units of width gives a step of 100 * 100 / 250 = 40. Two whole intervals fit,
  // and the remaining 50 hp become the 20 units of leftover to the right of x = 80.
  HpBarSplit* bar = Bar(100, 250, 100);
  EXPECT_FLOAT_EQ(bar->leftover(), 20);
  EXPECT_FLOAT_EQ(bar->step(), 40);
  const auto ticks = Ticks(bar->vh());
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_FLOAT_EQ(ticks[0].x, 40);
  EXPECT_FLOAT_EQ(ticks[1].x, 80);
  // Each tick is a quad hanging from the top edge: two triangles over its four vertices.
  ASSERT_EQ(bar->vh().currentIndexCount(), 12);
  EXPECT_EQ(bar->vh().indices()[3], 0);
  EXPECT_EQ(bar->vh().indices()[5], 3);
  EXPECT_FLOAT_EQ(bar->vh().vertex(0).position.y, 20 * (1 - 0.6f));
  EXPECT_FLOAT_EQ(bar->vh().vertex(1).position.y, 20);
  // Vertex 2 is the upper right corner: the tick's left edge at 40 plus the small line width of 1.
  EXPECT_FLOAT_EQ(bar->vh().vertex(2).position.x, 41);
  EXPECT_EQ(bar->vh().vertex(0).color, (pf::Color32{0, 0, 0, 255}));
}

TEST_F(HpBarSplitTest, DrawsNothingWithoutAWholeInterval) {
  struct Case {
    const char* what;
    int hp, small;
    float mask;
  };
  // With both values negative, -250 / -100 is a positive 2.5, so testing the quotient alone would
  // draw ticks. An interval of 0 must be caught before it is used as a divisor.
  for (const Case& c : {Case{"hp under one interval", 99, 100, 1}, Case{"mask 0", 250, 100, 0},
                        Case{"hp 0", 0, 100, 1}, Case{"both negative", -250, -100, 1}, Case{"interval 0", 250, 0, 1}}) {
    HpBarSplit* bar = Box("Bar", canvasNode, {0, 0, 100, 20})->node()->AddComponent<HpBarSplit>();
    bar->hp = c.hp;
    bar->intervalSmall = c.small;
    bar->maskValue = c.mask;
    pf::Canvas::ForceUpdateCanvases();
    // A rebuild must have happened, otherwise an empty mesh would merely show that the bar was
    // never drawn.
    EXPECT_GE(bar->meshRebuildCount(), 1) << c.what;
    EXPECT_EQ(bar->vh().currentVertCount(), 0) << c.what;
    pf::DestroyImmediate(bar->node());
  }
}

TEST_F(HpBarSplitTest, ABigIntervalUnderTheSmallOneMakesEveryTickSmall) {
  // 50 / 100 leaves no whole number of small steps per big one; the ticks keep their places at 40
  // and 80 and none reaches the bottom edge.
  const auto ticks = Ticks(Bar(100, 250, 100, 50)->vh());
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_FLOAT_EQ(ticks[0].x, 40);
  EXPECT_FLOAT_EQ(ticks[1].x, 80);
  EXPECT_FALSE(ticks[0].big);
  EXPECT_FALSE(ticks[1].big);
}

TEST_F(HpBarSplitTest, EveryFifthTickIsBigAndTheMaskCutsAtItsShare) {
  HpBarSplit* bar = Bar(250, 2500, 100, 500);
  auto ticks = Ticks(bar->vh());
  // 25 intervals: ticks at 10 .. 240, the one at the right edge left out.
  ASSERT_EQ(ticks.size(), 24u);
  for (size_t i = 0; i < ticks.size(); ++i) {
    EXPECT_FLOAT_EQ(ticks[i].x, 10.0f * static_cast<float>(i + 1));
    EXPECT_EQ(ticks[i].big, (i + 1) % 5 == 0) << i;
  }
  // SetMask rebuilds the mesh itself, as no canvas update follows. Half of 250 is 125, so the last
  // tick kept is the one at 120.
  bar->SetMask(0.5f);
  ticks = Ticks(bar->vh());
  ASSERT_EQ(ticks.size(), 12u);
  EXPECT_FLOAT_EQ(ticks.back().x, 120);
}

TEST_F(HpBarSplitTest, SetColorAndSetMaskRedrawOnlyOncePopulated) {
  HpBarSplit* bar = Box("Bar", canvasNode, {0, 0, 100, 20})->node()->AddComponent<HpBarSplit>();
  bar->Init(250);
  bar->intervalSmall = 100;
  bar->SetEnabled(false);  // no canvas update reaches it
  pf::Canvas::ForceUpdateCanvases();
  bar->SetColor(pf::Color32{255, 0, 0, 255});
  EXPECT_EQ(bar->meshRebuildCount(), 0);
  bar->SetEnabled(true);
  pf::Canvas::ForceUpdateCanvases();
  // Two ticks of four vertices each. From here on the bar counts as populated, so the next
  // SetColor reaches the vertices without another canvas update.
  ASSERT_EQ(bar->vh().currentVertCount(), 8);
  bar->SetColor(pf::Color32{0, 255, 0, 255});
  EXPECT_EQ(bar->vh().vertex(0).color, (pf::Color32{0, 255, 0, 255}));
}

TEST_F(HpBarSplitTest, AHugeHpDrawsAtMostOneTickPerUnitOfWidth) {
  // Unlimited, this hp would ask for about 2 billion ticks, and four vertices for each would
  // overflow a 32-bit int. The width of 100 caps it at 100 quads.
  HpBarSplit* bar = Bar(100, 2000000000, 1);
  EXPECT_LE(bar->vh().currentVertCount(), 4 * 100);
  EXPECT_GT(bar->vh().currentVertCount(), 0);
}

TEST_F(HpBarSplitTest, TestAddsAFiveUnitQuadAtTheLeftEdge) {
  // An hp of 0 keeps the bar's own mesh empty. Test writes to the helper passed in and takes from
  // the bar its left edge and its height of 20.
  HpBarSplit* bar = Bar(100, 0, 100);
  pf::VertexHelper vh;
  bar->Test(vh, {}, pf::Color32{1, 2, 3, 4});
  ASSERT_EQ(vh.currentVertCount(), 4);
  EXPECT_FLOAT_EQ(vh.vertex(0).position.x, 0);
  EXPECT_FLOAT_EQ(vh.vertex(2).position.x, 5);
  EXPECT_FLOAT_EQ(vh.vertex(1).position.y, 20);
  EXPECT_EQ(vh.currentIndexCount(), 6);
}

}  // namespace
}  // namespace hm
