/*
 * Drives whole frames with simulated touch, mouse and keyboard input and checks which toolkit
 * elements receive events, in what order, and how panels and canvases compete for a tap. Most
 * tests build a document, add elements, run one frame so that they have a layout to be hit, and
 * then send input. Callbacks append to a log or a counter that is compared at the end. The value
 * control tests need no input or frames: they set values directly and expect the change events to
 * have arrived when the setter returns.
 */
#include <string>
#include <vector>

#include "ToolkitFixture.h"
#include "platform/assets/ContentStore.h"
#include "platform/canvas/Button.h"
#include "platform/toolkit/BaseField.h"
#include "platform/toolkit/Slider.h"
#include "platform/toolkit/TextElement.h"
#include "platform/toolkit/UIDocument.h"

namespace pf::tk {
namespace {

using Events = std::vector<std::string>;

// A document on its own panel settings, and the screen point of a panel point.
class PanelEventsTest : public ToolkitFixture {
 protected:
  // The settings file exists only in memory and is registered for each test, then removed in
  // TearDown before the base fixture goes. Its sorting order of 10 is what the canvas test below
  // compares against.
  void SetUp() override {
    ToolkitFixture::SetUp();
    ContentStore::Shared().RegisterMemory("UI/Test/front.panel.json", R"({"sortingOrder": 10})");
  }
  void TearDown() override {
    ContentStore::Shared().UnregisterMemory("UI/Test/front.panel.json");
    ToolkitFixture::TearDown();
  }
  // AddComponent comes before the settings path is assigned, so the component is switched off and
  // on to be enabled again with the path in place. A caller that changes sortingOrder later
  // repeats the same switch.
  UIDocument* Document(const char* settings) {
    Node* n = Node::Create("Doc");
    auto* d = n->AddComponent<UIDocument>();
    d->panelSettings = settings;
    d->SetEnabled(false);
    d->SetEnabled(true);
    return d;
  }
  // Panel y runs down and screen y runs up, so the point is mirrored in a screen height of 1080:
  // panel (150, 120) is screen (150, 960). One panel unit is taken as one pixel.
  static Vec2 Screen(Vec2 panelPoint) { return {panelPoint.x, 1080 - panelPoint.y}; }
  void TapPanel(Vec2 p) { Tap(Screen(p)); }
};

TEST_F(PanelEventsTest, TapOnAButtonSendsDownUpClickAndTricklesFirst) {
  UIDocument* doc = Document("UI/Test/front.panel.json");
  auto* button = VisualElement::Create<Button>();
  button->SetText("OK");
  Place(button, 100, 100);
  button->style().width = 200.0f;
  button->style().height = 50.0f;
  doc->rootVisualElement()->Add(button);
  // The button needs a layout before a tap can find it.
  world.Frames(1);

  Events log;
  int clicks = 0;
  button->clicked.Add([&] { ++clicks; });
  // The tap at panel (150, 120) on a button placed at (100, 100) is (50, 20) in the button's own
  // space.
  button->RegisterCallback<PointerDownEvent>([&](PointerDownEvent& e) {
    log.push_back("down");
    EXPECT_EQ(e.localPosition, Vec2(50, 20));
  });
  button->RegisterCallback<PointerUpEvent>([&](PointerUpEvent&) { log.push_back("up"); });
  const int clickId = button->RegisterCallback<ClickEvent>([&](ClickEvent&) { log.push_back("click"); });
  VisualElement* top = doc->rootVisualElement();
  // The same event type is registered twice on the root, once for each direction. The trickle
  // callback must run before the button's own and the other one after it.
  top->RegisterCallback<PointerDownEvent>([&](PointerDownEvent& e) {
    EXPECT_EQ(e.propagationPhase(), PropagationPhase::TrickleDown);
    log.push_back("trickle");
  }, TrickleDown::TrickleDown);
  top->RegisterCallback<PointerDownEvent>([&](PointerDownEvent& e) {
    EXPECT_EQ(e.propagationPhase(), PropagationPhase::BubbleUp);
    log.push_back("bubble");
  });

  TapPanel({150, 120});
  EXPECT_EQ(log, (Events{"trickle", "down", "bubble", "up", "click"}));
  EXPECT_EQ(clicks, 1);

  // A tap beside the button reaches none of it; a callback taken off gets nothing more.
  log.clear();
  // An empty log also covers the root's two callbacks: a point inside the document but on no child
  // does not reach the root either.
  TapPanel({50, 50});
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(clicks, 1);
  // Only the ClickEvent callback goes away. The button's clicked list is separate and still counts
  // the next tap, so clicks reaches 2.
  button->UnregisterCallback<ClickEvent>(clickId);
  TapPanel({150, 120});
  EXPECT_EQ(log, (Events{"trickle", "down", "bubble", "up"}));
  EXPECT_EQ(clicks, 2);
}

TEST_F(PanelEventsTest, APanelOverACanvasButtonTakesTheTapsOnItsElements) {
  // The canvas button covers 400 x 400 pixels, more than the panel element laid over its corner,
  // so one tap can hit both and another only the canvas.
  pf::Image* img = ImageBox("canvasButton", canvasNode, {0, 0, 400, 400});  // lower left of the screen
  auto* canvasButton = img->node()->AddComponent<pf::Button>();
  int canvasClicks = 0;
  canvasButton->onClick.AddListener([&] { ++canvasClicks; });

  UIDocument* doc = Document("UI/Test/front.panel.json");
  ASSERT_EQ(doc->panel()->sortingOrder(), 10);
  VisualElement* over = Box(doc->rootVisualElement(), "over", 100, 100);
  Place(over, 0, 1080 - 100);  // the screen's lower left 100 x 100 pixels
  int downs = 0;
  over->RegisterCallback<PointerDownEvent>([&](PointerDownEvent&) { ++downs; });
  world.Frames(1);

  // These taps are in screen coordinates with y up, so they bypass Screen().
  Tap({50, 50});
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(canvasClicks, 0);
  Tap({300, 300});  // beside the panel's element, on the canvas button
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(canvasClicks, 1);

  // Under a canvas that sorts higher, the panel gets nothing.
  canvas->sortingOrder = 20;
  // The canvas now sorts at 20 against the panel's 10, so the spot the panel won before goes to
  // the canvas button, its second click.
  Tap({50, 50});
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(canvasClicks, 2);
}

TEST_F(PanelEventsTest, CapturedPointerKeepsItsMovesUntilReleased) {
  UIDocument* doc = Document("");
  VisualElement* e = Box(doc->rootVisualElement(), "knob", 100, 100);
  Place(e, 0, 0);
  world.Frames(1);
  Events log;
  // Touch 0 has toolkit pointer id 1. Capture calls take the toolkit id while the Input calls take
  // the touch index, so the two must not be mixed.
  const int touch = UIDocument::ToolkitPointerId(0);
  ASSERT_EQ(touch, 1);
  // Capturing inside the down callback makes the element own the pointer before the first move
  // arrives.
  e->RegisterCallback<PointerDownEvent>([&](PointerDownEvent& ev) {
    log.push_back("down");
    e->CapturePointer(ev.pointerId);
  });
  e->RegisterCallback<PointerMoveEvent>([&](PointerMoveEvent& ev) {
    log.push_back("move " + std::to_string(static_cast<int>(ev.position.x)));
  });
  e->RegisterCallback<PointerCaptureOutEvent>([&](PointerCaptureOutEvent& ev) {
    log.push_back("out " + std::to_string(ev.pointerId));
  });

  Input::BeginTouch(0, Screen({50, 50}));
  world.Frames(1);
  EXPECT_TRUE(e->HasPointerCapture(touch));
  // The element ends at x = 100, so without the capture neither this move nor the one to 600 would
  // reach it.
  Input::MoveTouch(0, Screen({500, 50}));  // far outside the element
  world.Frames(1);
  Input::MoveTouch(0, Screen({600, 50}));
  world.Frames(1);
  // The capture is gone as soon as the call returns. The move to 700 then finds no element under
  // it and must be missing from the log, which ends with the capture-out event.
  e->ReleasePointer(touch);
  EXPECT_FALSE(e->HasPointerCapture(touch));
  Input::MoveTouch(0, Screen({700, 50}));
  world.Frames(1);
  Input::EndTouch(0);
  world.Frames(2);
  EXPECT_EQ(log, (Events{"down", "move 500", "move 600", "out 1"}));
}

TEST_F(PanelEventsTest, ToggleSendsAChangeOnlyWhenItsValueChanges) {
  auto* toggle = VisualElement::Create<Toggle>("Sound");
  root()->Add(toggle);
  std::vector<std::pair<bool, bool>> changes;
  // The pair holds the old and the new value, so the one expected entry is false to true; the
  // second SetValue(true) adds nothing.
  toggle->RegisterValueChangedCallback([&](ChangeEvent<bool>& e) { changes.push_back({e.previousValue, e.newValue}); });
  toggle->SetValue(true);
  toggle->SetValue(true);
  EXPECT_EQ(changes, (std::vector<std::pair<bool, bool>>{{false, true}}));
  toggle->SetValueWithoutNotify(false);
  EXPECT_EQ(changes.size(), 1u);
  EXPECT_FALSE(toggle->value());

  // Outside a panel the value is kept without an event.
  auto* loose = VisualElement::Create<Toggle>();
  int looseChanges = 0;
  loose->RegisterValueChangedCallback([&](ChangeEvent<bool>&) { ++looseChanges; });
  loose->SetValue(true);
  EXPECT_TRUE(loose->value());
  EXPECT_EQ(looseChanges, 0);
}

TEST_F(PanelEventsTest, FocusedTextFieldTakesTheTypedText) {
  UIDocument* doc = Document("");
  auto* field = VisualElement::Create<TextField>();
  Place(field, 10, 10);
  field->style().width = 200.0f;
  field->style().height = 30.0f;
  doc->rootVisualElement()->Add(field);
  world.Frames(1);
  std::vector<std::string> values;
  field->RegisterValueChangedCallback([&](ChangeEvent<std::string>& e) { values.push_back(e.newValue); });
  // Text typed while nothing has the focus is dropped, not kept for the field that gets the focus
  // later.
  Input::TypeText("lost");  // not focused yet
  world.Frames(1);
  TapPanel({20, 20});
  EXPECT_TRUE(field->focused());
  // The backspace removes the b, leaving "ac城". The whole text of the frame makes one change
  // event, with no intermediate values such as "ab".
  Input::TypeText("ab\bc城");
  world.Frames(1);
  // Return comes in a frame of its own and adds neither a character nor a change event.
  Input::TypeText("\n");
  world.Frames(1);
  EXPECT_EQ(field->value(), "ac城");
  EXPECT_EQ(values, (std::vector<std::string>{"ac城"}));
  EXPECT_FALSE(field->focused());  // return ends the editing
}

TEST_F(PanelEventsTest, DocumentsOfOneSettingsShareAPanelInTheirSortOrder) {
  UIDocument* high = Document("UI/Test/front.panel.json");
  // The order is set after Document() has already enabled the component, so it is enabled again to
  // take its place by the new value.
  high->sortingOrder = 5;
  high->SetEnabled(false);
  high->SetEnabled(true);
  UIDocument* low = Document("UI/Test/front.panel.json");  // made later, sorted lower
  UIDocument* other = Document("");
  ASSERT_EQ(high->panel(), low->panel());
  EXPECT_NE(other->panel(), high->panel());
  VisualElement* tree = high->panel()->visualTree();
  // Later children of the tree lie on top, so the lower document must have the smaller index.
  EXPECT_LT(tree->hierarchy().IndexOf(low->rootVisualElement()), tree->hierarchy().IndexOf(high->rootVisualElement()));
  // The same spot in both: the higher document is drawn on top and takes the tap.
  int highDowns = 0, lowDowns = 0;
  // The callback captures the counter's pointer by value, because the loop's bindings end with
  // each pass while the callback lives on with its element.
  for (auto [doc, downs] : {std::pair{high, &highDowns}, std::pair{low, &lowDowns}}) {
    VisualElement* e = Box(doc->rootVisualElement(), "spot", 100, 100);
    Place(e, 0, 0);
    e->RegisterCallback<PointerDownEvent>([downs](PointerDownEvent&) { ++*downs; });
  }
  world.Frames(1);
  TapPanel({50, 50});
  EXPECT_EQ(highDowns, 1);
  EXPECT_EQ(lowDowns, 0);
  // Only after the upper document is gone can the same tap reach the lower one.
  high->node()->SetActive(false);  // its tree leaves the panel
  world.Frames(1);
  TapPanel({50, 50});
  EXPECT_EQ(lowDowns, 1);
}

TEST_F(PanelEventsTest, TheMousePointerEntersLeavesAndPresses) {
  UIDocument* doc = Document("");
  VisualElement* outer = Box(doc->rootVisualElement(), "outer", 200, 200);
  Place(outer, 0, 0);
  // The inner box lies at the outer one's top left, so (20, 20) is in both and (150, 150) only in
  // the outer.
  VisualElement* inner = Box(outer, "inner", 50, 50);
  world.Frames(1);
  Events log;
  for (VisualElement* e : {outer, inner}) {
    // The name is copied into each callback, as this local ends with the loop pass.
    const std::string n = e->name();
    e->RegisterCallback<MouseEnterEvent>([&log, n](MouseEnterEvent&) { log.push_back("enter " + n); });
    e->RegisterCallback<MouseLeaveEvent>([&log, n](MouseLeaveEvent&) { log.push_back("leave " + n); });
    // A press on the inner box also bubbles to the outer one, so the target check keeps the log to
    // one entry per press.
    e->RegisterCallback<MouseDownEvent>([&log, n](MouseDownEvent& ev) {
      if (ev.target()->name() == n) log.push_back("down " + n);
    });
    e->RegisterCallback<MouseUpEvent>([&log, n](MouseUpEvent& ev) {
      if (ev.target()->name() == n) log.push_back("up " + n);
    });
  }
  Input::MoveMouse(Screen({150, 150}));
  world.Frames(1);
  Input::MoveMouse(Screen({20, 20}));
  world.Frames(1);
  Input::PressMouse();
  world.Frames(1);
  Input::ReleaseMouse();
  world.Frames(1);
  // Going into the child did not count as leaving the parent, so coming back logs only "leave
  // inner", with no second "enter outer".
  Input::MoveMouse(Screen({150, 150}));
  world.Frames(1);
  Input::MoveMouse(Screen({900, 900}));
  world.Frames(1);
  EXPECT_EQ(log, (Events{"enter outer", "enter inner", "down inner", "up inner", "leave inner", "leave outer"}));
}

// Each value control: a set that changes the value sends one change event, a set to the same value
// or a set without notification sends none.
TEST_F(PanelEventsTest, ValueControlsNotifyOnlyRealChanges) {
  int events = 0;
  // Returns how many events one control sent. The value a must differ from the control's initial
  // value, or the first set would send nothing, and b must differ from a, so that the silent set
  // is a real change. The difference from before is used because events runs on across all
  // controls.
  auto count = [&](auto* control, auto a, auto b) {
    root()->Add(control);
    using V = std::remove_cvref_t<decltype(control->value())>;
    control->RegisterValueChangedCallback([&](ChangeEvent<V>&) { ++events; });
    const int before = events;
    control->SetValue(a);
    control->SetValue(a);
    control->SetValueWithoutNotify(b);
    return events - before;
  };
  EXPECT_EQ(count(VisualElement::Create<Toggle>(), true, false), 1);
  EXPECT_EQ(count(VisualElement::Create<TextField>(), std::string("a"), std::string("b")), 1);
  EXPECT_EQ(count(VisualElement::Create<RadioButton>(), true, false), 1);
  EXPECT_EQ(count(VisualElement::Create<DropdownField>("", std::vector<std::string>{"x", "y"}), std::string("y"),
                  std::string("x")),
            1);
  // Both values lie inside the range of 0 to 10, so clamping plays no part.
  EXPECT_EQ(count(VisualElement::Create<Slider>("", 0.0f, 10.0f), 5.0f, 6.0f), 1);
  EXPECT_EQ(count(VisualElement::Create<SliderInt>("", 0, 10), 5, 6), 1);
  EXPECT_EQ(count(VisualElement::Create<ProgressBar>(), 40.0f, 50.0f), 1);

  // A group's buttons are exclusive and the group reports the index.
  auto* group = VisualElement::Create<RadioButtonGroup>("", std::vector<std::string>{"a", "b", "c"});
  root()->Add(group);
  std::vector<int> picked;
  group->RegisterValueChangedCallback([&](ChangeEvent<int>& e) { picked.push_back(e.newValue); });
  // The group's content children are its radio buttons in index order. The count is checked before
  // they are indexed and cast.
  auto buttons = group->Children();
  ASSERT_EQ(buttons.size(), 3u);
  // Setting a button directly is enough for the group to follow. Picking the third clears the
  // second, yet the group reports one change for each pick, 1 and then 2, and none for the
  // clearing.
  static_cast<RadioButton*>(buttons[1])->SetValue(true);
  static_cast<RadioButton*>(buttons[2])->SetValue(true);
  EXPECT_EQ(picked, (std::vector<int>{1, 2}));
  EXPECT_FALSE(static_cast<RadioButton*>(buttons[1])->value());
  EXPECT_EQ(group->value(), 2);
}

}  // namespace
}  // namespace pf::tk
