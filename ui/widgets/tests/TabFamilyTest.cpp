// Tab buttons and tab groups on a canvas: selection, the time interval, the looks, the
// animated transforms, and their prefab fields and Lua classes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/entry/GameEntry.h"
#include "platform/assets/ContentStore.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/canvas/Button.h"
#include "platform/canvas/RichText.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteAtlas.h"
#include "platform/engine/Texture2D.h"
#include "platform/framework/AssetLoader.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/UIComponent.h"
#include "platform/lua/LuaCoreExport.h"
#include "platform/testkit/LogCapture.h"
#include "platform/tween/Tweens.h"
#include "ui/helper/UI_Controller.h"
#include "ui/widgets/QF_TabButton.h"
#include "ui/widgets/QF_TabButton_Animation.h"
#include "ui/widgets/QF_TabGroup.h"
#include "ui/widgets/QF_TabGroup_MultipleChoice.h"
#include "ui/widgets/TabWidgetTypes.h"
#include "ui/widgets/tests/ButtonFamilyFixture.h"

namespace hm {
namespace {

using State = QF_TabButton::EnableState;
using Anim = QF_TabButton_Animation;

// Builds tabs and their group under an inactive root. A test edits the fields, calls Show, and
// runs a frame, in which the group makes its start selection. Helpers such as Click and Selected
// take a position in tabs, while the group's own calls take tab IDs, so with IDs {1, 2, 3}
// Click(1) selects ID 2.
class TabFamilyTest : public ButtonFamilyFixture {
 protected:
  void SetUp() override {
    ButtonFamilyFixture::SetUp();
    root = Box("Tabs", canvasNode, {0, 0, 800, 200})->node();
    root->SetActive(false);  // fields set before Show count as the layout's
  }

  // The group on a node of its own, then `ids.size()` buttons with a "Sel" child shown while
  // selected and a "Target" child for the animations.
  template <typename G, typename B = QF_TabButton>
  G* Group(const std::vector<int>& ids) {
    auto* g = Box("Group", root, {0, 0, 10, 10})->node()->AddComponent<G>();
    for (size_t i = 0; i < ids.size(); ++i) {
      // Tabs start at x = 10, 210, 410 and are 180 wide, which leaves a gap of 20 and no overlap.
      pf::Node* n = ImageBox(("Tab" + std::to_string(ids[i])).c_str(), root,
                             {static_cast<float>(10 + 200 * i), 10, 180, 80})->node();
      n->AddComponent<pf::Button>();
      auto* tab = n->AddComponent<B>();
      tab->m_iID = ids[i];
      // The link is made in both directions: the tab reports clicks to this group, and the group
      // finds the tab through its list. The group sits on a sibling node, so the tab is told about
      // it here.
      tab->m_kTabGroup = g;
      tab->m_kObjectConfigList = {{Box("Sel", n, {0, 0, 5, 5})->node(), State::SELECT_ENABLE}};
      // One target is pushed per tab, which keeps targets[i] and tabs[i] in step. A second call of
      // Group appends to both vectors, so a test that rebuilds must clear them first.
      targets.push_back(Box("Target", n, {0, 0, 5, 5}));
      g->m_kTabButtonList.emplace_back(tab);
      tabs.push_back(tab);
    }
    return g;
  }
  void Show() { root->SetActive(true); }
  // Reads what is shown rather than the group's ID, so tests can check the two against each other.
  bool Selected(size_t i) { return tabs[i]->node()->Find("Sel")->activeSelf(); }
  // One character per tab in building order: "010" means that just the second tab looks selected.
  std::string Looks() {
    std::string s;
    for (size_t i = 0; i < tabs.size(); ++i) s += Selected(i) ? '1' : '0';
    return s;
  }
  // Fires the button's click event directly, so no mouse position or raycast is involved.
  void Click(size_t i) { tabs[i]->Button()->onClick.Invoke(); }
  // The cast is unchecked and valid only when Group was called with Anim as its button type.
  Anim* AnimAt(size_t i) { return static_cast<Anim*>(tabs[i]); }

