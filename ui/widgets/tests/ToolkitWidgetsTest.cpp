// The game's retained-mode controls on a panel of their own: filled textures, the slider's
// highlight, the style-only grid, the two bars, and the layout-file attributes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Texture2D.h"
#include "platform/testkit/LogCapture.h"
#include "platform/toolkit/Query.h"
#include "platform/toolkit/TreeAsset.h"
#include "platform/toolkit/tests/ToolkitFixture.h"
#include "ui/widgets/FillableBar.h"
#include "ui/widgets/FilledSlider.h"
#include "ui/widgets/GridLayoutGroup.h"
#include "ui/widgets/LocalizationLabel.h"
#include "ui/widgets/ProgressComponent.h"
#include "ui/widgets/VerticalProgressBar.h"
#include "ui/widgets/WidgetTypes.h"

namespace hm {
namespace {

using namespace pf::tk;
using Json = nlohmann::json;

// Common base of the tests here. Registration comes before the test body because FromLayout names
// widgets by type, such as GameMain.FillableBar, and gets its elements that way.
class ToolkitWidgetsTest : public ToolkitFixture {
 protected:
  void SetUp() override {
    ToolkitFixture::SetUp();
    WidgetTypes::Register();
  }
  // Pixels with colour (10, 20, 30) and alpha 200.
  static std::shared_ptr<pf::Texture2D> Texture(int w, int h, pf::TextureFormat f = pf::TextureFormat::RGBA32,
                                                const char* name = "bar") {
    // The loop steps four bytes a pixel, so f must be a four-byte format. The numbers are raw
    // bytes: offset 3 is alpha in RGBA32 and BGRA32, but not in ARGB32, where alpha comes first.
    // Writing through data changes the texture itself.
    auto t = pf::Texture2D::Create(w, h, f, name);
    auto data = t->GetRawTextureData();
    for (size_t i = 0; i < data.size(); i += 4) {
      data[i] = 10;
      data[i + 1] = 20;
      data[i + 2] = 30;
      data[i + 3] = 200;
    }
    return t;
  }
  FillableBar* Bar(std::shared_ptr<pf::Texture2D> texture, FillDirection d, float amount) {
    auto* bar = VisualElement::Create<FillableBar>();
    bar->style().width = 50.0f;
    bar->style().height = 10.0f;
    bar->style().backgroundImage = Background::FromTexture2D(std::move(texture));
    bar->SetFillDirection(d);
    bar->SetFillAmount(amount);
    root()->Add(bar);
    return bar;
  }
  template <typename T>
  static T* FromLayout(const Json& node) {
    // Null comes back when the layout is rejected or holds no T, so callers assert on the result
    // first. The local asset handle is gone by then, and the element must stand without it.
    auto asset = TreeAsset::FromJson(node, "mem.layout");
    return asset ? Q<T>(asset->Instantiate()) : nullptr;
  }
};

// Alpha of the copy, one character a pixel row by row from the bottom: '#' kept, '.' cleared.
std::string AlphaMap(const pf::Texture2D& t) {
  std::string out;
  auto data = t.GetRawTextureData();
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) {
      // Four bytes a pixel with alpha last: in a texture 101 wide, pixel 75 of row 0 is at 75 x 4
      // + 3 = 303.
      const uint8_t a = data[(static_cast<size_t>(y) * t.width() + x) * 4 + 3];
      // A '?' occurs in no expected pattern, so alpha that is neither untouched nor zero fails the
      // comparison.
      out += a == 200 ? '#' : a == 0 ? '.' : '?';
    }
  return out;
}

// The cut is made in a copy, which the bar then shows, and the source must stay whole. Outside the
// filled part alpha becomes 0 while the colour bytes stay.
TEST_F(ToolkitWidgetsTest, FillableBarKeepsTheAlphaOfTheFilledRectangleOnly) {
  struct Case {
    FillDirection direction;
    float amount;
    int w, h;
    pf::TextureFormat format;
    std::function<bool(int x, int y)> kept;
  };
  // The fill reaches amount x (size - 1) pixels from its starting edge, rounded, and the pixel it
  // reaches is kept. With 101 pixels and 0.25 that is 25, so a fill from the right keeps 100 - 25
  // = 75 and up, 26 pixels. With 11 rows and 0.5 it is 5, so both vertical fills keep the middle
  // row; row 0 is the bottom one.
  const std::vector<Case> cases = {
      {FillDirection::RightToLeft, 0.25f, 101, 1, pf::TextureFormat::RGBA32, [](int x, int) { return x >= 75; }},
      {FillDirection::RightToLeft, 0.25f, 101, 1, pf::TextureFormat::BGRA32, [](int x, int) { return x >= 75; }},
      {FillDirection::TopToBottom, 0.5f, 1, 11, pf::TextureFormat::RGBA32, [](int, int y) { return y >= 5; }},
      {FillDirection::BottomToTop, 0.5f, 1, 11, pf::TextureFormat::RGBA32, [](int, int y) { return y <= 5; }},
      // 0.25 x 2 = 0.5 rounds to 0; 0.75 x 2 = 1.5 rounds to 2.
      {FillDirection::LeftToRight, 0.25f, 3, 1, pf::TextureFormat::RGBA32, [](int x, int) { return x == 0; }},
      {FillDirection::LeftToRight, 0.75f, 3, 1, pf::TextureFormat::RGBA32, [](int, int) { return true; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.direction)) + " " + std::to_string(c.amount) + " " +
                 pf::TextureFormatName(c.format));
    auto source = Texture(c.w, c.h, c.format);
    FillableBar* bar = Bar(source, c.direction, c.amount);
    world.Frames(2);
    std::shared_ptr<pf::Texture2D> copy = bar->copyTexture();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "bar (Copy)");
    EXPECT_EQ(bar->originalTexture(), source);
    EXPECT_EQ(bar->resolvedStyle().backgroundImage().texture, copy);
    std::string expected;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) expected += c.kept(x, y) ? '#' : '.';
    EXPECT_EQ(AlphaMap(*copy), expected);
    auto data = copy->GetRawTextureData();
    for (size_t i = 0; i < data.size(); i += 4) {
      EXPECT_EQ(data[i], 10);
      EXPECT_EQ(data[i + 1], 20);
      EXPECT_EQ(data[i + 2], 30);
    }
    EXPECT_EQ(AlphaMap(*source), std::string(static_cast<size_t>(c.w * c.h), '#'));
    bar->RemoveFromHierarchy();
  }
}

