/*
 * Checks that a red dot's count label rewrites the text it is given into a short form, pads it
 * according to its length, and sizes the dot to fit. Dot builds the node with the chosen parts and
 * then activates it, which lets NumberRedPointFormat find its image and label and style them. From
 * then on a change of the label's text reaches the component through a callback during canvas
 * updates, so results may be read only after Show has run them. The remaining tests cover a dot
 * with one part left out and a label that outlives its formatter.
 */
#include "ui/widgets/NumberRedPointFormat.h"

#include <gtest/gtest.h>

#include "platform/canvas/ContentSizeFitter.h"
#include "platform/canvas/HorizontalLayoutGroup.h"
#include "platform/canvas/tests/CanvasFixture.h"
#include "platform/testkit/LogCapture.h"
#include "ui/widgets/WidgetTypes.h"

namespace hm {
namespace {

class NumberRedPointFormatTest : public pf::CanvasFixture {
 protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    WidgetTypes::Register();
  }
  // A 30 x 30 red dot (sprite size) with a label below it; either part may be left out.
  NumberRedPointFormat* Dot(bool image, bool label) {
    pf::RectTransform* rt = Box("Red", canvasNode, {100, 100, 10, 10});
    // The node stays off while its parts are added, so the component starts up with the image and
    // label already in place.
    rt->node()->SetActive(false);
    if (image) rt->node()->AddComponent<pf::Image>()->SetSprite("Main\\red_dot", {30, 30});
    if (label) Box("Num", rt->node(), {0, 0, 30, 30})->node()->AddComponent<pf::RichText>();
    auto* dot = rt->node()->AddComponent<NumberRedPointFormat>();
    rt->node()->SetActive(true);
    return dot;
  }
  // Sets the text and lets the layout passes run the callback (twice: the shown text calls it
  // again).
  static void Show(NumberRedPointFormat* dot, const std::string& text) {
    dot->numTxt->SetText(text);
    pf::Canvas::ForceUpdateCanvases();
    pf::Canvas::ForceUpdateCanvases();
  }
};

TEST_F(NumberRedPointFormatTest, CountsFormatByTheirRange) {
  NumberRedPointFormat* dot = Dot(true, true);
  ASSERT_NE(dot->numTxt.Get(), nullptr);
  // The base width matches the 30 of the sprite, not the dot node's own width of 10.
  EXPECT_FLOAT_EQ(dot->baseBgWidth, 30);
  // Non-zero y and w values let the loop below show that formatting changes x and z alone.
  dot->numTxt->SetMargin({0, 3, 0, 4});
  // b is 14, so a three-character text gets 14 on the left and 8 on the right.
  const float b = 30.0f / 2 - 1;
  struct Case {
    const char* text;
    const char* shown;
    float left, right;
  };
  // One label runs through the whole list, so the final "9" also shows that wide margins go back
  // to 0. The long numbers exceed 32 and 64 bits and must still clamp to "99+" or "0". "abc" is
  // not a number and keeps its text, as "99+" must when the callback sees it again.
  for (const Case& c : {Case{"7", "7", 0, 0}, Case{"42", "42", b, b}, Case{"100", "99+", b, b - 6},
                        Case{"5000", "99+", b, b - 6}, Case{"-3", "0", 0, 0}, Case{"abc", "abc", b, b - 6},
                        Case{"99999999999", "99+", b, b - 6}, Case{"-99999999999", "0", 0, 0},
                        Case{"99999999999999999999999", "99+", b, b - 6}, Case{"9", "9", 0, 0}}) {
    Show(dot, c.text);
    EXPECT_EQ(dot->numTxt->text(), c.shown) << c.text;
    EXPECT_FLOAT_EQ(dot->numTxt->margin().x, c.left) << c.text;
    EXPECT_FLOAT_EQ(dot->numTxt->margin().z, c.right) << c.text;
    EXPECT_FLOAT_EQ(dot->numTxt->margin().y, 3) << c.text;
    EXPECT_FLOAT_EQ(dot->numTxt->margin().w, 4) << c.text;
  }
}

TEST_F(NumberRedPointFormatTest, SetUpStylesTheLabelAndSizesTheDotToIt) {
  NumberRedPointFormat* dot = Dot(true, true);
  pf::Node* red = dot->node();
  EXPECT_EQ(dot->bg->type, pf::Image::Type::Sliced);
  EXPECT_EQ(dot->numTxt->text(), "");
  EXPECT_FLOAT_EQ(dot->numTxt->fontSize(), 24);
  EXPECT_EQ(dot->numTxt->color, (pf::Color{0.9607843f, 0.9529412f, 0.9019608f, 1}));
  auto* group = red->GetComponent<pf::HorizontalLayoutGroup>();
  ASSERT_NE(group, nullptr);
  // The group drives the label's width but leaves its height alone, in line with the fitter, which
  // resizes the dot horizontally only.
  EXPECT_TRUE(group->childForceExpandWidth);
  EXPECT_FALSE(group->childForceExpandHeight);
  EXPECT_TRUE(group->childControlWidth);
  EXPECT_FALSE(group->childControlHeight);
  EXPECT_EQ(group->childAlignment, pf::TextAnchor::MiddleCenter);
  auto* fitter = red->GetComponent<pf::ContentSizeFitter>();
  ASSERT_NE(fitter, nullptr);
  EXPECT_EQ(fitter->horizontalFit, pf::ContentSizeFitter::FitMode::PreferredSize);
  EXPECT_EQ(fitter->verticalFit, pf::ContentSizeFitter::FitMode::Unconstrained);
  // "99+" is wider than one digit: the fitter widens the dot.
  Show(dot, "3");
  // One more pass after the two in Show, so the width is read once the final text and margins have
  // been laid out.
  pf::Canvas::ForceUpdateCanvases();
  const float one = red->GetComponent<pf::RectTransform>()->rect().width;
  Show(dot, "300");
  pf::Canvas::ForceUpdateCanvases();
  EXPECT_GT(red->GetComponent<pf::RectTransform>()->rect().width, one);
}

TEST_F(NumberRedPointFormatTest, AMissingPartIsLoggedAndSkipsTheSetUp) {
  struct Case {
    bool image, label;
    const char* error;
  };
  for (const Case& c : {Case{false, true, "[NumberRedPointFormat] 没找到红点背景"},
                        Case{true, false, "[NumberRedPointFormat] 没找到红点文本"}}) {
    // A fresh capture per case keeps the first dot's message from satisfying the second check.
    pf::LogCapture log;
    NumberRedPointFormat* dot = Dot(c.image, c.label);
    EXPECT_TRUE(log.Contains(c.error)) << c.error;
    EXPECT_EQ(dot->node()->GetComponent<pf::HorizontalLayoutGroup>(), nullptr) << c.error;
    EXPECT_EQ(dot->node()->GetComponent<pf::ContentSizeFitter>(), nullptr) << c.error;
    // Only the part that exists may be dereferenced. Simple here and 36 below are the untouched
    // values; a completed set-up would have left Sliced and 24.
    if (c.image) {
      EXPECT_EQ(dot->bg->type, pf::Image::Type::Simple);
    }
    if (c.label) {
      EXPECT_FLOAT_EQ(dot->numTxt->fontSize(), 36);
    }
    pf::DestroyImmediate(dot->node());
  }
}

TEST_F(NumberRedPointFormatTest, TheCallbackGoesWithTheComponent) {
  NumberRedPointFormat* dot = Dot(true, true);
  // The label sits on a child node, so it survives the removal of the component. With the callback
  // still attached, "500" would turn into "99+".
  pf::Ref<pf::RichText> label = dot->numTxt;
  pf::DestroyImmediate(dot);
  label->SetText("500");
  pf::Canvas::ForceUpdateCanvases();
  EXPECT_EQ(label->text(), "500");
}

}  // namespace
}  // namespace hm