  pf::Node* root = nullptr;
  std::vector<QF_TabButton*> tabs;
  std::vector<pf::RectTransform*> targets;
};

// Makes a config that takes effect. One left as {} stays locked and is skipped, so a test unlocks
// just the transforms it wants to watch.
Anim::Config Unlocked(pf::Vec3 normal, pf::Vec3 select, bool tween, float duration = 1) {
  Anim::Config c;
  c.m_bUnlock = true;
  c.m_kNormal = normal;
  c.m_kSelect = select;
  c.m_bUseTween = tween;
  c.m_kTweenConfig.m_fDuration = duration;
  return c;
}

// The angle in degrees between the node's rotation and a turn about z. Rotations repeat after 360
// degrees, so 450 and 90 give the same result here.
float ZTurn(const pf::RectTransform* t, float degrees) {
  return pf::Quat::Angle(t->localRotation(), pf::Quat::Euler(0, 0, degrees));
}

// --- groups ------------------------------------------------------------------------------

TEST_F(TabFamilyTest, SingleChoiceStartSelectsTheDefaultAndSetsAnimationsAtOnce) {
  auto* g = Group<QF_TabGroup, Anim>({1, 2, 3});
  g->m_iDefaultID = 2;
  // The three configs are position, rotation and scale, in that order. Tweening is on for all of
  // them, so the checks below can tell an immediate start from an animated one.
  for (size_t i = 0; i < tabs.size(); ++i)
    AnimAt(i)->m_kTransformConfigList = {{targets[i], Unlocked({0, 0, 0}, {30, 40, 0}, true),
                                          Unlocked({0, 0, 0}, {0, 0, 90}, true), Unlocked({1, 1, 1}, {2, 2, 2}, true)}};
  Show();
  EXPECT_EQ(Looks(), "111");  // creation leaves the look to the group's start step
  world.Frames(1);
  EXPECT_EQ(g->CurSelectID(), 2);
  EXPECT_EQ(Looks(), "010");
  // The start step writes the end values directly: no tween runs although m_bUseTween is set.
  for (size_t i = 0; i < tabs.size(); ++i) EXPECT_FALSE(pf::Tweens::IsTweening(targets[i])) << i;
  EXPECT_EQ(targets[1]->anchoredPosition(), (pf::Vec2{30, 40}));
  EXPECT_LT(ZTurn(targets[1], 90), 0.01f);
  EXPECT_EQ(targets[1]->localScale(), (pf::Vec3{2, 2, 2}));
  // The tabs that were not chosen are set to their normal values in the same step.
  EXPECT_EQ(targets[0]->anchoredPosition(), (pf::Vec2{0, 0}));
  EXPECT_EQ(targets[2]->localScale(), (pf::Vec3{1, 1, 1}));
}

TEST_F(TabFamilyTest, TimeIntervalDropsEarlyClicksWholeAndAcceptsLaterOnes) {
  auto* g = Group<QF_TabGroup>({1, 2, 3});
  g->m_iDefaultID = 1;
  g->m_fTimeInterval = 0.5f;
  Show();
  world.Frames(10);  // well past the start step's selection
  // Records the ID, then the argument table's length and items.
  pf::LuaFunction record(lua.DoString("return function(id, args) calls[#calls + 1] = id .. ':' .. #args .. ':' .. "
                                      "table.concat(args, ',') end",
                                      "t")
                             .First());
  // The callbacks go on after the start selection, so the list holds nothing but the clicks made
  // below.
  tabs[1]->RegisterLuaClick(record, {{pf::LuaValue("a"), pf::LuaValue(7)}});
  tabs[2]->RegisterLuaClick(record, {{pf::LuaValue("b")}});
  Click(1);
  EXPECT_EQ(g->CurSelectID(), 2);
  world.Frames(3);  // 0.3 s of real time
  // This click comes 0.3 s after the accepted one, inside the 0.5 s interval. It is dropped as a
  // whole: the selection, the looks and the Lua callback stay as they were.
  Click(2);
  EXPECT_EQ(g->CurSelectID(), 2);
  EXPECT_EQ(Looks(), "010");
  world.Frames(3);  // 0.6 s after the accepted one
  // Accepted because the interval counts from the last accepted click. Had the dropped one
  // restarted it, only 0.3 s would have passed and this click would be refused too.
  Click(2);
  EXPECT_EQ(g->CurSelectID(), 3);
  EXPECT_EQ(Looks(), "001");
  // Each call: the ID, then the arguments as one table.
  EXPECT_EQ(Calls(), "2:2:a,7 3:1:b");
}

TEST_F(TabFamilyTest, ReselectingTheCurrentTabReplaysItsAnimationFromNormal) {
  auto* g = Group<QF_TabGroup, Anim>({1, 2});
  g->m_iDefaultID = 1;
  AnimAt(0)->m_kTransformConfigList = {{targets[0], Unlocked({0, 0, 0}, {100, 0, 0}, true), {}, {}}};
  Show();
  world.Frames(1);
  EXPECT_EQ(targets[0]->anchoredPosition(), (pf::Vec2{100, 0}));
  // The interval is left at its default of 0, so a click right after the start step is not
  // dropped.
  Click(0);
  EXPECT_EQ(g->CurSelectID(), 1);
  EXPECT_EQ(Looks(), "10");
  EXPECT_EQ(targets[0]->anchoredPosition(), (pf::Vec2{0, 0}));  // back to the start value
  EXPECT_TRUE(pf::Tweens::IsTweening(targets[0]));
  // 15 frames are 1.5 s, enough for the 1 s tween to finish.
  world.Frames(15);
  EXPECT_EQ(targets[0]->anchoredPosition(), (pf::Vec2{100, 0}));
}

TEST_F(TabFamilyTest, RotationTurnsThroughTheWholeDifference) {
  auto* g = Group<QF_TabGroup, Anim>({1, 2});
  g->m_iDefaultID = 1;
  for (size_t i = 0; i < tabs.size(); ++i)
    AnimAt(i)->m_kTransformConfigList = {{targets[i], {}, Unlocked({0, 0, 0}, {0, 0, 450}, true, 1.f), {}}};
  Show();
  world.Frames(1);
  // The end value 450 is one full turn plus 90, so at rest the node looks turned by 90.
  EXPECT_LT(ZTurn(targets[0], 90), 0.01f);
  Click(1);
  world.Frames(5);  // half of 1 s
  EXPECT_LT(ZTurn(targets[1], 225), 0.5f) << "not the short way (45 degrees)";
  // The way back also covers the full 450 degrees. The node's own rotation cannot tell 450 from
  // 90, so the start angle has to come from the config; starting at 90 would give 45 at this
  // point.
  EXPECT_LT(ZTurn(targets[0], 225), 0.5f);  // 450 back towards 0
  // Six more frames bring the total to 1.1 s, just past the end of the tween.
  world.Frames(6);
  EXPECT_LT(ZTurn(targets[1], 90), 0.01f);  // 450 = 90
  EXPECT_LT(ZTurn(targets[0], 0), 0.01f);
}

TEST_F(TabFamilyTest, SwitchingTabsAnimatesOnlyTheNewAndThePreviousTab) {
  auto* g = Group<QF_TabGroup, Anim>({1, 2, 3});
  g->m_iDefaultID = 1;
  for (size_t i = 0; i < tabs.size(); ++i)
    AnimAt(i)->m_kTransformConfigList = {{targets[i], {}, {}, Unlocked({1, 1, 1}, {2, 2, 2}, true, 0.5f)}};
  Show();
  world.Frames(1);
  // Tab 3 is neither the new nor the previous tab. If the group touched it, this scale would be
  // overwritten with 1 or 2.
  targets[2]->SetLocalScale({5, 5, 5});  // a value no config gives
  Click(1);
  EXPECT_TRUE(pf::Tweens::IsTweening(targets[0]));
  EXPECT_TRUE(pf::Tweens::IsTweening(targets[1]));
  EXPECT_FALSE(pf::Tweens::IsTweening(targets[2]));
  // 0.8 s, longer than the 0.5 s tween.
  world.Frames(8);
  EXPECT_EQ(targets[0]->localScale(), (pf::Vec3{1, 1, 1}));
  EXPECT_EQ(targets[1]->localScale(), (pf::Vec3{2, 2, 2}));
  EXPECT_EQ(targets[2]->localScale(), (pf::Vec3{5, 5, 5}));
}

TEST_F(TabFamilyTest, LockedConfigsAndConfigsWithoutTargetAreSkipped) {
  auto* g = Group<QF_TabGroup, Anim>({1});
  g->m_iDefaultID = 1;
  // Tweening is off, so a config applied by mistake would show at once as a position of (9, 9).
  Anim::Config locked = Unlocked({0, 0, 0}, {9, 9, 9}, false);
  locked.m_bUnlock = false;
  // The entry without a target comes first, so the scale of 3 below also proves that the loop
  // carries on after skipping it.
  AnimAt(0)->m_kTransformConfigList = {{nullptr, Unlocked({0, 0, 0}, {9, 9, 0}, false), {}, {}},
                                       {targets[0], locked, {}, Unlocked({1, 1, 1}, {3, 3, 3}, false)}};
  Show();
  world.Frames(1);
  EXPECT_EQ(targets[0]->anchoredPosition(), (pf::Vec2{0, 0}));
  EXPECT_EQ(targets[0]->localScale(), (pf::Vec3{3, 3, 3}));
}

TEST_F(TabFamilyTest, MultipleChoiceTogglesInTheOrderOfSelection) {
  auto* g = Group<QF_TabGroup_MultipleChoice, Anim>({1, 2, 3});
  // Without a tween, a scale of 2 would be visible right after the first click on this tab.
  AnimAt(2)->m_kTransformConfigList = {{targets[2], {}, {}, Unlocked({1, 1, 1}, {2, 2, 2}, false)}};
  Show();
  world.Frames(1);
  // The list goes {3}, {3, 1}, {1} over these three clicks. The fourth puts 3 back at the end,
  // giving {1, 3}: a tab that is selected again loses its earlier place.
  Click(2);
  Click(0);
  Click(2);
  EXPECT_EQ(g->CurSelectIDList(), (std::vector<int>{1}));
  EXPECT_EQ(Looks(), "100");
  Click(2);
  EXPECT_EQ(g->CurSelectIDList(), (std::vector<int>{1, 3}));
  EXPECT_EQ(Looks(), "101");
  EXPECT_TRUE(g->IsTabButtonSelect(3));
  EXPECT_EQ(targets[2]->localScale(), (pf::Vec3{1, 1, 1}));  // this group never moves transforms
}

TEST_F(TabFamilyTest, MultipleChoiceDefaultsAndClearing) {
  auto* g = Group<QF_TabGroup_MultipleChoice>({1, 2, 3});
  g->AddMultipleDefaultID(3);
  g->AddMultipleDefaultID(1);
  // A default that is already listed is not added twice, and the order of adding is kept.
  g->AddMultipleDefaultID(3);
  EXPECT_EQ(g->m_kDefaultIDList, (std::vector<int>{3, 1}));
  Show();
  world.Frames(1);
  EXPECT_EQ(g->CurSelectIDList(), (std::vector<int>{3, 1}));
  EXPECT_EQ(Looks(), "101");
  // With false the current selection and looks stay. With true, below, the selection is emptied as
  // well and the tabs return to their unselected look.
  g->ClearDefaultIDList(false);
  EXPECT_EQ(Looks(), "101");
  g->AddMultipleDefaultID(2);
  g->ClearDefaultIDList(true);
  EXPECT_TRUE(g->CurSelectIDList().empty());
  EXPECT_EQ(Looks(), "000");
}

TEST_F(TabFamilyTest, EmptyGroupRefusesSelection) {
  auto* single = Box("Single", root, {0, 0, 5, 5})->node()->AddComponent<QF_TabGroup>();
  auto* multi = Box("Multi", root, {0, 0, 5, 5})->node()->AddComponent<QF_TabGroup_MultipleChoice>();
  Show();
  world.Frames(1);
  EXPECT_FALSE(single->SetTableSelect(4));
  EXPECT_EQ(single->CurSelectID(), -1);
  // -1 stands for no selection. The refused call also leaves the time of the last selection at 0,
  // so it does not start an interval.
  EXPECT_DOUBLE_EQ(single->m_fLastSelectTime, 0);
  EXPECT_FALSE(multi->SetTableSelect(4));
  EXPECT_TRUE(multi->CurSelectIDList().empty());
}

TEST_F(TabFamilyTest, ResetWithoutDefault) {
  struct Case {
    bool manual;
    const char* looks;
    int cur;
  };
  // Without a default, Reset clears the selection to -1, unless bManualReset is set, in which case
  // the current tab stays selected.
  for (const Case& c : {Case{true, "010", 2}, Case{false, "000", -1}}) {
    SCOPED_TRACE(c.manual);
    auto* g = Group<QF_TabGroup>({1, 2, 3});
    g->m_bDefault = false;
    g->bManualReset = c.manual;
    Show();
    world.Frames(1);
    g->SetTableSelect(2);
    g->Reset();
    EXPECT_EQ(Looks(), c.looks);
    EXPECT_EQ(g->CurSelectID(), c.cur);
    // Destroying the root destroys the tabs, which leaves the stored pointers dangling. Without
    // the two clears, the next Group would append to them and Looks would read dead tabs first.
    pf::DestroyImmediate(root);
    tabs.clear();
    targets.clear();
    root = Box("Tabs", canvasNode, {0, 0, 800, 200})->node();
    root->SetActive(false);
  }
}

// --- buttons -----------------------------------------------------------------------------

TEST_F(TabFamilyTest, ButtonWithoutGroupCallsOnlyItsLuaCallback) {
  pf::Node* n = ImageBox("Lone", root, {0, 0, 100, 100})->node();
  n->AddComponent<pf::Button>();
  auto* tab = n->AddComponent<QF_TabButton>();
  tab->m_iID = 9;
  Show();
  EXPECT_EQ(tab->TabGroup(), nullptr);
  tab->RegisterLuaClick(Recorder("lone"), {});
  tab->Button()->onClick.Invoke();
  // An argument table arrives even though none were registered. Its printed address varies, so the
  // pattern stops after "table:".
  EXPECT_EQ(Run("return #calls == 1 and calls[1]:match('^lone,9,table:') and 'ok'"), "ok");
}

TEST_F(TabFamilyTest, CreationAppliesTheUnselectedVisibilityOnlyWithoutADefault) {
  struct Case {
    bool group;
    bool useDefault;
    bool applied;
  };
  // The root is active before the tabs exist, so switching a tab's node on below is what creates
  // it. No frame runs inside the loop, which means a group's start step has not acted yet when the
  // checks read the nodes.
  Show();
  // A tab applies its unselected visibility itself when it has no group or its group has no
  // default. With a default it leaves the nodes alone.
  for (const Case& c : {Case{false, false, true}, Case{true, false, true}, Case{true, true, false}}) {
    SCOPED_TRACE(std::to_string(c.group) + std::to_string(c.useDefault));
    pf::Node* n = Box("Tab", root, {0, 0, 100, 100})->node();
    n->SetActive(false);
    n->AddComponent<pf::Button>();
    auto* tab = n->AddComponent<QF_TabButton>();
    pf::Node* always = Box("Always", n, {0, 0, 1, 1})->node();
    pf::Node* onSel = Box("OnSel", n, {0, 0, 1, 1})->node();
    pf::Node* offSel = Box("OffSel", n, {0, 0, 1, 1})->node();
    pf::Node* pointer = Box("Pointer", n, {0, 0, 1, 1})->node();
    // The configured nodes begin in the opposite of their unselected state: Always and Img off,
    // OnSel and Label on. An unapplied config therefore cannot pass for an applied one.
    always->SetActive(false);
    offSel->SetActive(false);
    tab->m_kObjectConfigList = {{always, State::ALWAYS_ENABLE}, {onSel, State::SELECT_ENABLE}};
    auto* label = Box("Label", n, {0, 0, 1, 1})->node()->AddComponent<pf::RichText>();
    tab->m_kTextConfigList = {{label, State::SELECT_ENABLE, true, {0, 0, 1, 1}, {1, 0, 0, 1}}};
    // The first entry has no image and must be passed over. Img hangs below an inactive node,
    // which does not matter because activeSelf reads the node's own flag.
    tab->m_kImageConfigList = {{nullptr}, {Box("Img", offSel, {0, 0, 1, 1})->node()->AddComponent<pf::Image>()}};
    tab->m_kImageConfigList[1].m_eEnableState = State::SELECT_DISABLE;
    tab->m_kImageConfigList[1].m_kImage->node()->SetActive(false);
    tab->m_kPointerNode = pointer;
    if (c.group) {
      auto* g = n->AddComponent<QF_TabGroup>();  // on its own node: the lazy look-up finds it
      g->m_bDefault = c.useDefault;
    }
    n->SetActive(true);
    EXPECT_EQ(tab->TabGroup() != nullptr, c.group);
    // The pointer node is hidden at creation in all three cases, whatever the group decides.
    EXPECT_FALSE(pointer->activeSelf());
    EXPECT_EQ(always->activeSelf(), c.applied);
    EXPECT_EQ(onSel->activeSelf(), !c.applied);
    EXPECT_EQ(label->node()->activeSelf(), !c.applied);
    EXPECT_EQ(tab->m_kImageConfigList[1].m_kImage->node()->activeSelf(), c.applied);
    // The text config does ask for a colour change, yet creation deals with visibility alone and
    // the label stays white.
    EXPECT_EQ(label->color, pf::Color::white());  // colours untouched
    pf::DestroyImmediate(n);
  }
}

TEST_F(TabFamilyTest, TextConfigColoursAndHidesByState) {
  auto* g = Group<QF_TabGroup>({1, 2});
  g->m_iDefaultID = 1;
  const pf::Color normal{0.5f, 0.5f, 0.5f, 1}, select{1, 0.8f, 0, 1};
  auto* label = Box("Label", tabs[0]->node(), {0, 0, 5, 5})->node()->AddComponent<pf::RichText>();
  // SELECT_DISABLE hides the label while its tab is selected. The colour is set regardless of
  // that, so the hidden label already carries the select colour.
  tabs[0]->m_kTextConfigList = {{label, State::SELECT_DISABLE, true, normal, select}};
  Show();
  world.Frames(1);
  EXPECT_FALSE(label->node()->activeSelf());
  EXPECT_EQ(label->color, select);
  Click(1);
  EXPECT_TRUE(label->node()->activeSelf());
  EXPECT_EQ(label->color, normal);
}

TEST_F(TabFamilyTest, PointerNodeFollowsEnterAndExit) {
  pf::Node* n = ImageBox("Hover", root, {100, 100, 200, 80})->node();
  n->AddComponent<pf::Button>();
  auto* tab = n->AddComponent<QF_TabButton>();
  tab->m_kPointerNode = Box("Pointer", n, {0, 0, 1, 1})->node();
  Show();
  EXPECT_FALSE(tab->PointerNode()->activeSelf());
  pf::PointerEventData e;
  // The handlers are called directly, so the result does not depend on where the mouse is.
  tab->OnPointerEnter(e);
  EXPECT_TRUE(tab->PointerNode()->activeSelf());
  tab->OnPointerExit(e);
  EXPECT_FALSE(tab->PointerNode()->activeSelf());
}

TEST_F(TabFamilyTest, DestructionReleasesTheCallbackAndTheRuntimeClickListeners) {
  pf::Node* n = ImageBox("Tab", root, {0, 0, 100, 100})->node();
  auto* button = n->AddComponent<pf::Button>();
  button->onClick.AddPersistentListener([] {});
  auto* tab = n->AddComponent<QF_TabButton>();
  Show();
  // One listener is the persistent binding added above; the other is the tab's own, added when it
  // was created.
  EXPECT_EQ(button->onClick.listenerCount(), 2);
  tab->RegisterLuaClick(Recorder("gone"), {});
  // Only the tab component goes. The node and its button live on and can still be clicked.
  pf::DestroyImmediate(tab);
  EXPECT_EQ(button->onClick.listenerCount(), 1);  // the layout's binding stays
  button->onClick.Invoke();
  EXPECT_EQ(CallCount(), 0);
}

// --- sprites through the UI art cache ----------------------------------------------------

class TabSpriteTest : public TabFamilyTest {
 protected:
  void SetUp() override {
    TabFamilyTest::SetUp();
    loader = std::make_shared<pf::AssetLoader>();
    services = pf::Node::Create("Services");
    // Both components are added while the node is off and start up together when it is switched
    // on.
    services->SetActive(false);
    auto* base = services->AddComponent<pf::BaseComponent>();
    services->AddComponent<pf::UIComponent>();
    services->SetActive(true);
    base->SetAssetLoader(loader);
    // The console is kept quiet during the initialisation, as just two services are present, and
    // the previous level is put back afterwards.
    const pf::LogLevel level = pf::Log::ConsoleLevel();
    pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);
    GameEntry::InitBuiltinComponents();
    pf::Log::SetConsoleLevel(level);
    store.RegisterMemory("Art/sheet.ptex", pf::Texture2D::Create(64, 64)->EncodeRaw());
    // The two sprites differ in size, 8 x 8 and 24 x 12, so a test can tell from an image's size
    // which one it shows.
    nlohmann::json doc = {{"texture", "Art/sheet.ptex"},
                          {"sprites", {{{"name", "off"}, {"rect", {0, 0, 8, 8}}}, {{"name", "on"}, {"rect", {8, 0, 24, 12}}}}}};
    // The atlas is registered under its full path, while the tab configs name it just "Tabs"; the
    // art cache has to get from one to the other.
    const std::string path = "Assets/GameMain/UI/Atlas/Tabs.spriteatlas";
    loader->RegisterAsset(path, pf::SpriteAtlas::FromJson(doc, path, &store));
  }
  void TearDown() override {
    pf::DestroyImmediate(services);
    TabFamilyTest::TearDown();
  }

