/*
 * Tests toggles, sliders, scrollbars, input fields and the canvas scaler, mostly through simulated
 * pointer and keyboard input on widgets assembled in code. Each test builds its nodes under the
 * fixture's canvas, attaches listeners that record changes, feeds input, runs the world and
 * compares both the widget's value and the recorded events. One test instantiates a panel and
 * checks what the copy keeps, redirects or drops. The scaler is tested first by its formula alone
 * and then by its effect on the root canvas.
 */
#include <string>
#include <vector>

#include "CanvasFixture.h"
#include "platform/canvas/CanvasScaler.h"
#include "platform/canvas/InputField.h"
#include "platform/canvas/ScrollRect.h"
#include "platform/canvas/Scrollbar.h"
#include "platform/canvas/Slider.h"
#include "platform/canvas/Text.h"
#include "platform/canvas/Toggle.h"
#include "platform/canvas/ToggleGroup.h"

namespace pf {
namespace {

class WidgetsTest : public CanvasFixture {
 protected:
  // Builds the toggle on a background image, with the check mark as a child image whose alpha
  // shows the state.
  Toggle* MakeToggle(const char* name, Rect r, ToggleGroup* group) {
    Image* bg = ImageBox(name, canvasNode, r);
    Image* check = ImageBox("check", bg->node(), {0, 0, 10, 10});
    auto* t = bg->node()->AddComponent<Toggle>();
    t->graphic = check;
    t->SetGroup(group);
    return t;
  }
};

TEST_F(WidgetsTest, ToggleGroupKeepsExactlyOneOn) {
  auto* group = Node::Create("group", canvasNode)->AddComponent<ToggleGroup>();
  Toggle* a = MakeToggle("a", {0, 0, 100, 100}, group);
  Toggle* b = MakeToggle("b", {200, 0, 100, 100}, group);
  std::vector<std::string> changes;
  // Attached before the first step, so the switch made by the group's start is recorded too.
  a->onValueChanged.AddListener([&](bool on) { changes.push_back(on ? "a+" : "a-"); });
  b->onValueChanged.AddListener([&](bool on) { changes.push_back(on ? "b+" : "b-"); });
  world.Step(0.1f);  // group Start: the first toggle is switched on
  EXPECT_TRUE(a->isOn());
  EXPECT_FALSE(b->isOn());

  Tap({250, 50});
  EXPECT_FALSE(a->isOn());
  EXPECT_TRUE(b->isOn());
  EXPECT_FLOAT_EQ(b->graphic->rendererAlpha, 1.0f);
  EXPECT_FLOAT_EQ(a->graphic->rendererAlpha, 0.0f);
  Tap({250, 50});  // tapping the one that is on cannot switch the group off
  EXPECT_TRUE(b->isOn());
  // The old toggle reports off before the new one reports on. The second "b+" comes from tapping b
  // while it was already on: the state stays, but listeners are still called.
  EXPECT_EQ(changes, (std::vector<std::string>{"a+", "a-", "b+", "b+"}));

  group->allowSwitchOff = true;
  Tap({250, 50});
  EXPECT_FALSE(b->isOn());
  EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(WidgetsTest, SliderFollowsThePointerAndAnchorsItsFill) {
  RectTransform* area = Box("slider", canvasNode, {100, 100, 400, 40});
  auto* slider = area->node()->AddComponent<Slider>();
  RectTransform* fillArea = Box("fillArea", area->node(), {0, 0, 400, 40});
  auto* fill = Node::Create("fill", fillArea->node())->AddComponent<RectTransform>();
  fill->node()->AddComponent<Image>();
  // With no size of its own, the fill is exactly as wide as the span between its anchors, which
  // the slider sets.
  fill->SetSizeDelta({0, 0});
  area->node()->AddComponent<Image>();
  slider->fillRect = fill;
  slider->SetMinValue(0);
  slider->SetMaxValue(10);
  slider->SetWholeNumbers(true);
  std::vector<float> values;
  slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });

