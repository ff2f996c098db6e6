// The canvas family driven from Lua: listeners and their argument shapes, the add-or-replace
// rules, number rolls, fills, child lists, sizes, delays, scrolling and the grey material.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/PrefabLoader.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/InputField.h"
#include "platform/canvas/RichDropdown.h"
#include "platform/canvas/RichInputField.h"
#include "platform/canvas/RichText.h"
#include "platform/canvas/ScrollRect.h"
#include "platform/canvas/Slider.h"
#include "platform/canvas/Text.h"
#include "platform/canvas/Toggle.h"
#include "platform/engine/Material.h"
#include "platform/engine/VideoClip.h"
#include "platform/engine/VideoPlayer.h"
#include "platform/testkit/LogCapture.h"
#include "platform/timeline/TimelineDirector.h"
#include "platform/toolkit/BaseField.h"
#include "platform/tween/TweenManager.h"
#include "ui/extensions/GrayMaterialState.h"
#include "ui/extensions/tests/ExtensionsFixture.h"
#include "ui/lists/RecycleVerticalScrollRect.h"
#include "ui/widgets/Draggable.h"
#include "ui/widgets/QF_Dropdown.h"

namespace hm {
namespace {

using test::Recorder;

// A point inside each box made by Widget, which spans 100 to 300 across and 100 to 180 up, so a
// tap at (150, 140) lands on it.
constexpr pf::Vec2 kInside{150, 140};

class CanvasExtensionsTest : public test::ExtensionsFixture {
 protected:
  pf::Node* Widget(const char* name) { return ImageBox(name, canvasNode, {100, 100, 200, 80})->node(); }
  // Also binds the Lua global "label" to the new label. A second call in the same test rebinds it,
  // so later scripts act on the newest one.
  pf::RichText* Label(const char* text) {
    auto* label = Box("Label", canvasNode, {0, 0, 200, 40})->node()->AddComponent<pf::RichText>();
    label->SetText(text);
    Global("label", label);
    return label;
  }
  // Steps frames until the label's text changes; the seconds that took (-1 when it did not).
  float SecondsUntilChange(const pf::RichText* label, int maxFrames) {
    const std::string before = label->text();
    for (int i = 1; i <= maxFrames; ++i) {
      world.Frames(1);
      // Counts 0.1 seconds a frame, so a change first seen after the fifth frame gives 0.5. The
      // result is therefore only as fine as one frame.
      if (label->text() != before) return 0.1f * static_cast<float>(i);
    }
    return -1;
  }
};

TEST_F(CanvasExtensionsTest, AButtonCallsEveryRegisteredFunctionWithItsOwnArgumentsAndNoSender) {
  Global("btn", Widget("Btn")->AddComponent<pf::Button>());
  // The two registrations carry different argument lists, which shows that each function keeps its
  // own and that the second adds to the first instead of replacing it.
  Run("CS.ButtonExtension.RegisterLuaClick(btn, " + Recorder("a") + ", 1, 'x') "
      "CS.ButtonExtension.RegisterLuaClick(btn, " + Recorder("b") + ", 'y')");
  Tap(kInside);
  EXPECT_EQ(Got(), "a:1,x b:y");
}

TEST_F(CanvasExtensionsTest, AToggleKeepsOnlyTheLastRegistrationAndHearsItsStateFirst) {
  pf::Node* n = Widget("Toggle");
  auto* toggle = n->AddComponent<pf::Toggle>();
  int layout = 0;
  // A persistent listener stands for one bound by the layout. It must survive both registrations,
  // each of which clears the run-time listeners.
  toggle->onValueChanged.AddPersistentListener([&](bool) { ++layout; });
  Global("toggle", toggle);
  Run("CS.ToggleExtension.RegisterLuaClick(toggle, " + Recorder("first") + ", 1) "
      "CS.ToggleExtension.RegisterLuaClick(toggle, " + Recorder("second") + ", 2, 'z')");
  toggle->SetIsOn(true);
  // The new state comes before the registered arguments, and "first" is missing because the second
  // registration removed it.
  EXPECT_EQ(Got(), "second:true,2,z");
  EXPECT_EQ(layout, 1) << "the layout's listener stays";
}

TEST_F(CanvasExtensionsTest, SliderAndScrollViewReportTheirValueBeforeTheArguments) {
  auto* slider = Widget("Slider")->AddComponent<pf::Slider>();
  Global("slider", slider);
  Run("slider:RegisterLuaValueChanged(" + Recorder("slider") + ", 'a', 7)");
  slider->SetValue(0.4f);
  // The float 0.4 has no exact binary form and may print with extra digits once Lua holds it as a
  // double. The pattern folds such digits back to 0.4 before the comparison.
  EXPECT_EQ(Run("return got[1]:gsub('0%.4%d*', '0.4')"), "slider:0.4,a,7");

  pf::RectTransform* view = Box("View", canvasNode, {0, 0, 100, 100});
  pf::RectTransform* content = Box("Content", view->node(), {0, 0, 400, 400});
  auto* scroll = view->node()->AddComponent<pf::ScrollRect>();
  scroll->content = content;
  scroll->viewport = view;
  Global("scroll", scroll);
  Run("got = {} CS.ScrollRectExtension.RegisterLuaValueChanged(scroll, function(p, tag) "
      "got[#got + 1] = string.format('%s %.2f %.2f', tag, p.x, p.y) end, 'moved')");
  // Lets the view settle for a frame and then empties the list, so that only the move made below
  // is recorded.
  world.Frames(1);
  Run("got = {}");
  scroll->SetNormalizedPosition({0.5f, 0.25f});
  world.Frames(1);
  EXPECT_EQ(Got(), "moved 0.50 0.25");
}

TEST_F(CanvasExtensionsTest, AMethodRegistrationClicksUntilItsRemoval) {
  auto* button = Widget("Btn")->AddComponent<pf::Button>();
  int layout = 0;
  button->onClick.AddPersistentListener([&] { ++layout; });
  Global("btn", button);
  Run("btn:RegisterLuaClick(" + Recorder("f") + ", 1, 'a')");
  Tap(kInside);
  EXPECT_EQ(Got(), "f:1,a");
  Run("got = {} btn:RemoveAllClick()");
  Tap(kInside);
  EXPECT_EQ(Got(), "");
  // Both taps reach the layout's listener, one before and one after the removal, hence 2.
  // RemoveAllClick takes away only the Lua function.
  EXPECT_EQ(layout, 2) << "the layout's listener stays";
}

TEST_F(CanvasExtensionsTest, AVideoPlayerHandsOverItsArgumentsAsOneValue) {
  pf::Node* n = pf::Node::Create("Player");
  auto* player = n->AddComponent<pf::VideoPlayer>();
  // With playOnAwake off, the explicit Prepare below is what the test relies on to raise the
  // event.
  player->playOnAwake = false;
  player->SetClip(std::make_shared<pf::VideoClip>("clip", 2.0));
  Global("player", player);
  Run("CS.VideoPlayerExtension.RegisterLuaPrepareCompleted(player, function(p, args) "
      "got[#got + 1] = p.gameObject.name .. ':' .. type(args) .. #args .. args[1] .. args[2] end, 'x', 'y')");
  player->Prepare();
  world.Frames(2);
  // The text is built from the player's node name, the type of the second value, its length and
  // its two entries: "table", 2, "x" and "y". Separate arguments would have given a string there.
  EXPECT_EQ(Got(), "Player:table2xy");
}

TEST_F(CanvasExtensionsTest, AddingRegistrationsHearTheValueThenTheirArguments) {
  auto* input = Widget("Input")->AddComponent<pf::InputField>();
  auto* rich = Widget("Rich")->AddComponent<pf::RichInputField>();
  auto* director = pf::Node::Create("Director")->AddComponent<pf::TimelineDirector>();
  auto* list = Widget("List")->AddComponent<RecycleVerticalScrollRect>();
  Global("input", input);
  Global("rich", rich);
  Global("director", director);
  Global("list", list);
  // Two functions go on the same input field, so hearing both in1 and in2 shows that this
  // registration adds. The rich field gets one function for value changes and another for the end
  // of editing, each with its own tag.
  Run("CS.InputExtension.RegisterLuaCall(input, " + Recorder("in1") + ", 1) input:RegisterLuaCall(" + Recorder("in2") +
      ") rich:RegisterLuaCall(" + Recorder("rv") + ", 'r') CS.RichInputExtension.RegisterEndEditLuaCall(rich, " +
      Recorder("re") + ", 'e') director:RegisterLuaStopped(" + Recorder("stop") + ", 's', 2) "
      "CS.RecycleScrollRectExtension.RegisterLuaCall(list, function(p, tag) got[#got + 1] = tag .. p.x .. ',' .. p.y "
      "end, 'list')");
  // The events are invoked directly, so the test covers the listeners and their arguments without
  // typing, playing a timeline or scrolling.
  input->onValueChanged.Invoke("abc");
  rich->onValueChanged.Invoke("v");
  rich->onEndEdit.Invoke("w");
  director->stopped.Invoke(director);
  list->onValueChanged().Invoke({0.5f, 1});
  // The director is recorded by its name, as an object and not a number or string. The list's
  // second coordinate reads 1.0 because Lua writes a whole float with its decimal part.
  EXPECT_EQ(Got(), "in1:abc,1 in2:abc rv:v,r re:w,e stop:Director,s,2 list0.5,1.0");
}

TEST_F(CanvasExtensionsTest, ADraggableKeepsTheLastPointerDownFunction) {
  Global("drag", Widget("Drag")->AddComponent<Draggable>());
  Run("CS.DraggableExtension.RegisterLuaPointerDown(drag, " + Recorder("first") + ") "
      "CS.DraggableExtension.RegisterLuaPointerDown(drag, function(e) got[#got + 1] = "
      "string.format('second:%d,%d,%d', e.position.x, e.position.y, e.pointerId) end)");
  // The touch is held for a frame before it ends, so that the press is seen as a press. Its
  // position and id come back in the event as 150, 140 and 0.
  pf::Input::BeginTouch(0, kInside);
  world.Frames(1);
  pf::Input::EndTouch(0, kInside);
  world.Frames(2);
  EXPECT_EQ(Got(), "second:150,140,0");
}

// Builds the smallest dropdown that QF_Dropdown can be wired to here: a label, a list with its
// content, and one item under the content that serves as the template. The component fields name
// nodes by slash-separated paths from the prefab's root, so renaming or moving a node means
// changing each path that leads to it.
std::string SmallDropdownPrefab() {
  // Anchors and pivot all sit at the lower left corner, so x and y place that corner in the parent
  // and w and h are the plain size.
  auto rect = [](int x, int y, int w, int h) {
    return R"("rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [)" +
           std::to_string(w) + ", " + std::to_string(h) + R"(], "anchoredPosition": [)" + std::to_string(x) + ", " +
           std::to_string(y) + "]}";
  };
  return R"({"name": "Dropdown", )" + rect(0, 0, 300, 60) + R"(,
    "components": [{"type": "Image"}, {"type": "Button"},
      {"type": "QF_Dropdown", "m_kTextSelect": "Label", "m_kScrollRectNode": "List",
       "m_kContentLayout": "List/Content", "m_kToggleGroup": "List/Content", "m_kTemp_DropdownItem": "List/Content/Item"}],
    "children": [
      {"name": "Label", )" + rect(0, 0, 200, 60) + R"(, "components": [{"type": "RichText"}]},
      {"name": "List", )" + rect(0, -300, 300, 300) + R"(, "children": [
        {"name": "Content", )" + rect(0, 0, 300, 300) + R"(,
         "components": [{"type": "VerticalLayoutGroup"}, {"type": "ToggleGroup", "allowSwitchOff": true}],
         "children": [
          {"name": "Item", )" + rect(0, 0, 300, 40) + R"(,
           "components": [{"type": "Image"}, {"type": "Toggle", "group": "List/Content"},
             {"type": "QF_DropdownOption", "m_kToggle": "List/Content/Item", "m_kOptionText": "List/Content/Item/Text"}],
           "children": [{"name": "Text", )" + rect(0, 0, 300, 40) + R"(, "components": [{"type": "RichText"}]}]}]}]}]})";
}