  std::shared_ptr<pf::AssetLoader> loader;
  // FromJson receives a pointer to this store, so it is a member and lives as long as the test
  // rather than just through SetUp.
  pf::ContentStore store;
  pf::Node* services = nullptr;
};

TEST_F(TabSpriteTest, ImageSpritesComeFromTheArtCacheAtTheirOwnSize) {
  auto* g = Group<QF_TabGroup>({1, 2});
  g->m_iDefaultID = 2;
  pf::Image* icon = ImageBox("Icon", tabs[0]->node(), {0, 0, 50, 50});
  // A sprite is present from the start, so a null sprite later means it was removed, not that it
  // was never set.
  icon->SetSprite("placeholder", {50, 50});
  QF_TabButton::ImageConfig c;
  c.m_kImage = icon;
  c.m_bSpriteChange = true;
  c.m_kNormal_SpriteInfo = {"", "off"};  // no atlas name
  c.m_kSelect_SpriteInfo = {"Tabs", "on"};
  c.m_bColorChange = true;
  c.m_kSelect_Color = {0, 1, 0, 1};
  tabs[0]->m_kImageConfigList = {c};
  Show();
  world.Frames(1);
  // ID 2 is the default, so this tab gets its normal look: the placeholder is gone and the colour
  // is the default white.
  EXPECT_EQ(icon->sprite(), nullptr);
  EXPECT_EQ(icon->color, pf::Color::white());

  Click(0);  // the atlas is not loaded yet: no sprite, its load starts
  EXPECT_EQ(icon->sprite(), nullptr);
  // The colour does not wait for the sprite and changes with the click.
  EXPECT_EQ(icon->color, (pf::Color{0, 1, 0, 1}));
  world.Frames(3);
  ASSERT_NE(UI_Controller::Instance()->AtlasMap().count("Tabs"), 0u);
  // Selecting the current ID again applies its image config once more, and this time the sprite is
  // found.
  g->SetTableSelect(1);  // reselect once it is there
  ASSERT_NE(icon->sprite(), nullptr);
  EXPECT_EQ(icon->sprite()->name(), "on");
  // The image takes the sprite's size, 24 x 12, in place of its own 50 x 50.
  EXPECT_EQ(icon->rectTransform()->sizeDelta(), (pf::Vec2{24, 12}));
  Click(1);
  EXPECT_EQ(icon->sprite(), nullptr);
}

// --- prefab fields -----------------------------------------------------------------------

TEST_F(TabFamilyTest, PrefabFieldsLoadWithTheirDefaultsAndLimits) {
  pf::ContentStore store;
  // References are written as node names. The group lists A and B before they are described, so
  // the links can be made only once the whole tree exists.
  const char* prefab = R"({"name": "Root", "rect": {},
    "components": [{"type": "QF_TabGroup", "m_kTabButtonList": ["A", "B"], "m_fTimeInterval": 5,
                    "m_iDefaultID": 2, "bManualReset": true}],
    "children": [
      {"name": "A", "rect": {}, "components": [{"type": "Button"},
        {"type": "QF_TabButton", "m_iID": 1, "m_kTabGroup": "",
         "m_kObjectConfigList": [{"m_kNode": "A", "m_eEnableState": "SELECT_DISABLE"}],
         "m_kImageConfigList": [{"m_kImage": "B", "m_bSpriteChange": true,
                                 "m_kSelect_SpriteInfo": {"m_kAtlas": "Tabs", "m_kSprite": "on"}}]}]},
      {"name": "B", "rect": {}, "components": [{"type": "Image"},
        {"type": "QF_TabButton_Animation", "m_iID": 2,
         "m_kTransformConfigList": [{"m_kTargetNode": "B",
           "m_kRotateConfig": {"m_bUnlock": true, "m_kSelect": [0, 0, 450], "m_bUseTween": true,
                               "m_kTweenConfig": {"m_fDuration": 2, "m_eEase": "OutBack"}}}]}]},
      {"name": "C", "rect": {}, "components": [
        {"type": "QF_TabGroup_MultipleChoice", "m_kDefaultIDList": [3, 1], "m_fTimeInterval": -1}]},
      {"name": "D", "rect": {}, "components": [
        {"type": "QF_TabButton_Animation", "m_iID": 4, "m_kTransformConfigList": [
          {"m_kScaleConfig": {"m_bUnlock": true, "m_kTweenConfig": {"m_eEase": "Wobbly"}}}]}]}]})";
  store.RegisterMemory("Tabs.prefab", prefab);
  pf::LogCapture log;
  std::unique_ptr<pf::Node> tree = pf::PrefabLoader::Load("Tabs.prefab", store);
  ASSERT_NE(tree, nullptr);
  auto* g = tree->GetComponent<QF_TabGroup>();
  ASSERT_NE(g, nullptr);
  // The prefab asks for 5 and gets 3, the upper limit. Node C asks for -1 and gets 0, the lower
  // one.
  EXPECT_FLOAT_EQ(g->TimeInterval(), 3.f);
  EXPECT_EQ(g->DefaultID(), 2);
  EXPECT_TRUE(g->bManualReset);
  EXPECT_TRUE(g->UseDefault());
  ASSERT_EQ(g->m_kTabButtonList.size(), 2u);
  auto* a = tree->Find("A")->GetComponent<QF_TabButton>();
  auto* b = tree->Find("B")->GetComponent<QF_TabButton_Animation>();
  EXPECT_EQ(g->m_kTabButtonList[0].Get(), a);
  // An animated tab is also a QF_TabButton, so the same list can hold both kinds.
  EXPECT_EQ(g->m_kTabButtonList[1].Get(), b);
  EXPECT_EQ(a->m_kTabGroup.Get(), g);
  ASSERT_EQ(a->m_kObjectConfigList.size(), 1u);
  EXPECT_EQ(a->m_kObjectConfigList[0].m_eEnableState, State::SELECT_DISABLE);
  ASSERT_EQ(a->m_kImageConfigList.size(), 1u);
  EXPECT_EQ(a->m_kImageConfigList[0].m_kSelect_SpriteInfo.m_kSprite, "on");
  EXPECT_EQ(a->m_kImageConfigList[0].m_kNormal_Color, pf::Color::white());
  ASSERT_EQ(b->m_kTransformConfigList.size(), 1u);
  const auto& t = b->m_kTransformConfigList[0];
  EXPECT_TRUE(t.m_kRotateConfig.m_bUnlock);
  // The angle is kept as 450 and not reduced to 90; otherwise the extra full turn would be lost.
  EXPECT_EQ(t.m_kRotateConfig.m_kSelect, (pf::Vec3{0, 0, 450}));
  EXPECT_FLOAT_EQ(t.m_kRotateConfig.m_kTweenConfig.m_fDuration, 2.f);
  EXPECT_EQ(t.m_kRotateConfig.m_kTweenConfig.m_eEase, pf::Ease::OutBack);
  // A config missing from the prefab stays locked and keeps its default duration of 0.5.
  EXPECT_FALSE(t.m_kDisplacementConfig.m_bUnlock);
  EXPECT_FLOAT_EQ(t.m_kDisplacementConfig.m_kTweenConfig.m_fDuration, 0.5f);
  // An unknown ease is logged and leaves linear; the rest of its config loads.
  ASSERT_EQ(log.Lines().size(), 1u);
  // This is the sole line logged during the load, so limiting the two intervals happens silently.
  EXPECT_NE(log.Lines()[0].find("\"Wobbly\""), std::string::npos) << log.Lines()[0];
  const auto& d = tree->Find("D")->GetComponent<QF_TabButton_Animation>()->m_kTransformConfigList;
  ASSERT_EQ(d.size(), 1u);
  EXPECT_TRUE(d[0].m_kScaleConfig.m_bUnlock);
  EXPECT_EQ(d[0].m_kScaleConfig.m_kTweenConfig.m_eEase, pf::Ease::Linear);
  auto* m = tree->Find("C")->GetComponent<QF_TabGroup_MultipleChoice>();
  EXPECT_EQ(m->m_kDefaultIDList, (std::vector<int>{3, 1}));
  EXPECT_FLOAT_EQ(m->TimeInterval(), 0.f);
}

}  // namespace
}  // namespace hm