  // The slider spans x 100 to 500, so 200 is 100 / 400 = 0.25 of the range, or 2.5, and 402 is 302
  // / 400 = 0.755, or 7.55.
  Input::BeginTouch(0, {200, 120});  // a quarter along
  Input::MoveTouch(0, {402, 120});   // no threshold for sliders: the first move drags
  Input::EndTouch(0);
  world.Run(4, 0.1f);
  EXPECT_EQ(values, (std::vector<float>{3, 8}));  // 2.5 rounds to 3 (whole numbers), then 7.55 to 8
  EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.8f);
  // A value of 8 out of 10 puts the right anchor at 0.8, and 0.8 of the 400 wide fill area is 320.
  EXPECT_FLOAT_EQ(fill->rect().width, 320);

  slider->direction = Slider::Direction::RightToLeft;
  slider->SetValue(10);  // clamped to the range before comparing
  // 25 is held at 10, which equals the current value, so only the call before it adds an event and
  // the total is 3.
  slider->SetValue(25);
  EXPECT_EQ(values.size(), 3u);
  // From right to left the fill grows from the right edge, so at full value its left anchor
  // reaches 0.
  EXPECT_FLOAT_EQ(fill->anchorMin().x, 0.0f);
}

TEST_F(WidgetsTest, ScrollbarDragMovesTheValue) {
  RectTransform* track = Box("track", canvasNode, {0, 0, 500, 20});
  track->node()->AddComponent<Image>();
  auto* bar = track->node()->AddComponent<Scrollbar>();
  auto* handle = Node::Create("handle", track->node())->AddComponent<RectTransform>();
  handle->SetSizeDelta({0, 0});
  handle->node()->AddComponent<Image>();
  bar->handleRect = handle;
  bar->SetSize(0.2f);
  bar->SetValue(0);
  // The size is the share of the track that the handle covers: 0.2 of 500 is 100, which leaves 400
  // to travel.
  EXPECT_FLOAT_EQ(handle->rect().width, 100);
  // Grab the handle in its middle (x 50) and move it 200 px: 200 of the 400 it can travel.
  Input::BeginTouch(0, {50, 10});
  Input::MoveTouch(0, {250, 10});
  Input::EndTouch(0);
  world.Run(4, 0.1f);
  EXPECT_NEAR(bar->value(), 0.5f, 1e-4f);
  // The left anchor is the value times the free share, 0.5 x (1 - 0.2) = 0.4. That puts the
  // handle's left edge at 200, with the pointer at 250 still over its middle.
  EXPECT_NEAR(handle->anchorMin().x, 0.4f, 1e-4f);
  // Three steps allow the values 0, 0.5 and 1. 0.3 is nearest to 0.5, and 0.8 is nearest to 1.
  bar->SetNumberOfSteps(3);
  EXPECT_FLOAT_EQ(bar->value(), 0.5f);
  bar->SetValue(0.3f);
  EXPECT_FLOAT_EQ(bar->value(), 0.5f);
  bar->SetValue(0.8f);
  EXPECT_FLOAT_EQ(bar->value(), 1.0f);
}