TEST_F(CanvasExtensionsTest, TableOptionsFillTheDropdownsAndAnIndexOutsideSelectsNothing) {
  // The parsed tree is only the source for Instantiate. The test works on the copy placed under
  // the canvas.
  std::unique_ptr<pf::Node> parsed = pf::PrefabLoader::Parse(SmallDropdownPrefab(), "test");
  ASSERT_TRUE(parsed);
  auto* qf = pf::Instantiate(*parsed, canvasNode)->GetComponent<QF_Dropdown>();
  ASSERT_NE(qf, nullptr);
  Global("qf", qf);
  Run("CS.DropdownExtension.RegisterLuaValueChanged(qf, " + Recorder("qf") + ") "
      "CS.DropdownExtension.SetLuaTableOptions(qf, {'a', 'b'}, 1)");
  // Exactly two options are listed for the two table entries, so the template item in the prefab
  // is not counted as one.
  ASSERT_EQ(qf->OptionList().size(), 2u);
  EXPECT_EQ(qf->OptionList()[0].m_kContent, "a");
  EXPECT_EQ(qf->OptionList()[1].m_kContent, "b");
  EXPECT_EQ(qf->SelectIndex(), 1);
  Run("qf:SetLuaTableOptions({'c', 'd'}, 5)");
  // Index 5 lies outside the two new options, so the earlier selection of 1 is not kept and the
  // result is -1.
  EXPECT_EQ(qf->SelectIndex(), -1);
  EXPECT_EQ(Got(), "") << "code selections are not heard";

  auto* rich = Widget("Rich")->AddComponent<pf::RichDropdown>();
  // The option present beforehand shows whether the table replaces or extends: three options
  // afterwards, not four, means "old" is gone.
  rich->AddOptions({"old"});
  Global("rich", rich);
  Run("rich:SetLuaTableOptions({'x', 'y', 'z'}, 5)");
  ASSERT_EQ(rich->options().size(), 3u);
  EXPECT_EQ(rich->options()[2].text, "z");
  EXPECT_EQ(rich->value(), -1);

  // The toolkit field follows the same index rule as the two canvas dropdowns: 1 is taken, while 5
  // among two choices gives -1.
  auto* field = pf::tk::VisualElement::Create<pf::tk::DropdownField>();
  root()->Add(field);
  Global("field", field);
  Run("CS.DropdownFieldExtension.SetLuaTableChoices(field, {'p', 'q'}, 1)");
  EXPECT_EQ(field->index(), 1);
  Run("field:SetLuaTableChoices({'r', 's'}, 5)");
  EXPECT_EQ(field->choices(), (std::vector<std::string>{"r", "s"}));
  EXPECT_EQ(field->index(), -1);
}

