// The retained-mode family driven from Lua over a small layout file: listeners by event number,
// change listeners, display and visibility, moves, one-shot geometry listeners, delays, the
// filled slider without its inner slider, best fit and the label's number roll.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/toolkit/BaseField.h"
#include "platform/toolkit/Query.h"
#include "platform/toolkit/Slider.h"
#include "platform/toolkit/TextElement.h"
#include "platform/toolkit/TreeAsset.h"
#include "ui/extensions/tests/ExtensionsFixture.h"
#include "ui/widgets/FilledSlider.h"
#include "ui/widgets/VerticalProgressBar.h"

namespace hm {
namespace {

using namespace pf::tk;

// Each child's name doubles as the name of the Lua global that SetUp publishes it under, so an
// added or renamed child also needs its entry in the list there. The dropdown starts at index 0,
// choice "a", which the change test expects to hear as the previous value.
constexpr const char* kLayout = R"({"name": "Screen", "style": {"width": 800, "height": 600}, "children": [
  {"type": "Button", "name": "ok", "attributes": {"text": "OK"}, "style": {"width": 100, "height": 40}},
  {"type": "VisualElement", "name": "box", "style": {"width": 50, "height": 50}},
  {"type": "Label", "name": "empty", "style": {"width": 100, "height": 30}},
  {"type": "Label", "name": "wide", "attributes": {"text": "Some long text"}, "style": {"width": 60, "height": 30}},
  {"type": "Label", "name": "count", "attributes": {"text": "7"}},
  {"type": "Toggle", "name": "toggle"},
  {"type": "TextField", "name": "field"},
  {"type": "DropdownField", "name": "dropdown", "attributes": {"choices": "a,b,c", "index": 0}},
  {"type": "Slider", "name": "slider", "attributes": {"low-value": 0, "high-value": 100}},
  {"type": "ProgressBar", "name": "bar"},
  {"type": "GameMain.VerticalProgressBar", "name": "vertical"},
  {"type": "GameMain.FilledSlider", "name": "filled", "attributes": {"high-value": 100}}]})";

class ToolkitExtensionsTest : public test::ExtensionsFixture {
 protected:
  // The base SetUp has to come first: it creates the services and boots the Lua host, which Global
  // needs.
  void SetUp() override {
    ExtensionsFixture::SetUp();
    asset = TreeAsset::FromJson(nlohmann::json::parse(kLayout), "extensions.layout");
    ASSERT_TRUE(asset);
    screen = asset->Instantiate();
    root()->Add(screen);
    // One frame lays the new tree out, so that worldBound has a real rectangle by the time a test
    // clicks.
    world.Frames(1);
    for (const char* name : {"ok", "box", "empty", "wide", "count", "toggle", "field", "dropdown", "slider", "bar",
                             "vertical", "filled"}) {
      VisualElement* e = Q(screen, name);
      ASSERT_NE(e, nullptr) << name;
      Global(name, e);
    }
  }
  template <typename T = VisualElement>
  T* Get(const char* name) {
    return Q<T>(screen, name);
  }
  // Presses and releases pointer 0 at the centre of the element, through the panel, so hit testing
  // takes part: a 100 by 40 button at the origin is hit at (50, 20). The element needs a laid-out,
  // non-empty rectangle beforehand.
  void Click(VisualElement* e) {
    const pf::Rect r = e->worldBound();
    const pf::Vec2 p{r.x + r.width / 2, r.y + r.height / 2};
    panel->PointerDown(0, p);
    panel->PointerUp(0, p);
    world.Frames(1);
  }

  std::unique_ptr<TreeAsset> asset;
  // Null until SetUp has instantiated the asset; Get searches from here.
  VisualElement* screen = nullptr;
};

// function(e, ...) recording "<event type>:<extra arguments>".
const char* kEvent =
    "function(e, ...) got[#got + 1] = e.type .. ':' .. table.concat({...}, ',') end";