TEST_F(WidgetsTest, CopiesKeepSettingsPointIntoTheCopyAndDropRunState) {
  auto* group = Node::Create("group", canvasNode)->AddComponent<ToggleGroup>();
  group->allowSwitchOff = true;
  Node* panel = Box("panel", canvasNode, {0, 0, 800, 600})->node();
  Toggle* toggle = MakeToggle("toggle", {0, 0, 100, 100}, group);
  toggle->node()->SetParent(panel, false);
  RectTransform* area = Box("slider", panel, {0, 200, 400, 40});
  auto* slider = area->node()->AddComponent<Slider>();
  auto* fill = Node::Create("fill", area->node())->AddComponent<RectTransform>();
  slider->fillRect = fill;
  slider->SetMaxValue(10);
  slider->SetWholeNumbers(true);
  slider->SetValue(6);
  Image* icon = ImageBox("icon", panel, {500, 0, 64, 64});
  icon->SetSprite("Icons/star", {64, 32});
  icon->rendererAlpha = 0.25f;
  auto* label = Node::Create("label", panel)->AddComponent<RectTransform>()->node()->AddComponent<Text>();
  label->SetText("hello");
  label->SetFontSize(22);
  auto* scroll = panel->AddComponent<ScrollRect>();
  scroll->content = area;
  // Motion that is still under way belongs to the running panel; the copy has to start at rest.
  scroll->SetVelocity({40, 0});
  world.Step(0.1f);

  Node* copy = Instantiate(*panel, canvasNode);
  ASSERT_NE(copy, nullptr);
  auto* ctoggle = copy->Find("toggle")->GetComponent<Toggle>();
  auto* cslider = copy->Find("slider")->GetComponent<Slider>();
  auto* cicon = copy->Find("icon")->GetComponent<Image>();
  auto* clabel = copy->Find("label")->GetComponent<Text>();
  auto* cscroll = copy->GetComponent<ScrollRect>();
  ASSERT_TRUE(ctoggle && cslider && cicon && clabel && cscroll);

  // References to nodes inside the panel must lead to their counterparts in the copy, or the
  // copied toggle would fade the original's check mark.
  EXPECT_EQ(ctoggle->graphic.Get(), copy->Find("toggle/check")->GetComponent<Image>());
  EXPECT_EQ(ctoggle->group(), group) << "a group outside the copied tree is shared";
  EXPECT_EQ(cslider->fillRect.Get(), copy->Find("slider/fill")->transform());
  EXPECT_FLOAT_EQ(cslider->maxValue(), 10);
  EXPECT_TRUE(cslider->wholeNumbers());
  EXPECT_FLOAT_EQ(cslider->value(), 6);
  EXPECT_EQ(cicon->spriteName(), "Icons/star");
  EXPECT_EQ(cicon->spriteSize(), Vec2(64, 32));
  EXPECT_FLOAT_EQ(cicon->rendererAlpha, 0.25f);
  EXPECT_EQ(clabel->text(), "hello");
  EXPECT_EQ(clabel->fontSize(), 22);
  EXPECT_EQ(cscroll->content.Get(), copy->Find("slider")->transform());
  EXPECT_EQ(cscroll->velocity(), Vec2::zero());
  EXPECT_EQ(dynamic_cast<RectTransform*>(copy->Find("icon")->transform())->sizeDelta(), Vec2(64, 64));
  // Copying must leave the original's own references as they were.
  EXPECT_EQ(slider->fillRect.Get(), fill);
}

class InputFieldTest : public WidgetsTest {
 protected:
  void SetUp() override {
    WidgetsTest::SetUp();
    Image* bg = ImageBox("input", canvasNode, {0, 0, 300, 50});
    field = bg->node()->AddComponent<InputField>();
    label = Node::Create("text", bg->node())->AddComponent<RectTransform>()->node()->AddComponent<Text>();
    // Keeps the text from taking the tap, so that it reaches the field's background.
    label->raycastTarget = false;
    field->textComponent = label;
    field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
    field->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
  }
  // Typed text is queued as input, and the step after it lets the focused field take it in.
  void Type(const std::string& s) {
    Input::TypeText(s);
    world.Step(0.1f);
  }
  InputField* field = nullptr;
  Text* label = nullptr;
  std::vector<std::string> changes, ends;
};