TEST_F(CanvasExtensionsTest, ARollFromTheShownNumberToItselfEndsAtOnce) {
  pf::RichText* label = Label("120");
  // The label already shows the end value 120, so the call answers id 0 and starts no routine,
  // although the start value given is 0. The end function is not called either, even after further
  // frames.
  EXPECT_EQ(Run("return label:SetNumberScroll(120, 0, 1, 0, nil, " + Recorder("end") + ")"), "0");
  EXPECT_EQ(label->text(), "120");
  world.Frames(3);
  EXPECT_EQ(Got(), "");
  EXPECT_EQ(routines->Count(), 0u);
}

TEST_F(CanvasExtensionsTest, ADelayedRollStartsAfterItsDelayAndEndsOnTheEndValue) {
  pf::RichText* label = Label("0");
  // The numbers are the end value 100, the start value 10, a duration of 1 second and a delay of
  // 0.5 seconds.
  const std::string id = Run("return CS.TextExtension.SetNumberScroll(label, 100, 10, 1, 0.5, nil, " +
                             Recorder("end") + ", 'k', 3)");
  // The running check below asks for routine 1 by number, so the id must be known to be 1 here.
  EXPECT_EQ(id, "1");
  const float first = SecondsUntilChange(label, 10);
  // At 0.1 seconds a frame the bounds accept a first change on the fifth or sixth frame, 0.5 or
  // 0.6 seconds, which leaves one frame of slack after the delay.
  EXPECT_GE(first, 0.45f);
  EXPECT_LE(first, 0.65f);
  const int shown = std::stoi(label->text());
  // The first number shown lies strictly between the two ends, so the roll neither stops at its
  // start value nor jumps to its end.
  EXPECT_GT(shown, 10);
  EXPECT_LT(shown, 100);
  ASSERT_TRUE(world.StepUntil([&] { return !routines->IsRunning(1); }, pf::StepLimit::Frames(20)));
  EXPECT_EQ(label->text(), "100");
  EXPECT_EQ(Got(), "end:Label,k,3");
}