TEST_F(ToolkitWidgetsTest, FillAmountIsClampedAndAChangeRepaintsTheShownBar) {
  // The probe is never added to the panel, so the amount must be limited by the setter itself and
  // not by drawing. NaN needs a rule of its own, as comparisons with it are false and a plain
  // clamp lets it through; it counts as a full bar.
  auto* probe = VisualElement::Create<FillableBar>();
  const std::vector<std::pair<float, float>> amounts = {
      {std::nanf(""), 1.0f}, {-2.0f, 0.0f}, {3.0f, 1.0f}, {0.4f, 0.4f}};
  for (auto [in, out] : amounts) {
    probe->SetFillAmount(in);
    EXPECT_EQ(probe->FillAmount(), out) << in;
  }
  // Five pixels make four steps. 0.5 x 4 = 2 keeps pixels 0 to 2, 0.25 x 4 = 1 keeps 0 and 1, and
  // the same 0.25 from the right keeps 4 - 1 = 3 and up. The copy is fetched anew after each
  // change, so the test doesn't depend on whether a repaint reuses it.
  FillableBar* bar = Bar(Texture(5, 1), FillDirection::LeftToRight, 0.5f);
  world.Frames(3);
  ASSERT_NE(bar->copyTexture(), nullptr);
  EXPECT_EQ(AlphaMap(*bar->copyTexture()), "###..");
  bar->SetFillAmount(0.25f);
  world.Frames(1);
  EXPECT_EQ(AlphaMap(*bar->copyTexture()), "##...");
  bar->SetFillDirection(FillDirection::RightToLeft);
  world.Frames(1);
  EXPECT_EQ(AlphaMap(*bar->copyTexture()), "...##");
}