TEST_F(InputFieldTest, TypingReplacesThenEditsAndReturnEndsTheEdit) {
  // Sets the text without calling the listener, which is why "old" is missing from the changes
  // compared at the end.
  field->SetTextWithoutNotify("old");
  Tap({10, 10});
  ASSERT_TRUE(field->isFocused());
  Type("ab\xC3\xA9");
  EXPECT_EQ(field->text(), "ab\xC3\xA9");  // the first edit replaced "old"
  // Backspace removes whole characters: the first takes away both bytes of the last letter, the
  // second the b, and then z is added. The batch is reported as one change, "az".
  Type("\b\bz");
  EXPECT_EQ(field->text(), "az");
  EXPECT_EQ(label->text(), "az");
  // The line break ends the edit and is not stored in the text.
  Type("c\n");
  EXPECT_EQ(field->text(), "azc");
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"azc"}));
  Type("ignored");
  EXPECT_EQ(field->text(), "azc");
  EXPECT_EQ(changes, (std::vector<std::string>{"ab\xC3\xA9", "az", "azc"}));
}

TEST_F(InputFieldTest, LimitPasswordAndDeselection) {
  field->characterLimit = 4;
  field->contentType = InputField::ContentType::Password;
  Tap({10, 10});
  // The literal is split because a hex escape takes in every hex digit that follows, so the 3
  // would otherwise become part of the last byte. Of the five characters typed, the limit of 4
  // cuts the last.
  Type("\xE4\xB8\x80\xE4\xBA\x8C" "345");
  EXPECT_EQ(field->text(), "\xE4\xB8\x80\xE4\xBA\x8C" "34");  // four characters, not bytes
  // The label shows one star per character, while the field's own text stays readable to code.
  EXPECT_EQ(label->text(), "****");
  Tap({1000, 1000});  // pressing elsewhere deselects and ends the edit
  EXPECT_FALSE(field->isFocused());
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0], field->text());

  field->interactable = false;
  Tap({10, 10});
  EXPECT_FALSE(field->isFocused());
}

TEST(CanvasScalerTest, MatchFactorScalesWithTheScreen) {
  struct Case {
    Vec2 screen;
    float match;
    float scale;
  };
  // The factor blends the width ratio (match 0) and the height ratio (match 1). For 2400 x 1080
  // these are 2400 / 1920 = 1.25 and 1080 / 1080 = 1. At 0.5 it is their geometric mean, for 2048
  // x 1536 about 1.23.
  const Case cases[] = {
      {{1920, 1080}, 0, 1}, {{3840, 2160}, 1, 2}, {{2400, 1080}, 1, 1},
      {{2400, 1080}, 0, 1.25f}, {{2048, 1536}, 0.5f, std::sqrt(2048.0f / 1920 * 1536.0f / 1080)},
  };
  // The formula needs neither a node nor a canvas, so a bare scaler is enough.
  CanvasScaler s;
  s.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  s.referenceResolution = {1920, 1080};
  for (const Case& c : cases) {
    s.matchWidthOrHeight = c.match;
    EXPECT_NEAR(s.ComputeScaleFactor(c.screen), c.scale, 1e-4f) << c.screen.x << "x" << c.screen.y;
  }
}

TEST_F(WidgetsTest, RootCanvasFillsTheScaledScreen) {
  Screen::SetResolution(2400, 1080);
  auto* scaler = canvasNode->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {1920, 1080};
  scaler->matchWidthOrHeight = 0;
  // Applies the scaler's settings at once, without stepping the world. Matching the width gives a
  // scale of 1.25, so the canvas measures 2400 / 1.25 = 1920 by 1080 / 1.25 = 864 units.
  Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(canvas->rectTransform()->rect().width, 1920, 1e-3f);
  EXPECT_NEAR(canvas->rectTransform()->rect().height, 864, 1e-3f);
  // A full-stretch child covers the screen in pixels.
  auto* full = Node::Create("full", canvasNode)->AddComponent<RectTransform>();
  full->SetAnchors({0, 0}, {1, 1});
  full->SetSizeDelta({0, 0});
  // Corner 0 is the lower left and corner 2 the upper right, both in screen pixels and no longer
  // in canvas units.
  auto c = full->GetWorldCorners();
  EXPECT_NEAR(c[2].x, 2400, 1e-2f);
  EXPECT_NEAR(c[2].y, 1080, 1e-2f);
  EXPECT_NEAR(c[0].x, 0, 1e-2f);
}

}  // namespace
}  // namespace pf