TEST_F(CanvasExtensionsTest, RollsEndOnTheirEndValue) {
  struct Case {
    uint32_t start, end;
    float duration;
    int maxFrames;  // frames after the call by which it has ended
    const char* endText;
  };
  // The cases cover counting down, an end value beyond the signed 32-bit limit of 2147483647, and
  // durations of zero and below. The last two allow no frames at all, so the roll must have ended
  // by the time the call returns.
  const Case cases[] = {
      {100, 10, 1, 12, "10"},
      {0, 4000000001u, 1, 10, "4000000001"},
      {5, 50, 0, 0, "50"},
      {5, 50, -1, 0, "50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.endText);
    auto* text = Box("Text", canvasNode, {0, 0, 200, 40})->node()->AddComponent<pf::Text>();
    text->SetText("0");
    Global("text", text);
    std::vector<long long> shown;
    const uint32_t id = static_cast<uint32_t>(std::stoul(Run(
        "return text:SetNumberScroll(" + std::to_string(c.end) + ", " + std::to_string(c.start) + ", " +
        std::to_string(c.duration) + ", 0)")));
    // Even a roll that ends at once answers a real id here, unlike the roll to a number already
    // shown, which answers 0.
    ASSERT_GT(id, 0u);
    for (int i = 0; i < c.maxFrames && routines->IsRunning(id); ++i) {
      // Read as long long, since 4000000001 does not fit a 32-bit int and stoi would throw on it.
      shown.push_back(std::stoll(text->text()));
      world.Frames(1);
    }
    EXPECT_FALSE(routines->IsRunning(id));
    EXPECT_EQ(text->text(), c.endText);
    // Neighbouring samples may be equal, but none may go against the direction: from 100 to 10 no
    // number is higher than the one before it.
    for (size_t i = 1; i < shown.size(); ++i) {
      if (c.start > c.end) EXPECT_LE(shown[i], shown[i - 1]) << "counts down";
      else EXPECT_GE(shown[i], shown[i - 1]);
    }
  }
}

TEST_F(CanvasExtensionsTest, ARollStoppedByItsIdKeepsTheLastNumberShown) {
  pf::RichText* label = Label("0");
  const uint32_t id = static_cast<uint32_t>(
      std::stoul(Run("return label:SetNumberScroll(1000, 1, 1, 0, nil, " + Recorder("end") + ")")));
  // Three frames are about 0.3 seconds of a one-second roll, so the number has moved on but has
  // not reached 1000.
  world.Frames(3);
  const std::string last = label->text();
  EXPECT_NE(last, "1000");
  Run("CS.GameEntry.RoutineComp:StopAsync(" + std::to_string(id) + ")");
  // Fifteen more frames run well past the time the roll would have ended, so a routine still alive
  // would change the text or call the end function.
  world.Frames(15);
  EXPECT_EQ(label->text(), last);
  EXPECT_EQ(Got(), "");

  // A label destroyed during its roll ends the roll quietly.
  pf::RichText* other = Label("0");
  // The script is the same as before, but the global "label" now names the second label, so this
  // roll belongs to the one about to be destroyed.
  const uint32_t second = static_cast<uint32_t>(
      std::stoul(Run("return label:SetNumberScroll(1000, 1, 1, 0, nil, " + Recorder("end") + ")")));
  world.Frames(2);
  pf::DestroyImmediate(other->node());
  world.Frames(2);
  EXPECT_FALSE(routines->IsRunning(second));
  EXPECT_EQ(Got(), "");
}

TEST_F(CanvasExtensionsTest, AColourGradientTurnsTheLabelsGradientOn) {
  pf::RichText* label = Label("x");
  // The corners are given in the order top left, top right, bottom left, bottom right. Three
  // tables leave out a and are expected to come back with alpha 1, while the last sets 0.5.
  Run("CS.TextExtension.SetColorGradient(label, {r = 1, g = 0, b = 0}, {r = 0, g = 1, b = 0}, {r = 0, g = 0, b = 1}, "
      "{r = 1, g = 1, b = 1, a = 0.5})");
  EXPECT_TRUE(label->enableVertexGradient);
  EXPECT_EQ(label->colorGradient.topLeft, pf::Color(1, 0, 0, 1));
  EXPECT_EQ(label->colorGradient.topRight, pf::Color(0, 1, 0, 1));
  EXPECT_EQ(label->colorGradient.bottomLeft, pf::Color(0, 0, 1, 1));
  EXPECT_EQ(label->colorGradient.bottomRight, pf::Color(1, 1, 1, 0.5f));
}

TEST_F(CanvasExtensionsTest, FillRatiosStayWithinZeroAndOne) {
  auto* image = Widget("Fill")->AddComponent<pf::Image>();
  Global("image", image);
  struct Case {
    const char* args;
    float ratio;
  };
  // The arguments are a value and its maximum. A maximum of 0 gives 0 instead of a division, 15 of
  // 10 is 1.5 and is cut to 1, -3 of 10 is raised to 0, and 4 of 10 passes as 0.4.
  for (const Case& c : {Case{"5, 0", 0}, Case{"15, 10", 1}, Case{"-3, 10", 0}, Case{"4, 10", 0.4f}}) {
    EXPECT_FLOAT_EQ(std::stof(Run(std::string("return CS.ImageExtension.SetFillAmount(image, ") + c.args + ")")), c.ratio)
        << c.args;
    EXPECT_FLOAT_EQ(image->fillAmount(), c.ratio) << c.args;
  }
  // The tween form answers the ratio at once and fills after its delay and duration.
  EXPECT_FLOAT_EQ(std::stof(Run("return image:TweenFillAmount(30, 20, 0.3, 0.2)")), 1);
  world.Frames(2);
  // The 0.4 is what the last case above left on the image. After two frames, 0.2 seconds, the
  // tween has not yet touched it.
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.4f) << "still waiting";
  // Seven frames in all make 0.7 seconds, past the 0.3 and 0.2 seconds taken together, so the fill
  // has reached 1.
  world.Frames(5);
  EXPECT_FLOAT_EQ(image->fillAmount(), 1);
}