TEST_F(ToolkitWidgetsTest, FillableBarLogsAFormatItCannotFillAndLeavesTheCopy) {
  pf::LogCapture log;
  FillableBar* bar = Bar(Texture(4, 1, pf::TextureFormat::ARGB32), FillDirection::LeftToRight, 0.25f);
  world.Frames(2);
  ASSERT_NE(bar->copyTexture(), nullptr);
  // Bytes 3 and 15 are the last bytes of the first and the fourth pixel. A fill of 0.25 over four
  // pixels ends at 0.75, rounded to 1, so had the bar treated this format like RGBA32, byte 15
  // would now be 0.
  EXPECT_EQ(bar->copyTexture()->GetRawTextureData()[3], 200);
  EXPECT_EQ(bar->copyTexture()->GetRawTextureData()[15], 200);
  EXPECT_GE(log.Count("Unsupported texture format: ARGB32!\nIf you'd like to add support for other texture formats, "
                      "edit this!"),
            1u);
}

TEST_F(ToolkitWidgetsTest, FillableBarDropsItsCopyWhenTheBackgroundChangesAndWhenItGoes) {
  FillableBar* bar = Bar(Texture(4, 1), FillDirection::LeftToRight, 1.0f);
  world.Frames(2);
  // A weak pointer sees when the copy is freed without keeping it alive; a shared one held here
  // would make the expiry checks fail.
  std::weak_ptr<pf::Texture2D> first = bar->copyTexture();
  ASSERT_FALSE(first.expired());
  bar->style().backgroundImage = Background::FromTexture2D(Texture(4, 1, pf::TextureFormat::RGBA32, "other"));
  world.Frames(1);
  EXPECT_TRUE(first.expired());
  std::weak_ptr<pf::Texture2D> second = bar->copyTexture();
  ASSERT_FALSE(second.expired());
  EXPECT_EQ(second.lock()->name(), "other (Copy)");
  // One more frame shows that the bar doesn't mistake its own copy, now in the resolved style, for
  // a new background and start copying the copy.
  world.Frames(1);
  EXPECT_EQ(bar->resolvedStyle().backgroundImage().texture, second.lock());
  bar->RemoveFromHierarchy();
  world.Frames(1);
  EXPECT_TRUE(second.expired());

  // A background that goes takes the copy with it.
  FillableBar* other = Bar(Texture(4, 1), FillDirection::LeftToRight, 1.0f);
  world.Frames(2);
  std::weak_ptr<pf::Texture2D> third = other->copyTexture();
  ASSERT_FALSE(third.expired());
  other->style().backgroundImage = StyleKeyword::None;
  world.Frames(1);
  EXPECT_TRUE(third.expired());
  EXPECT_EQ(other->copyTexture(), nullptr);
}

// A slider 220 wide whose dragger is 20 wide: the value 0..100 moves it over 200 px.
class FilledSliderTest : public ToolkitWidgetsTest {
 protected:
  // At (0, 0) panel coordinates are slider coordinates, which the pointer positions of the drag
  // test rely on. Wrapper and inner slider get the same width, so the run is 220 - 20 = 200 px,
  // two for each unit of value.
  FilledSlider* Make() {
    auto* s = VisualElement::Create<FilledSlider>();
    Place(s, 0, 0);
    s->style().width = 220.0f;
    s->style().height = 20.0f;
    s->Slider()->style().width = 220.0f;
    s->Slider()->style().height = 20.0f;
    s->dragger()->style().width = 20.0f;
    s->dragger()->style().height = 20.0f;
    root()->Add(s);
    return s;
  }
};