// An empty `heard` means that the registration must succeed without an error and yet stay silent
// during a full click. The trailing 'n' comes back after the colon, which shows that extra
// arguments reach the listener.
TEST_F(ToolkitExtensionsTest, EventNumbersSelectTheirEventAndOutsideTheTableClick) {
  struct Case {
    const char* type;  // the number as Lua passes it
    const char* heard;
  };
  const Case cases[] = {
      {"CS.LuaSupportedEventType.Click", "ClickEvent:n"},
      {"15", "ClickEvent:n"},
      {"CS.LuaSupportedEventType.PointerDown", "PointerDownEvent:n"},
      {"CS.LuaSupportedEventType.PointerUp", "PointerUpEvent:n"},
      {"20", ""},
      {"CS.LuaSupportedEventType.DragLeave", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // A fresh button per case keeps the listeners of earlier cases out of the result.
    auto* b = VisualElement::Create<Button>();
    b->style().width = 50.0f;
    b->style().height = 20.0f;
    screen->Add(b);
    world.Frames(1);
    Global("b", b);
    Run("got = {}");
    // Try hands back the result object, so an error raised by the registration shows up in the
    // failure message.
    const pf::LuaResult r = Try(std::string("CS.ExtensionUtility.RegisterLuaCallback(b, ") + c.type + ", " + kEvent + ", 'n')");
    EXPECT_TRUE(r.ok()) << r.error;
    Click(b);
    EXPECT_EQ(Got(), c.heard);
    b->RemoveFromHierarchy();
  }
}

TEST_F(ToolkitExtensionsTest, EveryRegistrationAddsAListenerAndMethodsWork) {
  // Three ways to register on one button: the static call of the button extension, the method on
  // the element, and the static call of the general element extension. One click must run them all
  // in the order of registration; the last has no extra arguments, hence the empty tail after its
  // colon.
  Run("CS.tk.ButtonExtension.RegisterLuaClick(ok, " + std::string(kEvent) + ", 1) ok:RegisterLuaClick(" + kEvent +
      ", 2, 'x') CS.VisualElementExtension.RegisterLuaClick(ok, " + kEvent + ")");
  Click(Get("ok"));
  EXPECT_EQ(Got(), "ClickEvent:1 ClickEvent:2,x ClickEvent:");
}

TEST_F(ToolkitExtensionsTest, ChangeListenersHearTheChangeEventThenTheArguments) {
  const char* kChange =
      "function(e, tag) got[#got + 1] = tag .. ':' .. tostring(e.previousValue) .. '>' .. tostring(e.newValue) end";
  Run(std::string("toggle:RegisterChangedCallback(") + kChange + ", 'toggle') "
      "CS.VisualElementExtension.RegisterChangedCallback(field, " + kChange + ", 'field') "
      "dropdown:RegisterLuaValueChanged(" + kChange + ", 'dropdown') "
      "CS.tk.SliderExtension.RegisterLuaValueChanged(slider, " + kChange + ", 'slider') "
      "bar:RegisterLuaValueChanged(" + kChange + ", 'bar') "
      "CS.VerticalProgressBarExtension.RegisterLuaValueChanged(vertical, " + kChange + ", 'vertical') "
      "filled:RegisterLuaValueChanged(" + kChange + ", 'filled')");
  // No frame runs between these setters and Got, so a change event has to be delivered inside its
  // setter. The dropdown is set by index but reports the choice texts, a>c, and the sliders report
  // floats, which Lua prints as 25.0.
  Get<Toggle>("toggle")->SetValue(true);
  Get<TextField>("field")->SetValue("hi");
  Get<DropdownField>("dropdown")->SetIndex(2);
  Get<Slider>("slider")->SetValue(25);
  Get<ProgressBar>("bar")->SetValue(40);
  Get<VerticalProgressBar>("vertical")->SetValue(60);
  Get<FilledSlider>("filled")->SetValue(30);
  EXPECT_EQ(Got(), "toggle:false>true field:>hi dropdown:a>c slider:0.0>25.0 bar:0.0>40.0 vertical:0.0>60.0 "
                   "filled:0.0>30.0");
}

TEST_F(ToolkitExtensionsTest, DisplayAndVisibilityAreTheInlineStyle) {
  // The getters answer false both for an element with no inline value and for one that was hidden,
  // so false alone does not mean that SetDisplay(false) was called.
  EXPECT_EQ(Run("return tostring(box:GetDisplay()) .. tostring(box:GetVisibility())"), "falsefalse")
      << "nothing inline yet";
  Run("box:SetDisplay(false) CS.VisualElementExtension.SetVisibility(box, false)");
  EXPECT_EQ(Get("box")->style().display.value(), StyleDisplay(DisplayStyle::None));
  EXPECT_EQ(Run("return tostring(box:GetDisplay()) .. tostring(box:GetVisibility())"), "falsefalse");
  Run("box:SetDisplay(true) box:SetVisibility(true)");
  EXPECT_EQ(Run("return tostring(box:GetDisplay()) .. tostring(box:GetVisibility())"), "truetrue");
}

TEST_F(ToolkitExtensionsTest, AGeometryListenerRunsOnce) {
  Run("box:RegisterGeometryEvent(function(...) got[#got + 1] = 'g' .. select('#', ...) end)");
  Get("box")->style().width = 70.0f;
  world.Frames(1);
  // The second width change would add another "g0" if the listener were still attached. The 0 is
  // the argument count: the listener is called with nothing.
  Get("box")->style().width = 90.0f;
  world.Frames(1);
  EXPECT_EQ(Got(), "g0");
}

TEST_F(ToolkitExtensionsTest, DoMovePosReachesItsTargetInWholeMillisecondsAndCallsOnce) {
  VisualElement* box = Get("box");
  Run("CS.VisualElementExtension.DoMovePos(box, {x = 100, y = 0}, 0.25, function(...) got[#got + 1] = 'done' .. "
      "select('#', ...) end)");
  // Two frames of 0.1 s are 0.2 s, short of the 0.25 s move, so the box is still on its way; two
  // more reach 0.4 s and must leave it exactly on the target.
  world.Frames(2);
  EXPECT_LT(box->transform().position().x, 100);
  EXPECT_EQ(Got(), "");
  world.Frames(2);
  EXPECT_EQ(box->transform().position(), pf::Vec3(100, 0, 0));
  EXPECT_EQ(Got(), "done0");
  // The extra frames would expose a second completion call or an animation that is still attached.
  world.Frames(3);
  EXPECT_EQ(Got(), "done0");
  EXPECT_EQ(box->experimental().animation.runningCount(), 0) << "detached";
  EXPECT_EQ(Run("local p = box:GetPosition() return p.x .. ',' .. p.y"), "100.0,0.0");
}

TEST_F(ToolkitExtensionsTest, DelaysAndSchedulerCallsGetTheElement) {
  Run("box:SetDelay(0.5, function(e) got[#got + 1] = 'delay:' .. e.name end) "
      "CS.VisualElementExtension.ExecuteLua(box, function(e) got[#got + 1] = 'now:' .. e.name end)");
  // The delay was registered first, yet after 0.1 s only the scheduler call has run. Six more
  // frames bring the time to 0.7 s, past the 0.5 s delay, and the six after those show that it
  // does not repeat.
  world.Frames(1);
  EXPECT_EQ(Got(), "now:box");
  world.Frames(6);
  EXPECT_EQ(Got(), "now:box delay:box");
  world.Frames(6);
  EXPECT_EQ(Got(), "now:box delay:box");
}

TEST_F(ToolkitExtensionsTest, AFilledSliderWithoutItsInnerSliderFailsTheCallingChunk) {
  auto* filled = Get<FilledSlider>("filled");
  // Detaching alone is not enough: DestroyOrphans disposes of the detached inner slider, and only
  // then does Slider() return null, the state this test needs.
  filled->Slider()->RemoveFromHierarchy();
  VisualElement::DestroyOrphans();
  ASSERT_EQ(filled->Slider(), nullptr);
  for (const char* call : {"CS.FilledSliderExtension.RegisterLuaClick(filled, function() end)",
                           "filled:RegisterLuaEvent(30, function() end)",
                           "filled:RegisterLuaValueChanged(function() end, 1)"}) {
    SCOPED_TRACE(call);
    // pcall catches the error inside Lua, and match cuts the message out of whatever position text
    // precedes it. If the message differed, match would give nil and the concatenation itself
    // would fail, so the test cannot pass by accident.
    EXPECT_EQ(Run(std::string("local ok, err = pcall(function() ") + call +
                  " end) return tostring(ok) .. ' ' .. tostring(err):match('Internal slider is null%.')"),
              "false Internal slider is null.");
  }
}

TEST_F(ToolkitExtensionsTest, BestFitStopsOnAnEmptyTextAndAfterEightPasses) {
  auto* empty = Get<Label>("empty");
  Run("CS.TextElementExtension.BestFit(empty, 30, 10)");
  // The width change produces the geometry event that the fit reacts to. With no text the font
  // size must stay unset and the fit's listener must be gone.
  empty->style().width = 120.0f;
  world.Frames(2);
  EXPECT_EQ(empty->style().fontSize.keyword(), StyleKeyword::Undefined) << "no change";
  EXPECT_FALSE(empty->HasCallbacks(EventTypeId<GeometryChangedEvent>(), TrickleDown::NoTrickleDown));

  // A width that changes at every geometry change: the fit never settles.
  auto* wide = Get<Label>("wide");
  int events = 0;
  std::vector<float> sizes;
  // The fit is registered before the counting listener below, which then reads the size left by
  // the fit.
  Run("wide:BestFit(100, 1)");
  wide->RegisterCallback<GeometryChangedEvent>([&](GeometryChangedEvent& e) {
    ++events;
    const StyleLength size = wide->style().fontSize;
    // Records a size only when it differs from the previous one, so the list length counts the
    // changes the fit made and not the events.
    if (sizes.empty() || sizes.back() != size.value.value) sizes.push_back(size.value.value);
    // Flips the width between 240 and 60, so one geometry event causes the next: 240 is above 100
    // and gives 60, which gives 240 again.
    wide->style().width = e.newRect.width > 100 ? 60.0f : 240.0f;
  });
  wide->style().width = 240.0f;
  // Thirty frames go well beyond eight passes; more than 12 events together with at most 8 sizes
  // shows that the fit stopped while the geometry kept changing.
  world.Frames(30);
  EXPECT_GT(events, 12) << "the width kept changing";
  EXPECT_GE(sizes.size(), 3u) << "the fit ran";
  EXPECT_LE(sizes.size(), 8u) << "at most 8 passes";
}

TEST_F(ToolkitExtensionsTest, TheLabelRollCountsAnUnparsableTextAsZero) {
  struct Case {
    const char* shown;
    const char* call;
    const char* result;
    const char* text;
  };
  // The result is the routine id, or 0 when there is nothing to roll. "abc" counts as 0 and
  // already equals the target 0, so the text is just set to "0"; rolling from 7 to 50 starts a
  // routine.
  const Case cases[] = {
      {"abc", "count:SetNumberScroll(0, 0, 1)", "0", "0"},
      {"7", "CS.LabelExtension.SetNumberScroll(count, 7, 0, 1)", "0", "7"},
      {"7", "count:SetNumberScroll(50, 0, 0.5)", "1", "50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    auto* label = Get<Label>("count");
    label->SetText(c.shown);
    // Restarting the ids makes the first routine number 1, whatever ran in earlier cases.
    RoutineComponent::ID = 0;
    EXPECT_EQ(Run(std::string("return ") + c.call), c.result);
    world.Frames(8);
    EXPECT_EQ(label->text(), c.text);
  }
}

}  // namespace
}  // namespace hm