TEST_F(CanvasExtensionsTest, UpdateChildCopiesTheTemplateOrHidesTheRest) {
  pf::RectTransform* list = Box("List", canvasNode, {0, 0, 300, 300});
  pf::RectTransform* tpl = Box("Template", canvasNode, {40, 70, 20, 20});
  for (int i = 0; i < 3; ++i) Box("Item", list->node(), {0, 30.0f * i, 20, 20});
  Global("list", list);
  Global("tpl", tpl->node());
  // Three children exist and five are wanted, so two copies of the template are made. The function
  // runs for old and new children alike, with an index that counts from 1.
  Run("list:UpdateChild(function(node, i) got[#got + 1] = i end, 5, tpl)");
  EXPECT_EQ(Got(), "1 2 3 4 5");
  ASSERT_EQ(list->node()->childCount(), 5);
  // Children 3 and 4 are the two copies. They must be active and stand at the template's world
  // position, although their parent is now the list.
  for (int i = 3; i < 5; ++i) {
    const pf::Node* copy = list->node()->GetChild(i);
    EXPECT_TRUE(copy->activeSelf());
    EXPECT_NEAR(copy->transform()->position().x, tpl->position().x, 1e-3f);
    EXPECT_NEAR(copy->transform()->position().y, tpl->position().y, 1e-3f);
  }

  Run("got = {} CS.RectTransformExtension.UpdateChild(list, function(node, i) got[#got + 1] = node.name .. i end, 2)");
  EXPECT_EQ(Got(), "Item1 Item2");
  // With a count of 2 the first two children stay active and the other three are hidden, not
  // destroyed, so all five can still be read.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list->node()->GetChild(i)->activeSelf(), i < 2) << i;

  pf::RectTransform* empty = Box("Empty", canvasNode, {0, 0, 10, 10});
  Global("empty", empty);
  // The capture has to exist before the script runs, as it counts the message which that script
  // causes.
  pf::LogCapture log;
  Run("got = {} empty:UpdateChild(function() got[#got + 1] = 'x' end, 3)");
  // With neither a template nor a child to copy, the count of 3 is ignored: no call, no new child,
  // one log message.
  EXPECT_EQ(Got(), "");
  EXPECT_EQ(empty->node()->childCount(), 0);
  EXPECT_EQ(log.Count("[RectTransformExtension.UpdateChild] No template and no child under Empty"), 1u);
}