TEST_F(FilledSliderTest, PartsAreFoundByTheSlidersOwnClasses) {
  auto* s = VisualElement::Create<FilledSlider>();
  EXPECT_TRUE(s->ClassListContains("tk-filled-slider"));
  ASSERT_NE(s->Slider(), nullptr);
  EXPECT_EQ(s->Slider()->name(), "tk-slider");
  ASSERT_NE(s->dragger(), nullptr);
  EXPECT_TRUE(s->dragger()->ClassListContains("tk-slider__dragger"));
  ASSERT_NE(s->tracker(), nullptr);
  EXPECT_TRUE(s->tracker()->ClassListContains("tk-slider__tracker"));
  ASSERT_NE(s->highlightTracker(), nullptr);
  EXPECT_EQ(s->highlightTracker()->name(), "highlight-tracker");
  EXPECT_TRUE(s->highlightTracker()->ClassListContains("tk-base-slider__highlight-tracker"));
  EXPECT_EQ(s->highlightTracker()->parent(), s->tracker());
  EXPECT_EQ(s->lowValue(), 0);
  EXPECT_EQ(s->highValue(), 100);
  EXPECT_EQ(s->Slider()->highValue(), 100);
  EXPECT_EQ(s->direction(), SliderDirection::Horizontal);
  auto* v = VisualElement::Create<FilledSlider>(10.0f, 50.0f, 5.0f, SliderDirection::Vertical);
  EXPECT_EQ(v->Slider()->lowValue(), 10);
  EXPECT_EQ(v->Slider()->highValue(), 50);
  EXPECT_EQ(v->Slider()->pageSize(), 5);
  EXPECT_EQ(v->Slider()->direction(), SliderDirection::Vertical);
}

TEST_F(FilledSliderTest, RangeEnablesValueClampsAndNoSliderMeansNothing) {
  FilledSlider* s = Make();
  // With low and high both 0 there is nothing to slide over, so wrapper and inner slider are
  // disabled together; a range of 0 to 100 enables them again.
  s->SetHighValue(0);
  EXPECT_FALSE(s->enabledSelf());
  EXPECT_FALSE(s->Slider()->enabledSelf());
  s->SetHighValue(100);
  EXPECT_TRUE(s->enabledSelf());
  EXPECT_TRUE(s->Slider()->enabledSelf());
  int changes = 0;
  s->Slider()->RegisterValueChangedCallback([&](ChangeEvent<float>&) { ++changes; });
  s->SetValue(150);
  EXPECT_EQ(s->value(), 100);
  EXPECT_EQ(changes, 1);
  s->SetValueWithoutNotify(30);
  EXPECT_EQ(s->value(), 30);
  EXPECT_EQ(changes, 1);

  s->Slider()->RemoveFromHierarchy();
  // Removing the inner slider only detaches it; destroying orphans frees it, and from then on
  // Slider() gives null.
  VisualElement::DestroyOrphans();
  ASSERT_EQ(s->Slider(), nullptr);
  // Without an inner slider the setters do nothing: the high value of 0 doesn't disable the
  // wrapper, and the getters return 0 to 100, page size 0, Horizontal and value 0, although the
  // value was 30 before.
  s->SetLowValue(5);
  s->SetHighValue(0);
  s->SetPageSize(3);
  s->SetDirection(SliderDirection::Vertical);
  s->SetValue(20);
  EXPECT_EQ(s->lowValue(), 0);
  EXPECT_EQ(s->highValue(), 100);
  EXPECT_EQ(s->pageSize(), 0);
  EXPECT_EQ(s->direction(), SliderDirection::Horizontal);
  EXPECT_TRUE(s->enabledSelf());
  EXPECT_EQ(s->value(), 0);
}