namespace hm {
namespace {

// --- Lua ---------------------------------------------------------------------------------

TEST_F(TabFamilyTest, LuaDrivesTabsAndGroupsByTheirExportedNames) {
  pf::LuaCoreExport::Register(lua);
  TabWidgetTypes::RegisterLua(lua);
  auto* g = Group<QF_TabGroup>({1, 2, 3});
  auto* multi = Box("Multi", root, {0, 0, 5, 5})->node()->AddComponent<QF_TabGroup_MultipleChoice>();
  // tabs[0] is listed in both groups, but its m_kTabGroup still points to the single-choice one.
  multi->m_kTabButtonList = {tabs[0]};
  Show();
  world.Frames(1);
  // Publishes an object to the Lua scripts below as a global of the given name.
  auto global = [&](const char* name, pf::Object* o) {
    pf::LuaStack<pf::Object*>::Push(lua.L(), o);
    lua_setglobal(lua.L(), name);
  };
  global("group", g);
  global("multi", multi);
  global("tab", tabs[1]);
  EXPECT_EQ(Run("return tab.ID .. ',' .. tostring(tab.TabGroup == group) .. ',' .. tostring(tab.Button ~= nil) .. "
                "',' .. tostring(tab.PointerNode)"),
            "2,true,true,nil");
  // From Lua the click arguments simply follow the function, and they reach the callback gathered
  // in one table.
  Run("tab:RegisterLuaClick(function(id, args) calls[#calls + 1] = id .. ':' .. args[1] end, 'x')");
  Click(1);
  EXPECT_EQ(Calls(), "2:x");
  EXPECT_EQ(Run("return group.CurSelectID .. ',' .. tostring(group:IsTabButtonSelect(2)) .. ',' .. "
                "tostring(group.UseDefault) .. ',' .. group.TimeInterval .. ',' .. tostring(group:LegalSelect())"),
            "2,true,true,0.0,true");
  // Reset selects the new default, ID 3. OnSelect(true) then changes the look of tab 2 alone
  // without telling the group, so two tabs look selected while CurSelectID stays 3.
  Run("tab:UnregisterLuaClick() group.DefaultID = 3 group:Reset() tab:OnSelect(true)");
  EXPECT_EQ(g->CurSelectID(), 3);
  EXPECT_EQ(Looks(), "011");
  // This form takes the selected ID first. The tab's own ID is 2, not 3, so its selected look goes
  // off.
  Run("tab:OnSelect(3, 2)");
  EXPECT_EQ(Looks(), "001");
  // Still the single call from the click above; nothing since has added one.
  EXPECT_EQ(CallCount(), 1);
  Run("multi:SetTableSelect(1) multi:AddMultipleDefaultID(1)");
  // The ID list can be read with # and indexes that start at 1.
  EXPECT_EQ(Run("local l = multi.CurSelectIDList return #l .. ':' .. l[1]"), "1:1");
  Run("multi:ClearDefaultIDList(true)");
  EXPECT_TRUE(multi->CurSelectIDList().empty());
  // The layout's lists are not exported, and reading them gives nil rather than an error.
  EXPECT_EQ(Run("return tostring(tab.m_kObjectConfigList) .. tostring(group.m_kTabButtonList)"), "nilnil");
  // Two enum values joined as text: SELECT_DISABLE is 2 and TT_SCALE is 3.
  EXPECT_EQ(Run("return CS.QF_TabButton.EnableState.SELECT_DISABLE .. CS.QF_TabButton_Animation.TransformType.TT_SCALE"),
            "23");
}

}  // namespace
}  // namespace hm