TEST_F(CanvasExtensionsTest, SizesAndStretchOffsets) {
  pf::RectTransform* rect = Box("Rect", canvasNode, {0, 0, 100, 50});
  Global("rect", rect);
  Run("rect:SetHeight(80) CS.RectTransformExtension.SetWidth(rect, 120)");
  EXPECT_EQ(rect->sizeDelta(), pf::Vec2(120, 80));
  // The four numbers are distances inward from the left, bottom, right and top edges. The right
  // and top ones appear negated in offsetMax, so 30 and 40 become -30 and -40.
  Run("rect:SetStretch(10, 20, 30, 40)");
  EXPECT_EQ(rect->offsetMin(), pf::Vec2(10, 20));
  EXPECT_EQ(rect->offsetMax(), pf::Vec2(-30, -40));
}

TEST_F(CanvasExtensionsTest, ADelayCallsOnceAtItsEndUnlessKilled) {
  pf::RectTransform* rect = Box("Rect", canvasNode, {0, 0, 100, 50});
  Global("rect", rect);
  // Both tweens are stored in Lua globals so that later scripts can kill one and look at the
  // other.
  Run("t1 = CS.RectTransformExtension.SetDelay(rect, 0.5, " + Recorder("f") + ") "
      "t2 = rect:SetDelay(0.5, " + Recorder("g") + ")");
  world.Frames(2);
  Run("t2:Kill()");
  world.Frames(2);
  // Four frames, 0.4 seconds, are still short of the 0.5 second delay. Three more pass it, and
  // then only f is heard, since g's tween was killed at 0.2 seconds.
  EXPECT_EQ(Got(), "");
  world.Frames(3);
  EXPECT_EQ(Got(), "f:Rect");
  EXPECT_EQ(Run("return tostring(CS.EngineObjectExtension.IsNull(t1))"), "true") << "the tween is gone";
  // Waiting another second shows that the finished delay does not fire again.
  world.Frames(10);
  EXPECT_EQ(Got(), "f:Rect");
}