TEST_F(FilledSliderTest, HighlightFollowsADragOfTheDragger) {
  FilledSlider* s = Make();
  // The offset is added to the dragger's distance from the left. The press centres the dragger, so
  // 50 minus half of its 20 px is 40, and the highlight is 40 + 5 = 45 wide. The move to 110 gives
  // 100 + 5 = 105.
  s->SetHighlightWidthOffset(5);
  world.Frames(2);
  panel->PointerDown(0, {50, 10});  // 40 px into the 200 px run: value 20
  EXPECT_NEAR(s->value(), 20, 1e-3);
  EXPECT_NEAR(s->highlightTracker()->style().width.value().value.value, 45, 1e-3);
  panel->PointerMove(0, {110, 10});
  EXPECT_NEAR(s->highlightTracker()->style().width.value().value.value, 105, 1e-3);
  panel->PointerUp(0, {110, 10});
  world.Frames(2);
  EXPECT_NEAR(s->highlightTracker()->resolvedStyle().width(), 105, 1e-3);
}

TEST_F(FilledSliderTest, HighlightMatchesAValueSetBeforeTheFirstLayout) {
  FilledSlider* s = Make();
  // No change event is raised and nothing has a width yet, so the highlight can't be sized at this
  // point. It has to be brought up to date after the layout: half of the 200 px run, with an
  // offset of 0, is 100.
  s->SetValueWithoutNotify(50);
  world.Frames(4);
  EXPECT_NEAR(s->highlightTracker()->style().width.value().value.value, 100, 1e-3);
}

TEST_F(ToolkitWidgetsTest, GridLayoutGroupSetsItsStyleAndFillsFromALayoutFile) {
  auto* g = VisualElement::Create<GridLayoutGroup>();
  g->SetMargin(1, 2, 3, 4);
  g->SetPadding(5, 6, 7, 8);
  const std::vector<std::pair<StyleProperty, float>> edges = {
      {StyleProperty::MarginLeft, 1}, {StyleProperty::MarginRight, 2}, {StyleProperty::MarginTop, 3},
      {StyleProperty::MarginBottom, 4}, {StyleProperty::PaddingLeft, 5}, {StyleProperty::PaddingRight, 6},
      {StyleProperty::PaddingTop, 7}, {StyleProperty::PaddingBottom, 8}};
  for (auto [p, v] : edges) EXPECT_EQ(g->style().Get(p).length, Length(v)) << StylePropertyName(p);
  g->SetHorizontalLayout();
  EXPECT_EQ(g->FlexDirection(), FlexDirection::Row);
  EXPECT_EQ(g->FlexWrap(), Wrap::NoWrap);
  EXPECT_EQ(g->AlignItems(), Align::Center);
  EXPECT_EQ(g->JustifyContent(), Justify::FlexStart);
  g->SetVerticalLayout();
  EXPECT_EQ(g->FlexDirection(), FlexDirection::Column);
  g->SetLeft(12);
  g->SetBottom(7);
  EXPECT_EQ(g->Left(), 12);
  EXPECT_EQ(g->Bottom(), 7);
  EXPECT_EQ(g->style().left.value().value, Length(12));

  // The wanted element lies one level down. AddRange adds clones of Item with its Icon, not of the
  // Wrapper, so each child is named Item and has one child.
  auto asset = TreeAsset::FromJson(
      Json::parse(R"({"name": "Wrapper", "children": [{"name": "Item", "children": [{"name": "Icon"}]}]})"), "item");
  ASSERT_NE(asset, nullptr);
  root()->Add(g);
  g->AddRange(3, asset.get(), "Item");
  ASSERT_EQ(g->childCount(), 3);
  for (VisualElement* c : g->Children()) {
    EXPECT_EQ(c->name(), "Item");
    EXPECT_EQ(c->childCount(), 1);
  }
  g->Clear();
  EXPECT_EQ(g->childCount(), 0);
  pf::LogCapture log;
  g->AddRange(2, asset.get(), "Missing");
  EXPECT_EQ(g->childCount(), 0);
  EXPECT_TRUE(log.Contains("has no element named Missing"));
}

