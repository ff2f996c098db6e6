// The value and selection widgets on small prefabs: a dropdown of three options, a quantity
// selector, a multi-slider and a two-layer bar.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/PrefabLoader.h"
#include "platform/canvas/InputField.h"
#include "platform/canvas/Slider.h"
#include "platform/lua/LuaCoreExport.h"
#include "platform/testkit/LogCapture.h"
#include "ui/lua/LuaCanvasExport.h"
#include "ui/widgets/QF_Dropdown.h"
#include "ui/widgets/QF_MultProgressBar.h"
#include "ui/widgets/QF_MultSlider.h"
#include "ui/widgets/QF_QuantitySelector.h"
#include "ui/widgets/ValueWidgetTypes.h"
#include "ui/widgets/tests/ButtonFamilyFixture.h"

namespace hm {
namespace {

// Rectangles anchored at the parent's lower left: [x, y, w, h].
std::string Rect(int x, int y, int w, int h) {
  // Yields a fragment without outer braces, to be placed among the other keys of a node. Both
  // anchors are the same point, so sizeDelta is the actual size; note that w and h are written out
  // before x and y.
  return R"("rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [)" + std::to_string(w) +
         ", " + std::to_string(h) + R"(], "anchoredPosition": [)" + std::to_string(x) + ", " + std::to_string(y) + "]}";
}

// A dropdown 300 x 60 on the canvas; its list opens below it.
std::string DropdownPrefab() {
  // References are paths from the prefab's root. The option list mixes plain strings with an
  // object holding m_kContent, so both forms are read. The vertical padding of 5 + 7, the spacing
  // of 4 and the item height of 40 are the numbers behind the list heights expected below. The
  // toggle group allows switching off, so a state with no toggle on is legal.
  return R"({"name": "Dropdown", )" + Rect(-400, -100, 300, 60) + R"(,
    "components": [{"type": "Image"}, {"type": "Button"},
      {"type": "QF_Dropdown", "m_kTextSelect": "Label", "m_kArrow": "Arrow", "m_kScrollRectNode": "List",
       "m_kScrollRectCanvasGroup": "List", "m_kContentLayout": "List/Content", "m_kToggleGroup": "List/Content",
       "m_kTemp_DropdownItem": "List/Content/Item", "m_kOptionList": ["one", "two", {"m_kContent": "three"}]}],
    "children": [
      {"name": "Label", )" + Rect(0, 0, 200, 60) + R"(, "components": [{"type": "RichText"}]},
      {"name": "Arrow", )" + Rect(250, 10, 40, 40) + R"(, "components": [{"type": "Image"}]},
      {"name": "List", )" + Rect(0, -600, 300, 300) + R"(, "components": [{"type": "CanvasGroup"}],
       "children": [
        {"name": "Content", )" + Rect(0, 0, 300, 300) + R"(,
         "components": [{"type": "VerticalLayoutGroup", "padding": [0, 0, 5, 7], "spacing": 4},
                        {"type": "ToggleGroup", "allowSwitchOff": true}],
         "children": [
          {"name": "Item", )" + Rect(0, 0, 300, 40) + R"(,
           "components": [{"type": "Image"}, {"type": "Toggle", "group": "List/Content"},
             {"type": "LayoutElement", "preferredHeight": 40},
             {"type": "QF_DropdownOption", "m_kToggle": "List/Content/Item", "m_kOptionText": "List/Content/Item/Text",
              "m_kLayoutElement": "List/Content/Item", "m_kText_NormalColor": [1, 1, 1, 1],
              "m_kText_SelectColor": [0.5, 0.5, 0.5, 1]}],
           "children": [{"name": "Text", )" + Rect(0, 0, 300, 40) + R"(, "components": [{"type": "RichText"}]}]}]}]}]})";
}

// The same values as m_kText_NormalColor and m_kText_SelectColor in the prefab. The selected
// option is expected in kNormal and the others in kSelect.
const pf::Color kNormal{1, 1, 1, 1};
const pf::Color kSelect{0.5f, 0.5f, 0.5f, 1};