TEST_F(CanvasExtensionsTest, ScrollToPlacesTheChildAtTheViewportOrDoesNothing) {
  pf::RectTransform* view = Box("View", canvasNode, {0, 0, 200, 100});
  // The viewport's offset of (5, 7) and the rows' x of 3 are there so that a mistake in either
  // term of the position changes the result.
  pf::RectTransform* viewport = Box("Viewport", view->node(), {5, 7, 200, 100});
  pf::RectTransform* content = Box("Content", viewport->node(), {0, 0, 200, 400});
  for (int i = 0; i < 4; ++i) Box("Row", content->node(), {3, 100.0f * i, 200, 100});
  auto* scroll = view->node()->AddComponent<pf::ScrollRect>();
  scroll->content = content;
  scroll->viewport = viewport;
  Global("scroll", scroll);
  Run("scroll:ScrollTo(2)");
  const pf::Vec3 child = content->node()->GetChild(2)->transform()->localPosition();
  const pf::Vec3 view0 = viewport->localPosition();
  // The content moves to minus the sum of the viewport's and the row's local positions, so both
  // offsets take part in the target.
  EXPECT_EQ(content->localPosition(), pf::Vec3(-(view0.x + child.x), -(view0.y + child.y), 0));
  const pf::Vec3 before = content->localPosition();
  // Rows count from 0, so with four rows both 4 and -1 are out of range and the content must stay
  // where it is.
  Run("CS.ScrollRectExtension.ScrollTo(scroll, 4) scroll:ScrollTo(-1)");
  EXPECT_EQ(content->localPosition(), before);
}