TEST_F(ToolkitWidgetsTest, ProgressComponentShowsValueOverHighAndFillsInPercent) {
  struct Case {
    int value, high;
    ProgressComponent::Direction direction;
    std::string label;
    StyleLength width, height;
  };
  // The label shows both numbers as given, while the fill is kept within 0 and 100 percent: 150 of
  // 100 fills 100, -5 fills 0. With a high value of 0 there is no ratio, so no size is set. An
  // empty StyleLength stands for a size that was not set, which is also what the other axis must
  // keep.
  const std::vector<Case> cases = {
      {30, 0, ProgressComponent::Direction::Horizontal, "30/0", {}, {}},
      {150, 100, ProgressComponent::Direction::Horizontal, "150/100", Length::Percent(100), {}},
      {30, 100, ProgressComponent::Direction::Horizontal, "30/100", Length::Percent(30), {}},
      {-5, 100, ProgressComponent::Direction::Horizontal, "-5/100", Length::Percent(0), {}},
      {30, 100, ProgressComponent::Direction::Vertical, "30/100", {}, Length::Percent(30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto* p = VisualElement::Create<ProgressComponent>();
    p->SetDirection(c.direction);
    p->SetHighValue(c.high);
    p->SetValue(c.value);
    EXPECT_EQ(p->label()->text(), c.label);
    EXPECT_EQ(StyleLength(p->progress()->style().width), c.width);
    EXPECT_EQ(StyleLength(p->progress()->style().height), c.height);
  }
  auto* p = VisualElement::Create<ProgressComponent>();
  EXPECT_TRUE(p->ClassListContains(ProgressComponent::ClassNames::ProgressBarContainer));
  const std::vector<std::pair<std::string, std::string>> parts = {
      {"Title_Background", "progress-bar__title_background"}, {"Title", "progress-bar__title"},
      {"Background", "progress-bar__background"}, {"Progress", "progress-bar__progress"},
      {"HealthBarStat", "progress-bar__label"}};
  for (const auto& [name, cls] : parts) {
    VisualElement* e = Q(p, name);
    ASSERT_NE(e, nullptr) << name;
    EXPECT_TRUE(e->ClassListContains(cls)) << name;
  }
  EXPECT_EQ(Q(p, "Title")->parent()->name(), "Title_Background");
  EXPECT_EQ(Q(p, "HealthBarStat")->parent()->name(), "Progress");
  EXPECT_EQ(Q(p, "Progress")->parent()->name(), "Background");
  p->SetLowValue(20);
  EXPECT_EQ(p->label()->text(), "");
  p->SetHealthBarTitle("HP");
  EXPECT_EQ(p->title()->text(), "HP");
  // The text is changed on the label directly to show that HealthBarTitle reads the title label
  // and keeps no string of its own.
  p->title()->SetText("Shield");
  EXPECT_EQ(p->HealthBarTitle(), "Shield");
}

class VerticalProgressBarTest : public ToolkitWidgetsTest {
 protected:
  // The height goes on the background, since the fill is measured against it: 102 leaves 100 to
  // fill in the expected values, so a percent is a pixel.
  VerticalProgressBar* Make() {
    auto* b = VisualElement::Create<VerticalProgressBar>();
    b->style().width = 20.0f;
    b->background()->style().height = 102.0f;
    root()->Add(b);
    return b;
  }
  static float Top(VerticalProgressBar* b) { return b->progress()->style().top.value().value.value; }
};

TEST_F(VerticalProgressBarTest, ProgressFillsTheBackgroundFromTheBottom) {
  VerticalProgressBar* b = Make();
  world.Frames(1);
  // The tops fit (height - 2) - max((height - 2) x value / high, 1). For a height of 102 that
  // gives 100 - 100 = 0, 100 - 50 = 50 and, for value 0, 100 - 1 = 99: an empty bar still shows
  // one pixel.
  const std::vector<std::pair<float, float>> tops = {{100, 0}, {50, 50}, {0, 99}};
  for (auto [value, top] : tops) {
    b->SetValueWithoutNotify(value);
    EXPECT_EQ(Top(b), top) << value;
  }
  // Value 0 of high 0 would be 0 / 0, yet the bar must look like an empty one.
  b->SetHighValue(0);
  EXPECT_EQ(Top(b), 99);
  // Redrawn when the background's height changes.
  b->SetHighValue(100);
  b->SetValueWithoutNotify(50);
  b->style().height = 202.0f;
  // The value isn't set again after this, so the layout alone has to bring the new top: (202 - 2)
  // - 100 = 100.
  b->background()->style().height = 202.0f;
  world.Frames(1);
  EXPECT_EQ(Top(b), 100);
}

TEST_F(VerticalProgressBarTest, BeforeTheFirstLayoutTheTopIsZero) {
  auto* b = VisualElement::Create<VerticalProgressBar>();
  // This bar is never in a panel, so its background has no height yet; the top must be a plain 0
  // and not computed from an unknown height.
  b->SetValue(50);
  EXPECT_EQ(StyleLength(b->progress()->style().top), StyleLength(0.0f));
  EXPECT_TRUE(b->ClassListContains(VerticalProgressBar::class_name));
  EXPECT_TRUE(b->background()->ClassListContains(VerticalProgressBar::class_name_background));
  EXPECT_TRUE(b->progress()->ClassListContains(VerticalProgressBar::class_name_progress));
  EXPECT_EQ(b->progress()->parent(), b->background());
}

TEST_F(VerticalProgressBarTest, AChangeEventOnlyInsideADisplayedPanel) {
  VerticalProgressBar* b = Make();
  std::vector<std::pair<float, float>> events;
  // The event carries the value asked for, 150, while the bar stores it cut to 100. Setting 100
  // after that is no change and raises nothing. Off the panel the value is still stored, -20 as 0,
  // but no event is sent.
  b->RegisterCallback<ChangeEvent<float>>([&](ChangeEvent<float>& e) { events.emplace_back(e.previousValue, e.newValue); });
  b->SetValue(150);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], std::make_pair(0.0f, 150.0f));
  EXPECT_EQ(b->value(), 100);
  b->SetValue(100);
  EXPECT_EQ(events.size(), 1u);
  b->RemoveFromHierarchy();
  b->SetValue(-20);
  EXPECT_EQ(events.size(), 1u);
  EXPECT_EQ(b->value(), 0);
  // lowValue and highValue keep the stored value as it is.
  b->SetLowValue(10);
  EXPECT_EQ(b->value(), 0);
}