// Loads one widget prefab per call under the fixture's canvas and reads a dropdown's state through
// small helpers. The pointers it hands out belong to the live node tree, so they are invalid once
// a test destroys the component or its node.
class ValueWidgetsTest : public ButtonFamilyFixture {
 protected:
  // Loads a prefab under the canvas; `before` runs while it is still detached.
  template <typename T>
  T* Load(const std::string& json, const std::function<void(T&)>& before = nullptr) {
    // The parsed tree is owned here and dies on return; the result points into the instance made
    // from it, so changes made by `before` reach the live widget through that instantiation.
    std::unique_ptr<pf::Node> root = pf::PrefabLoader::Parse(json, "test");
    // ASSERT_TRUE cannot be used in a function that returns a value, hence the expectation
    // followed by an explicit return.
    EXPECT_TRUE(root);
    if (!root) return nullptr;
    if (before) before(*root->GetComponent<T>());
    pf::Node* live = pf::Instantiate(*root, canvasNode);
    return live ? live->GetComponent<T>() : nullptr;
  }
  // The listener is added after loading, so `events` holds what is fired from then on. It also
  // counts as one listener on the event.
  QF_Dropdown* Dropdown(const std::function<void(QF_Dropdown&)>& before = nullptr) {
    QF_Dropdown* d = Load<QF_Dropdown>(DropdownPrefab(), before);
    events.clear();
    if (d) d->m_kOnValueChangeEvent.AddListener([this](int i) { events.push_back(i); });
    return d;
  }
  // Texts in option order; the template is not part of OptionItems.
  static std::vector<std::string> Texts(QF_Dropdown* d) {
    std::vector<std::string> out;
    for (const auto& item : d->OptionItems()) out.push_back(item->m_kOptionText->text());
    return out;
  }
  static std::vector<bool> Toggles(QF_Dropdown* d) {
    std::vector<bool> out;
    for (const auto& item : d->OptionItems()) out.push_back(item->m_kToggle->isOn());
    return out;
  }
  // The item nodes under the content node, the template included.
  static int ContentChildren(QF_Dropdown* d) { return d->m_kContentLayout->node()->transform()->childCount(); }
  static pf::Node* ListNode(QF_Dropdown* d) { return d->m_kScrollRectNode->node(); }
  // Brings a half turn to one sign: -180 becomes 180, while a rounding error such as -0.001 stays
  // near 0 instead of turning into 359.999.
  static float ArrowAngle(QF_Dropdown* d) {
    float z = d->m_kArrow->node()->transform()->localEulerAngles().z;
    if (z < -0.5f) z += 360;
    return z;
  }
  // The middle of the dropdown's own rectangle, on the screen.
  static pf::Vec2 TapPoint(QF_Dropdown* d) {
    // Corners 0 and 2 lie diagonally opposite, so their mean is the centre.
    const auto c = d->node()->GetComponent<pf::RectTransform>()->GetWorldCorners();
    return {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  }
  // A tap toggles the list, so this needs a folded dropdown. The assertion ends this helper alone;
  // the calling test goes on after a failure.
  void Open(QF_Dropdown* d) {
    Tap(TapPoint(d));
    world.Frames(3);
    ASSERT_FALSE(d->Folded());
  }

  // Indexes reported by the dropdown's change event, in the order they came.
  std::vector<int> events;
};

// --- QF_Dropdown -----------------------------------------------------------------------------

TEST_F(ValueWidgetsTest, DropdownStartsWithTheLayoutsOptionsFolded) {
  QF_Dropdown* d = Dropdown();
  ASSERT_NE(d, nullptr);
  world.Frames(1);
  EXPECT_EQ(Texts(d), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(d->SelectIndex(), 0);
  EXPECT_EQ(d->m_kTextSelect->text(), "one");
  EXPECT_TRUE(d->Folded());
  EXPECT_FALSE(ListNode(d)->activeSelf());
  EXPECT_FALSE(d->m_kTemp_DropdownItem->node()->activeSelf());
  // Three options and the inactive template.
  EXPECT_EQ(ContentChildren(d), 4);
  // 3 x 40 + padding 12 + 2 x spacing 4
  EXPECT_FLOAT_EQ(d->m_kScrollRectNode->sizeDelta().y, 140);
  EXPECT_FLOAT_EQ(d->m_kScrollRectNode->sizeDelta().x, 300);
  // The content is placed at the height just computed, 140, so it moves whenever the number of
  // options changes the list's height.
  EXPECT_EQ(d->m_kContentLayout->node()->GetComponent<pf::RectTransform>()->anchoredPosition(), pf::Vec2(0, 140));
  for (const auto& item : d->OptionItems()) {
    // An item has to come out with unit scale at its parent's origin, and active although the
    // template is not.
    const pf::Transform* t = item->node()->transform();
    EXPECT_EQ(t->localScale(), pf::Vec3::one());
    EXPECT_EQ(t->localPosition(), pf::Vec3());
    EXPECT_TRUE(item->node()->activeSelf());
  }
  EXPECT_EQ(d->OptionItems()[0]->m_kOptionText->color, kNormal);
  EXPECT_EQ(d->OptionItems()[1]->m_kOptionText->color, kSelect);
  // Showing the initial selection is not a change made by the player, so it is not reported.
  EXPECT_TRUE(events.empty());
}

TEST_F(ValueWidgetsTest, NewListOfTheSameLengthShowsNewTextsAndItsDefault) {
  QF_Dropdown* d = Dropdown();
  world.Frames(1);
  // Kept to compare identity later: a list of equal length must refill these items, not replace
  // them.
  const std::vector<pf::Ref<QF_DropdownOption>> before = d->OptionItems();
  d->SetOptionList({QF_Dropdown::Option("a"), QF_Dropdown::Option("b"), QF_Dropdown::Option("c")}, 2);
  EXPECT_EQ(Texts(d), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(d->OptionItems(), before) << "the items are reused";
  EXPECT_EQ(d->SelectIndex(), 2);
  EXPECT_EQ(d->m_kTextSelect->text(), "c");
  EXPECT_EQ(Toggles(d), (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(events.empty());

  // A default on the selected index still shows that option's new text.
  d->SetOptionList({QF_Dropdown::Option("x"), QF_Dropdown::Option("y"), QF_Dropdown::Option("z")}, 2);
  EXPECT_EQ(d->m_kTextSelect->text(), "z");
  EXPECT_TRUE(events.empty());
}

TEST_F(ValueWidgetsTest, AddedOptionKeepsTheSelectionAndAReselectFoldsWithoutEvent) {
  QF_Dropdown* d = Dropdown();
  world.Frames(1);
  d->SetSelect(1);
  d->AddOption(QF_Dropdown::Option("four"));
  EXPECT_EQ(d->SelectIndex(), 1);
  EXPECT_EQ(d->m_kTextSelect->text(), "two");
  // Adding an option leaves all toggles off even though index 1 is still selected. This is what
  // makes the SetIsOn below a real change of the toggle, and so a reselect that the dropdown gets
  // to hear about.
  EXPECT_EQ(Toggles(d), (std::vector<bool>{false, false, false, false}));
  EXPECT_EQ(ContentChildren(d), 5);

  Open(d);
  d->OptionItems()[1]->m_kToggle->SetIsOn(true);  // as the player's tap does
  EXPECT_TRUE(d->Folded());
  EXPECT_EQ(d->SelectIndex(), 1);
  // Covers SetSelect(1) and AddOption as well: neither fires the event, nor does choosing the
  // index that is already selected.
  EXPECT_TRUE(events.empty());
}

TEST_F(ValueWidgetsTest, PlayerChoiceFoldsFiresOnceAndRecolours) {
  QF_Dropdown* d = Dropdown();
  world.Frames(1);
  Open(d);
  d->OptionItems()[2]->m_kToggle->SetIsOn(true);
  EXPECT_TRUE(d->Folded());
  // Comparing the whole vector also shows that switching off the toggle of option 0 is not
  // reported as a second change.
  EXPECT_EQ(events, std::vector<int>{2});
  EXPECT_EQ(d->SelectIndex(), 2);
  EXPECT_EQ(d->m_kTextSelect->text(), "three");
  EXPECT_EQ(d->OptionItems()[2]->m_kOptionText->color, kNormal);
  EXPECT_EQ(d->OptionItems()[0]->m_kOptionText->color, kSelect);
  EXPECT_EQ(Toggles(d), (std::vector<bool>{false, false, true}));
}

TEST_F(ValueWidgetsTest, EmptyListIsItsPaddingHighAndKeepsTheText) {
  QF_Dropdown* d = Dropdown();
  world.Frames(1);
  d->ClearOption();
  EXPECT_TRUE(d->OptionItems().empty());
  EXPECT_EQ(ContentChildren(d), 1) << "only the template is left";
  // Without items the height is the padding 5 + 7 and nothing else. Counting gaps as items minus
  // one would give 12 - 4 = 8 here, so the empty list needs its own case.
  EXPECT_FLOAT_EQ(d->m_kScrollRectNode->sizeDelta().y, 12);
  EXPECT_EQ(d->m_kTextSelect->text(), "one");
  d->ClearOption();  // already empty: nothing to do
  EXPECT_FLOAT_EQ(d->m_kScrollRectNode->sizeDelta().y, 12);
}

TEST_F(ValueWidgetsTest, OutOfRangeIndexesAreIgnored) {
  QF_Dropdown* d = Dropdown();
  world.Frames(1);
  // One past the last option and one before the first.
  for (int index : {3, -1}) {
    d->RemoveOption(index);
    EXPECT_EQ(Texts(d), (std::vector<std::string>{"one", "two", "three"})) << index;
  }
  // An index above the range changes nothing, neither the selection nor the toggles.
  d->SetSelect(5);
  EXPECT_EQ(d->SelectIndex(), 0);
  EXPECT_EQ(Toggles(d), (std::vector<bool>{true, false, false}));
  d->RemoveOption(0);
  EXPECT_EQ(Texts(d), (std::vector<std::string>{"two", "three"}));
  // Two remaining options and the template.
  EXPECT_EQ(ContentChildren(d), 3);
  // Unlike 5, the index -1 is accepted by SetSelect and means no selection: the text is emptied
  // and no toggle stays on.
  d->SetSelect(-1);
  EXPECT_EQ(d->SelectIndex(), -1);
  EXPECT_EQ(d->m_kTextSelect->text(), "");
  EXPECT_EQ(Toggles(d), (std::vector<bool>{false, false}));
}

TEST_F(ValueWidgetsTest, FoldToggleTimings) {
  QF_Dropdown* d = Dropdown();
  world.Frames(1);
  pf::Transform* list = ListNode(d)->transform();
  pf::CanvasGroup* group = d->m_kScrollRectCanvasGroup.Get();
  // A fine step, so that the ends of the delay and the tweens can be pinned to a single frame.
  constexpr float kDt = 0.01f;

  // The frame of the click counts as the first 0.01 s.
  auto click = [&] {
    const bool folded = d->Folded();
    pf::Input::BeginTouch(0, TapPoint(d));
    pf::Input::EndTouch(0, TapPoint(d));
    // Folded() flips as soon as the click is handled, long before the animation ends. Waiting for
    // the flip, for five frames at most, gives the timings below a fixed starting point; false
    // means that the tap had no effect.
    return world.StepUntil([&] { return d->Folded() != folded; }, pf::StepLimit::Frames(5), kDt);
  };
  ASSERT_TRUE(click());
  EXPECT_TRUE(ListNode(d)->activeSelf()) << "shown when the open tween starts";
  EXPECT_LT(list->localScale().y, 1);
  // The click's 0.01 s and 15 further steps make 0.16 s, one step before the opening is complete.
  world.Frames(15, kDt);  // 0.16 s
  EXPECT_LT(list->localScale().y, 1);
  world.Frames(1, kDt);  // 0.17 s
  EXPECT_FLOAT_EQ(list->localScale().y, 1);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_NEAR(ArrowAngle(d), 180, 0.01f);

  ASSERT_TRUE(click());
  // The click's 0.01 s and 9 steps make 0.1 s, during which list and alpha must not move; the next
  // step is the first that shrinks the list.
  world.Frames(9, kDt);  // 0.1 s: the delay
  EXPECT_FLOAT_EQ(list->localScale().y, 1);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  world.Frames(1, kDt);
  EXPECT_LT(list->localScale().y, 1);
  world.Frames(20, kDt);  // 0.31 s
  // The node has to stay active while it shrinks, and is hidden one step later, when the fold
  // ends. Until then Folded() is true and the node is still visible, so the two must not be taken
  // for the same thing.
  EXPECT_TRUE(ListNode(d)->activeSelf());
  world.Frames(1, kDt);  // 0.32 s
  EXPECT_FALSE(ListNode(d)->activeSelf());
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_NEAR(ArrowAngle(d), 0, 0.01f);
}

TEST_F(ValueWidgetsTest, ReopeningWhileFoldingStopsTheFold) {
  QF_Dropdown* d = Dropdown();
  world.Frames(1);
  Open(d);
  d->HideOptionList();
  // 0.2 s lies beyond the 0.1 s delay and before the fold's end at about 0.3 s, so the fold is
  // stopped halfway through.
  world.Frames(2, 0.1f);  // folding, not yet done
  ASSERT_TRUE(ListNode(d)->activeSelf());
  // The tap opens again because HideOptionList has already set the folded state, even though the
  // list is still on screen.
  Open(d);
  // Time for a fold that was not stopped to finish and hide the node.
  world.Frames(5);
  EXPECT_TRUE(ListNode(d)->activeSelf()) << "the stopped fold does not hide the node";
  EXPECT_FLOAT_EQ(ListNode(d)->transform()->localScale().y, 1);
  EXPECT_FLOAT_EQ(d->m_kScrollRectCanvasGroup->alpha, 1);
  d->HideOptionList();
  d->HideOptionList();  // folded already
  world.Frames(5);
  EXPECT_FALSE(ListNode(d)->activeSelf());
  EXPECT_TRUE(d->Folded());
}

TEST_F(ValueWidgetsTest, EarlyOneArgumentListLeavesOneSetOfItems) {
  QF_Dropdown* d = Dropdown();
  // Called before the first frame, so the widget's own start comes afterwards and must not add the
  // prefab's three options to these two.
  d->SetOptionList({QF_Dropdown::Option("a"), QF_Dropdown::Option("b")});
  world.Frames(1);
  // Two options and the template; a second set of items would raise the count.
  EXPECT_EQ(ContentChildren(d), 3);
  EXPECT_EQ(Texts(d), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(d->SelectIndex(), 0);
  EXPECT_EQ(d->m_kTextSelect->text(), "a");
  Open(d);
  // This one is the fixture's own listener from Dropdown(); the widget adds none to its own event.
  EXPECT_EQ(d->m_kOnValueChangeEvent.listenerCount(), 1);
  Tap(TapPoint(d));  // one fold listener: one toggle per tap
  EXPECT_TRUE(d->Folded());
}

TEST_F(ValueWidgetsTest, DestroyRemovesItemsAndRunTimeClickListeners) {
  QF_Dropdown* d = Dropdown();
  world.Frames(1);
  // Fetched beforehand, since the dropdown is gone when the button is pressed.
  pf::Button* button = d->Button();
  int persistent = 0;
  button->onClick.AddPersistentListener([&] { ++persistent; });
  button->onClick.AddListener([] {});
  // Refs turn false once their object is destroyed, whereas plain pointers could not be tested
  // afterwards.
  std::vector<pf::Ref<pf::Node>> items;
  for (const auto& item : d->OptionItems()) items.emplace_back(item->node());
  // Destroys the component and leaves its node alive, so the item nodes do not go with a parent;
  // the dropdown has to remove them itself.
  pf::DestroyImmediate(d);
  world.Frames(1);
  for (const auto& n : items) EXPECT_FALSE(n) << "item node gone";
  // The persistent listener is what remains. The dropdown's own click listener and the one the
  // test added at run time are both removed.
  EXPECT_EQ(button->onClick.listenerCount(), 1);
  button->Press();
  EXPECT_EQ(persistent, 1);
}

TEST_F(ValueWidgetsTest, DestroyingTheDropdownNodeTakesItsItems) {
  // The immediate and the deferred way of destroying have to end in the same state.
  for (const bool immediate : {true, false}) {
    QF_Dropdown* d = Dropdown();
    world.Frames(1);
    Open(d);
    std::vector<pf::Ref<pf::Node>> items;
    for (const auto& item : d->OptionItems()) items.emplace_back(item->node());
    pf::Ref<pf::Node> root(d->node());
    if (immediate) {
      pf::DestroyImmediate(d->node());
    } else {
      pf::Destroy(d->node());
    }
    world.Frames(5);  // no tween outlives its target
    EXPECT_FALSE(root) << immediate;
    for (const auto& n : items) EXPECT_FALSE(n) << immediate;
  }
}

// --- QF_QuantitySelector ---------------------------------------------------------------------

std::string ButtonJson(const char* name, int x) {
  // The button's image list names the button itself, so its own image takes the enable or disable
  // colour, white or dark grey.
  return std::string(R"({"name": ")") + name + R"(", )" + Rect(x, 100, 60, 60) + R"(,
    "components": [{"type": "Image"}, {"type": "Button"},
      {"type": "QF_ButtonUtil", "m_kImageList": [{"m_kUIComp": ")" + name + R"(", "m_kEnable": [1, 1, 1, 1],
        "m_kDisable": [0.2, 0.2, 0.2, 1]}]}]})";
}

// The input field starts as not interactable, so a test that finds it interactable knows that Init
// switched it on.
std::string SelectorPrefab() {
  return R"({"name": "Selector", )" + Rect(0, 0, 600, 200) + R"(,
    "components": [{"type": "QF_QuantitySelector", "m_kBtnReduce": "Minus", "m_kBtnPlus": "Plus", "m_kMax": "Max",
                    "m_kInput": "Input"}],
    "children": [)" + ButtonJson("Minus", 0) + ", " + ButtonJson("Plus", 100) + ", " + ButtonJson("Max", 200) +
         R"(, {"name": "Input", )" + Rect(300, 100, 200, 60) +
         R"(, "components": [{"type": "Image"}, {"type": "InputField", "interactable": false}]}]})";
}

// Gives each test a fresh selector that has run for one frame but is not initialised; the test
// calls Init with the numbers it needs. Values passed to the native callback are collected in
// `native`.
class QuantitySelectorTest : public ValueWidgetsTest {
 protected:
  void SetUp() override {
    ValueWidgetsTest::SetUp();
    s = Load<QF_QuantitySelector>(SelectorPrefab());
    ASSERT_NE(s, nullptr);
    world.Frames(1);
  }
  void Init(int capacity, int value, int step) {
    // The empty braces stand for no Lua callback; the two flags turn on the input field and the
    // Max button.
    s->Init(capacity, [this](int v) { native.push_back(v); }, {}, value, step, true, true);
  }
  // Presses the button directly, without a touch or a hit test.
  void Click(QF_ButtonUtil* b) { b->Button()->Press(); }
  // Activation, text and deactivation in this order, since the selector listens to onEndEdit,
  // which belongs to the end of an edit and not to SetText.
  void Type(const std::string& text) {
    pf::InputField* in = s->m_kInput.Get();
    in->ActivateInputField();
    in->SetText(text);
    in->DeactivateInputField();
  }
  std::string Shown() const { return s->m_kInput->text(); }
  // Sums the listeners on the input field and the three buttons: 4 when the selector is fully set
  // up, 2 when just the steps are in use, 0 when it is released.
  int Handlers() const {
    int n = s->m_kInput->onEndEdit.listenerCount();
    for (QF_ButtonUtil* b : {s->m_kBtnReduce.Get(), s->m_kBtnPlus.Get(), s->m_kMax.Get()})
      n += b->Button()->onClick.listenerCount();
    return n;
  }

  QF_QuantitySelector* s = nullptr;
  std::vector<int> native;
};

TEST_F(QuantitySelectorTest, PlusStopsAtTheCapacityAndShowsDisableColours) {
  Init(100, 95, 10);
  EXPECT_EQ(Shown(), "95");
  EXPECT_TRUE(s->m_kInput->interactable);
  EXPECT_TRUE(s->m_kMax->node()->activeSelf());
  // 95 + 10 would be 105 and is cut to 100. The second click finds the value at the capacity and
  // reports nothing, so 100 appears once; Init itself does not report its starting value either.
  Click(s->m_kBtnPlus.Get());
  Click(s->m_kBtnPlus.Get());
  EXPECT_EQ(s->CurrentValue(), 100);
  EXPECT_EQ(native, std::vector<int>{100});
  EXPECT_FALSE(s->m_kBtnPlus->Available());
  EXPECT_EQ(s->m_kBtnPlus->m_kImageList[0].m_kUIComp->color, pf::Color(0.2f, 0.2f, 0.2f, 1));
  EXPECT_TRUE(s->m_kBtnReduce->Available());
  EXPECT_EQ(Shown(), "100");
}

TEST_F(QuantitySelectorTest, MinusStopsAtZeroAndMaxJumpsToTheCapacity) {
  Init(100, 3, 10);
  // 3 - 10 would be -7 and is cut to 0.
  Click(s->m_kBtnReduce.Get());
  EXPECT_EQ(s->CurrentValue(), 0);
  EXPECT_FALSE(s->m_kBtnReduce->Available());
  Click(s->m_kBtnReduce.Get());
  EXPECT_EQ(native, std::vector<int>{0});
  Click(s->m_kMax.Get());
  // Already at the capacity, so this second press is silent.
  Click(s->m_kMax.Get());
  EXPECT_EQ(native, (std::vector<int>{0, 100}));
}

TEST_F(QuantitySelectorTest, TypedTextIsClampedOrFallsBackToZero) {
  // `start` is the value before typing, `shown` the text left in the field, and `notified` the
  // values the native callback receives.
  struct Case {
    const char* typed;
    int start;
    const char* shown;
    int value;
    std::vector<int> notified;
  };
  // The text must be a whole number that fits an int, otherwise the value becomes 0: "12abc" does
  // not count as 12, and "99999999999" overflows and gives 0, while "500" is readable and is cut
  // to the capacity 100. The callback runs when the value differs from the start, so "abc" from 0
  // and "007" from 7 report nothing, although the shown text is still rewritten.
  const Case cases[] = {
      {"abc", 7, "0", 0, {0}},
      {"abc", 0, "0", 0, {}},
      {"500", 7, "100", 100, {100}},
      {"", 7, "0", 0, {0}},
      {"99999999999", 7, "0", 0, {0}},
      {"-4", 7, "0", 0, {0}},
      {"42", 7, "42", 42, {42}},
      {"007", 7, "7", 7, {}},
      {"12abc", 7, "0", 0, {0}},
  };
  for (const Case& c : cases) {
    Init(100, c.start, 10);
    // Drops the reports of the row before, as all rows share one selector.
    native.clear();
    Type(c.typed);
    EXPECT_EQ(Shown(), c.shown) << c.typed;
    EXPECT_EQ(s->CurrentValue(), c.value) << c.typed;
    EXPECT_EQ(native, c.notified) << c.typed;
  }
}

TEST_F(QuantitySelectorTest, InitTwiceStepsOncePerTapNativeThenLua) {
  // This local hides the fixture's Lua state of the same name within this test.
  pf::LuaFunction lua = Recorder("lua");
  // The native callback writes into the same Lua list as the recorders, which makes the order of
  // native and Lua calls visible in one string.
  s->Init(100, [this](int v) { native.push_back(v); Run("calls[#calls + 1] = 'native'"); }, Recorder("lua0"), 50, 10,
          true, true);
  s->Init(100, [this](int v) { native.push_back(v); Run("calls[#calls + 1] = 'native'"); }, lua, 50, 10, true, true);
  // Still one handler on each of the three buttons and on the input field; a second Init that
  // merely added its own would make 8.
  EXPECT_EQ(Handlers(), 4);
  Click(s->m_kBtnReduce.Get());
  // One step from 50. A handler left over from the first Init would step again to 30 and bring
  // "lua0" into the calls.
  EXPECT_EQ(s->CurrentValue(), 40);
  EXPECT_EQ(native, std::vector<int>{40});
  EXPECT_EQ(Calls(), "native lua,40");
}

TEST_F(QuantitySelectorTest, NonPositiveStepIsRefusedBeforeAnyHandler) {
  for (int step : {0, -5}) {
    pf::LogCapture log;
    Init(100, 30, step);
    EXPECT_TRUE(log.Contains("Threshold can not set 0.")) << step;
    // The value 30 is not taken over: the step is checked before anything is stored or connected.
    EXPECT_EQ(s->CurrentValue(), 0) << step;
    EXPECT_EQ(Handlers(), 0) << step;
  }
}

TEST_F(QuantitySelectorTest, WithoutInputAndMaxButtonOnlyTheStepsListen) {
  // Both callbacks may be absent, and the steps still get their handlers.
  s->Init(100, nullptr, {}, 20, 5, false, false);
  EXPECT_FALSE(s->m_kMax->node()->activeSelf());
  EXPECT_FALSE(s->m_kInput->interactable);
  EXPECT_EQ(Handlers(), 2);
  s->SetValueWithoutNotify(150);  // above the capacity: ignored
  EXPECT_EQ(s->CurrentValue(), 20);
  s->UnInit();
  EXPECT_EQ(Handlers(), 0);
  // UnInit also resets the capacity and the step, so the selector needs another Init before it can
  // be used again.
  EXPECT_EQ(s->Capacity(), 0);
  EXPECT_EQ(s->Threshold(), 0);
}

TEST_F(QuantitySelectorTest, DestroyRemovesTheHandlers) {
  Init(100, 30, 10);
  pf::Ref<QF_ButtonUtil> plus = s->m_kBtnPlus;
  // Destroys the selector component alone. The buttons live on, and a handler left on them would
  // call into a dead object.
  pf::DestroyImmediate(s);
  EXPECT_EQ(plus->Button()->onClick.listenerCount(), 0);
  Click(plus.Get());
  EXPECT_TRUE(native.empty());
}

// --- QF_MultSlider and QF_MultProgressBar ----------------------------------------------------

std::string SliderPrefab() {
  // The slider is 500 wide, which is the full length that the progress cuts down.
  return R"({"name": "MultSlider", )" + Rect(0, 0, 500, 40) + R"(,
    "components": [{"type": "QF_MultSlider", "m_kSlider": "Slider"}],
    "children": [{"name": "Slider", )" + Rect(0, 0, 500, 30) + R"(, "components": [{"type": "Slider"}]}]})";
}

TEST_F(ValueWidgetsTest, MultSliderCutsTheTrackToTheProgress) {
  auto* m = Load<QF_MultSlider>(SliderPrefab());
  ASSERT_NE(m, nullptr);
  world.Frames(1);
  auto* track = m->m_kSlider->node()->GetComponent<pf::RectTransform>();
  std::vector<float> heard;
  // Registered before any data is set, so a notification caused by SetSliderData would be heard.
  m->RegisterValueChange([&](float v) { heard.push_back(v); });
  // The arguments are value, reachable maximum and total: 4000 / 5000 = 0.8 of the track, 500 x
  // 0.8 = 400 wide, and the handle at 3500 of 4000. The height stays as it was.
  m->SetSliderData(3500, 4000, 5000);
  EXPECT_FLOAT_EQ(m->Progress(), 0.8f);
  EXPECT_FLOAT_EQ(track->sizeDelta().x, 400);
  EXPECT_FLOAT_EQ(track->sizeDelta().y, 30);
  EXPECT_FLOAT_EQ(m->m_kSlider->maxValue(), 4000);
  EXPECT_FLOAT_EQ(m->SliderValue(), 3500);

  // A total of 0 gives progress 0 instead of a division, while maximum and value are still taken
  // over.
  m->SetSliderData(1, 2, 0);
  EXPECT_FLOAT_EQ(m->Progress(), 0);
  EXPECT_FLOAT_EQ(track->sizeDelta().x, 0);
  EXPECT_FLOAT_EQ(m->m_kSlider->maxValue(), 2);
  EXPECT_FLOAT_EQ(m->SliderValue(), 1);
  // Neither a NaN value nor an infinite total may reach the layout; both end up as 0.
  m->SetSliderData(std::nanf(""), 9, std::numeric_limits<float>::infinity());
  EXPECT_FLOAT_EQ(m->Progress(), 0);
  EXPECT_FLOAT_EQ(track->sizeDelta().x, 0);
  EXPECT_FLOAT_EQ(m->SliderValue(), 0);
  EXPECT_TRUE(heard.empty()) << "data is set without notification";
}

TEST_F(ValueWidgetsTest, MultSliderKeepsOneHandlerAndTheLatestCallback) {
  auto* m = Load<QF_MultSlider>(SliderPrefab());
  world.Frames(1);
  m->SetSliderData(10, 100, 100);
  std::vector<std::string> heard;
  m->RegisterValueChange([&](float) { heard.push_back("first"); });
  // Replaces the first native callback instead of joining it. The Lua callback registered next has
  // its own place, so both of the latest are called through the single slider handler.
  m->RegisterValueChange([&](float v) { heard.push_back("second:" + std::to_string(static_cast<int>(v))); });
  m->RegisterValueChange(Recorder("lua"));
  EXPECT_EQ(m->m_kSlider->onValueChanged.listenerCount(), 1);
  m->m_kSlider->SetValue(30);
  EXPECT_EQ(heard, std::vector<std::string>{"second:30"});
  EXPECT_EQ(Calls(), "lua,30.0");

  // The slider sits on a child node and outlives the component, so it can show that the handler
  // was removed and that no stale callback runs.
  pf::Ref<pf::Slider> slider = m->m_kSlider;
  pf::DestroyImmediate(m);
  EXPECT_EQ(slider->onValueChanged.listenerCount(), 0);
  slider->SetValue(40);
  EXPECT_EQ(heard.size(), 1u);
}

TEST_F(ValueWidgetsTest, MultProgressBarKeepsForeUnderBack) {
  auto* bar = Load<QF_MultProgressBar>(R"({"name": "Bar", )" + Rect(0, 0, 300, 20) + R"(,
    "components": [{"type": "QF_MultProgressBar", "m_kProgressBarFore": "Fore", "m_kProgressBarBack": "Back"}],
    "children": [{"name": "Back", )" + Rect(0, 0, 300, 20) + R"(, "components": [{"type": "Image"}]},
                 {"name": "Fore", )" + Rect(0, 0, 300, 20) + R"(, "components": [{"type": "Image"}]}]})");
  ASSERT_NE(bar, nullptr);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // `back` and `fore` are the expected fractions, in the same order as the arguments.
  struct Case {
    std::function<void()> set;
    const char* what;
    float back, fore;
  };
  // Back is cut to 0..1 first and then serves as the upper limit for fore: (0.5, 0.8) gives 0.5
  // twice. NaN counts as 0, so a NaN back pulls fore down to 0 too. With three arguments both are
  // divided by the last one, 3 / 4 and 1 / 4, and a total of 0 empties both.
  const Case cases[] = {
      {[&] { bar->SetProgressData(0.5f, 0.8f); }, "(0.5, 0.8)", 0.5f, 0.5f},
      {[&] { bar->SetProgressData(1.5f, -1.0f); }, "(1.5, -1)", 1, 0},
      {[&] { bar->SetProgressData(10, 5, 0); }, "(10, 5, 0)", 0, 0},
      {[&] { bar->SetProgressData(nan, 0.5f); }, "(NaN, 0.5)", 0, 0},
      {[&] { bar->SetProgressData(0.5f, nan); }, "(0.5, NaN)", 0.5f, 0},
      {[&] { bar->SetProgressData(3, 1, 4); }, "(3, 1, 4)", 0.75f, 0.25f},
  };
  for (const Case& c : cases) {
    c.set();
    EXPECT_FLOAT_EQ(bar->ProgressBack(), c.back) << c.what;
    EXPECT_FLOAT_EQ(bar->ProgressFore(), c.fore) << c.what;
    // The images are checked apart from the getters, so a stored value that never reaches the
    // screen is noticed.
    EXPECT_FLOAT_EQ(bar->m_kProgressBarBack->fillAmount(), c.back) << c.what;
    EXPECT_FLOAT_EQ(bar->m_kProgressBarFore->fillAmount(), c.fore) << c.what;
  }
}

// --- Lua -------------------------------------------------------------------------------------

TEST_F(ValueWidgetsTest, LuaReachesTheWidgetsByTheirNames) {
  // The types must be registered before the scripts below, which reach them through CS and through
  // the pushed objects.
  pf::LuaCoreExport::Register(lua);
  LuaCanvasExport::Register(lua);
  ValueWidgetTypes::RegisterLua(lua);
  QF_Dropdown* d = Dropdown();
  auto* s = Load<QF_QuantitySelector>(SelectorPrefab());
  // This bar has no images assigned, so the Lua calls below exercise its numbers alone.
  auto* bar = Load<QF_MultProgressBar>(R"({"name": "Bar", "components": [{"type": "QF_MultProgressBar"}]})");
  world.Frames(1);
  for (const auto& [name, object] : {std::pair<const char*, pf::Object*>{"dd", d}, {"sel", s}, {"bar", bar}}) {
    pf::LuaStack<pf::Object*>::Push(lua.L(), object);
    // Takes the pushed object off the stack again, which keeps the stack level over the loop.
    lua_setglobal(lua.L(), name);
  }
  Run("dd:SetOptionList({CS.QF_Dropdown.Option.New('p'), CS.QF_Dropdown.Option.New('q')}, 1)");
  EXPECT_EQ(Texts(d), (std::vector<std::string>{"p", "q"}));
  // SelectIndex counts from 0 and the Lua list from 1, so the selected index 1 is OptionList[2],
  // "q". The padding is 5 + 7, printed as a float.
  EXPECT_EQ(Run("return dd.SelectIndex .. ',' .. #dd.OptionList .. ',' .. dd.OptionList[2].m_kContent .. ',' .. "
                "dd.PaddingVertical .. ',' .. dd.Spacing"),
            "1,2,q,12.0,4.0");
  Run("dd.OnValueChanged:AddListener(function(i) calls[#calls + 1] = 'picked,' .. i end)");
  Open(d);
  d->OptionItems()[0]->m_kToggle->SetIsOn(true);
  EXPECT_EQ(Calls(), "picked,0");
  ClearCalls();

  // From Lua, Init takes a single callback, without the native one of the C++ call. One press on
  // plus gives 5 + 10 = 15.
  Run("sel:Init(100, function(v) calls[#calls + 1] = 'sel,' .. v end, 5, 10, true, true)");
  s->m_kBtnPlus->Button()->Press();
  EXPECT_EQ(Calls(), "sel,15");
  EXPECT_EQ(Run("return sel.CurrentValue"), "15");
  // Covers the three- and the two-argument form: 1 / 4 gives a back of 0.25, then fore 0.5 is held
  // at the back's 0.25.
  Run("bar:SetProgressData(1, 3, 4) local a = bar.ProgressBack bar:SetProgressData(0.25, 0.5) "
      "calls = {a .. ',' .. bar.ProgressBack .. ',' .. bar.ProgressFore}");
  EXPECT_EQ(Calls(), "0.25,0.25,0.25");
}

}  // namespace
}  // namespace hm