class GrayTest : public CanvasExtensionsTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, because the loader and the canvas used below belong to the
    // fixture it prepares.
    CanvasExtensionsTest::SetUp();
    gray = std::make_shared<pf::Material>("UI/Gray", "GrayMaterial");
    // The material is registered under the key that GrayMaterialState loads, so grey requests in
    // these tests resolve to this object, which can then be compared by pointer.
    loader->RegisterAsset(GrayMaterialState::kGrayMaterial, gray);
    image = Widget("Icon")->AddComponent<pf::Image>();
    Global("image", image);
  }
  std::shared_ptr<pf::Material> gray;
  pf::Image* image = nullptr;
};

TEST_F(GrayTest, OneOwnCopyServesEveryCallAndTheLoadIsReleasedOnce) {
  // Two requests are made before any frame has run, one through the method and one through the
  // static form. Both must share a single load.
  Run("image:SetGray(true) CS.ImageExtension.SetGray(image, true)");
  world.Frames(2);
  const std::shared_ptr<pf::Material> copy = image->material;
  ASSERT_NE(copy, nullptr);
  // The image gets a copy and not the loaded asset, so a change to this image's material does not
  // reach the shared one.
  EXPECT_NE(copy, gray) << "an own copy";
  EXPECT_EQ(copy->shader(), "UI/Gray");
  Run("image:SetGray(true)");
  world.Frames(2);
  EXPECT_EQ(image->material, copy);
  // Three calls have led to one load request, and nothing is unloaded while the image lives.
  EXPECT_EQ(loader->requests.size(), 1u);
  EXPECT_TRUE(loader->unloaded.empty());
  pf::DestroyImmediate(image->node());
  ASSERT_EQ(loader->unloaded.size(), 1u);
  // Destroying the node releases the load once, and what is handed back is the original asset, not
  // the image's copy.
  EXPECT_EQ(loader->unloaded[0], gray.get());
}

TEST_F(GrayTest, UngreyClearsTheMaterialAtOnce) {
  Run("image:SetGray(true)");
  world.Frames(2);
  ASSERT_NE(image->material, nullptr);
  Run("image:SetGray(false)");
  // Checked without stepping a frame: turning grey off takes effect within the call.
  EXPECT_EQ(image->material, nullptr);
}

TEST_F(GrayTest, TheLastCallWinsOverAMaterialStillLoading) {
  // Holding the loader keeps the request open, so the ungrey call arrives while the material is
  // still loading. Release then lets the load finish.
  loader->hold = true;
  Run("image:SetGray(true) image:SetGray(false)");
  loader->Release();
  world.Frames(2);
  EXPECT_EQ(image->material, nullptr);
  auto* state = image->node()->GetComponent<GrayMaterialState>();
  ASSERT_NE(state, nullptr);
  // The state component stays on the node, but the late material was not copied, as grey was no
  // longer wanted when it arrived.
  EXPECT_EQ(state->ownCopy(), nullptr) << "no copy made";
}

}  // namespace
}  // namespace hm