TEST_F(ToolkitWidgetsTest, LayoutAttributesReachTheirPropertiesAndOthersKeepTheirDefaults) {
  auto* fill = FromLayout<FillableBar>(Json::parse(
      R"({"type": "GameMain.FillableBar", "attributes": {"fill-amount": 0.3, "fill-direction": "TopToBottom", "tabindex": 2}})"));
  ASSERT_NE(fill, nullptr);
  EXPECT_FLOAT_EQ(fill->FillAmount(), 0.3f);
  EXPECT_EQ(fill->FillDirection(), FillDirection::TopToBottom);
  EXPECT_EQ(fill->tabIndex, 2);

  auto* slider = FromLayout<FilledSlider>(Json::parse(R"({"type": "GameMain.FilledSlider", "attributes": {
      "low-value": 5, "high-value": 50, "page-size": 2, "direction": "Vertical", "highlight-width-offset": 4,
      "enabled": false}})"));
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->lowValue(), 5);
  EXPECT_EQ(slider->highValue(), 50);
  EXPECT_EQ(slider->Slider()->highValue(), 50);
  EXPECT_EQ(slider->pageSize(), 2);
  EXPECT_EQ(slider->direction(), SliderDirection::Vertical);
  EXPECT_EQ(slider->highlightWidthOffset(), 4);
  EXPECT_FALSE(slider->enabledSelf());  // the plain element's attributes come after "high-value"

  auto* grid = FromLayout<GridLayoutGroup>(Json::parse(R"({"type": "GameMain.GridLayoutGroup", "attributes": {"focusable": true}})"));
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(grid->focusable);

  auto* label = FromLayout<LocalizationLabel>(Json::parse(R"({"type": "GameMain.LocalizationLabel", "attributes": {
      "text": "Hello", "language-key": "common_confirm", "param-1": "a", "param-2": "b", "param-3": "c"}})"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Hello");
  EXPECT_EQ(label->LanguageKey(), "common_confirm");
  EXPECT_EQ(label->LanguageParams(), (std::array<std::string, 3>{"a", "b", "c"}));

  // This component spells its keys lowValue and highValue, without the hyphen that the slider and
  // the vertical bar use.
  auto* progress = FromLayout<ProgressComponent>(Json::parse(R"({"type": "GameMain.ProgressComponent", "attributes": {
      "direction": "Vertical", "value": 30, "lowValue": 10, "highValue": 60, "title": "HP"}})"));
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->direction(), ProgressComponent::Direction::Vertical);
  EXPECT_EQ(progress->value(), 30);
  EXPECT_EQ(progress->lowValue(), 10);
  EXPECT_EQ(progress->highValue(), 60);
  EXPECT_EQ(progress->HealthBarTitle(), "HP");
  EXPECT_EQ(progress->label()->text(), "30/60");
  // 30 / 60 is 50 percent: the low value of 10 takes no part, or the fill would be 20 / 50 = 40
  // percent.
  EXPECT_EQ(StyleLength(progress->progress()->style().height), StyleLength(Length::Percent(50)));

  auto* vertical = FromLayout<VerticalProgressBar>(Json::parse(R"({"type": "GameMain.VerticalProgressBar", "attributes": {
      "low-value": 10, "high-value": 40, "binding-path": "hp"}})"));
  ASSERT_NE(vertical, nullptr);
  EXPECT_EQ(vertical->lowValue(), 10);
  EXPECT_EQ(vertical->highValue(), 40);
  EXPECT_EQ(vertical->bindingPath, "hp");

  // Defaults.
  auto* f = FromLayout<FillableBar>(Json::parse(R"({"type": "GameMain.FillableBar"})"));
  // From here on no attributes are given at all, so the values are those the widgets take on by
  // themselves.
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->FillAmount(), 1);
  EXPECT_EQ(f->FillDirection(), FillDirection::LeftToRight);
  auto* s = FromLayout<FilledSlider>(Json::parse(R"({"type": "GameMain.FilledSlider"})"));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->lowValue(), 0);
  EXPECT_EQ(s->highValue(), 100);
  EXPECT_EQ(s->pageSize(), 0);
  EXPECT_EQ(s->direction(), SliderDirection::Horizontal);
  EXPECT_EQ(s->highlightWidthOffset(), 0);
  EXPECT_TRUE(s->enabledSelf());
  auto* l = FromLayout<LocalizationLabel>(Json::parse(R"({"type": "GameMain.LocalizationLabel"})"));
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->text(), "");
  EXPECT_EQ(l->LanguageKey(), "");
  EXPECT_EQ(l->LanguageParams(), (std::array<std::string, 3>{}));
  auto* p = FromLayout<ProgressComponent>(Json::parse(R"({"type": "GameMain.ProgressComponent"})"));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->direction(), ProgressComponent::Direction::Horizontal);
  EXPECT_EQ(p->value(), 0);
  EXPECT_EQ(p->lowValue(), 0);
  EXPECT_EQ(p->highValue(), 100);
  EXPECT_EQ(p->HealthBarTitle(), "");
  auto* v = FromLayout<VerticalProgressBar>(Json::parse(R"({"type": "GameMain.VerticalProgressBar"})"));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->lowValue(), 0);
  EXPECT_EQ(v->highValue(), 100);
}

}  // namespace
}  // namespace hm
