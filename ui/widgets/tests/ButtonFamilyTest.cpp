// The button and press-trigger widgets driven by scripted touches on a canvas.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/canvas/Button.h"
#include "platform/canvas/EventTrigger.h"
#include "platform/canvas/Text.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Texture2D.h"
#include "platform/testkit/LogCapture.h"
#include "ui/widgets/LongPress.h"
#include "ui/widgets/QF_ButtonUtil.h"
#include "ui/widgets/QF_EmptyRaycast.h"
#include "ui/widgets/QF_ImageAlphaThreshold.h"
#include "ui/widgets/QF_LuaButton.h"
#include "ui/widgets/QF_LuaEventTrigger.h"
#include "ui/widgets/QF_UIEventTriggerExtension.h"
#include "ui/widgets/TutorialTarget.h"
#include "ui/widgets/UISoundHelper.h"
#include "ui/widgets/tests/ButtonFamilyFixture.h"

namespace hm {
namespace {

// Each test builds one or two widgets, scripts a touch with Hold, MoveTouch, Release or Tap, and
// runs frames so that the canvas delivers the events. Fields that a widget reads at activation are
// set while its node is inactive. Callbacks leave their traces in the Lua table `calls`, through
// Recorder, or in local C++ variables, and sounds are read from the plays list of the sound
// service. Frames without a given length last 0.1 s, so frame counts translate directly into hold
// times. Loops over cases destroy their node at the end, so that it can't take the touches of the
// next case.
constexpr pf::Vec2 kInside{150, 140};
constexpr pf::Vec2 kOutside{600, 600};

// Placed on overlapping nodes, it tells which of them received the tap.
struct ClickCounter : pf::Component, pf::IPointerClickHandler {
  int clicks = 0;
  void OnPointerClick(pf::PointerEventData&) override { ++clicks; }
};

class ButtonFamilyTest : public ButtonFamilyFixture {
 protected:
  // A button node at (100, 100) .. (300, 180), inactive until Show, so that fields set before
  // it count as the layout's.
  pf::Node* ButtonNode(const char* name = "Btn") {
    pf::Node* n = ImageBox(name, canvasNode, {100, 100, 200, 80})->node();
    n->SetActive(false);
    return n;
  }
  // The button is already active when it is returned, so fields set by the caller come after
  // activation. Tests that need a base scale or m_bClickScale in place before that start from
  // ButtonNode instead.
  QF_LuaButton* LuaButton() {
    pf::Node* n = ButtonNode();
    auto* b = n->AddComponent<QF_LuaButton>();
    n->SetActive(true);
    return b;
  }
  // This only scripts the touch. The widgets see it in the next frame, so a test has to run at
  // least one before it checks anything.
  void Hold(pf::Vec2 p) { pf::Input::BeginTouch(0, p); }
  void Release(pf::Vec2 p) { pf::Input::EndTouch(0, p); }
};

// --- QF_ButtonUtil ---------------------------------------------------------------------------

TEST_F(ButtonFamilyTest, ButtonUtilUnavailableShowsDisableColoursAndStillClicks) {
  pf::Node* n = ButtonNode();
  n->AddComponent<pf::Button>();
  pf::Image* raw = ImageBox("Raw", n, {0, 0, 10, 10});
  pf::Image* icon = ImageBox("Icon", n, {0, 0, 10, 10});
  auto* label = Box("Label", n, {0, 0, 10, 10})->node()->AddComponent<pf::Text>();
  auto* util = n->AddComponent<QF_ButtonUtil>();
  const pf::Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
  // A config lists the graphic and then its enable, press and disable colours. Only the disable
  // colour differs from white here, so a wrong pick shows at once.
  util->m_kRawImageList = {{raw, pf::Color::white(), pf::Color::white(), red}};
  util->m_kImageList = {{icon, pf::Color::white(), pf::Color::white(), green}, {}};  // a config without graphic
  util->m_kTextList = {{label, pf::Color::white(), pf::Color::white(), blue}};
  n->SetActive(true);
  std::vector<std::string> got;
  // Native clicks add up, unlike Lua clicks, where a new one replaces the last. Each gets its own
  // non-zero id and its own argument array.
  const int first = util->RegisterClick([&](const pf::LuaArray& a) { got.push_back("one:" + a.at(0).ToString()); },
                                        {pf::LuaValue("x")});
  const int second = util->RegisterClick([&](const pf::LuaArray& a) { got.push_back("two:" + std::to_string(a.size())); }, {});
  EXPECT_NE(first, 0);
  EXPECT_NE(first, second);

  util->SetAvailable(false);
  EXPECT_FALSE(util->Available());
  EXPECT_EQ(raw->color, red);
  EXPECT_EQ(icon->color, green);
  EXPECT_EQ(label->color, blue);
  // Being unavailable changes the colours but doesn't block the click.
  Tap(kInside);
  EXPECT_EQ(got, (std::vector<std::string>{"one:x", "two:0"}));
  EXPECT_EQ(raw->color, red) << "no press colours while unavailable";
}

TEST_F(ButtonFamilyTest, ButtonUtilStartsInItsDefaultStatusAndFollowsThePress) {
  pf::Node* n = ButtonNode();
  n->AddComponent<pf::Button>();
  pf::Image* icon = ImageBox("Icon", n, {0, 0, 10, 10});
  auto* util = n->AddComponent<QF_ButtonUtil>();
  const pf::Color enable{1, 1, 1, 1}, press{0.5f, 0.5f, 0.5f, 1}, disable{0.1f, 0.1f, 0.1f, 1};
  util->m_kImageList = {{icon, enable, press, disable}};
  util->m_eDefautStatus = QF_ButtonUtil::ButtonStatus::ST_DISABLE;
  // This colour is in none of the three states, so the check after activation proves that the
  // widget applied its default status.
  icon->color = pf::Color{0, 1, 0, 1};
  n->SetActive(true);
  EXPECT_FALSE(util->Available());
  EXPECT_EQ(icon->color, disable);

  util->SetAvailable(true);
  EXPECT_EQ(icon->color, enable);
  Hold(kInside);
  world.Frames(1);
  EXPECT_EQ(icon->color, press);
  Release(kInside);
  world.Frames(1);
  EXPECT_EQ(icon->color, enable);
}

TEST_F(ButtonFamilyTest, ButtonUtilWithoutAButtonRegistersNothing) {
  pf::Node* n = ButtonNode();
  auto* util = n->AddComponent<QF_ButtonUtil>();
  n->SetActive(true);
  EXPECT_EQ(util->Button(), nullptr);
  // Zero is the id for a click that could not be registered. The calls after it only have to pass
  // without a Button to work on.
  EXPECT_EQ(util->RegisterClick([](const pf::LuaArray&) {}, {}), 0);
  util->RegisterLuaClick(Recorder("lua"), {});
  util->UnregisterLuaClick();
  util->SetBtnEnable(false);  // nothing to switch
}

// --- QF_LuaButton ----------------------------------------------------------------------------

TEST_F(ButtonFamilyTest, RestrictedClicksWaitTheIntervalOfGameTime) {
  QF_LuaButton* b = LuaButton();
  b->m_bRestrictContinuousClick = true;
  b->m_fClickInterval = 0.5f;
  b->RegisterLuaClick(Recorder("click"), {});
  struct Step {
    int frames;
    int calls;
  };
  // Steps of 0.25 s are exact in binary, so the clock reads exactly 1.0 and the limit of 0.5 s can
  // be tested without rounding.
  world.Frames(4, 0.25f);
  ASSERT_DOUBLE_EQ(world.clock().time(), 1.0);
  // The presses come at 1.0, 1.25 and 1.5 s. The first runs, the second is refused, and the third
  // runs at exactly 0.5 s after the first. The refused press therefore doesn't restart the
  // interval, or the third would have waited only 0.25 s.
  for (const Step& s : {Step{0, 1}, Step{1, 1}, Step{1, 2}}) {
    world.Frames(s.frames, 0.25f);
    b->Press();
    EXPECT_EQ(CallCount(), s.calls) << "at game time " << world.clock().time();
  }
}

TEST_F(ButtonFamilyTest, LongPressRepeatsWhileHeldAndStopsAtRelease) {
  QF_LuaButton* b = LuaButton();
  b->RegisterLuaLongPress(Recorder("long"), 0.5f, true, 0.1f, {});
  const float dt = 1.0f / 60;
  Hold(kInside);
  std::vector<float> at;
  for (int frame = 1; frame <= 60; ++frame) {
    const int before = CallCount();
    world.Frames(1, dt);
    // A rise in the count marks the frame of a call, and its time is measured from the start of
    // the hold.
    if (CallCount() > before) at.push_back(frame * dt);
  }
  // In 1 s of holding, calls are due at about 0.5, 0.6, 0.7, 0.8 and 0.9 s, and perhaps one at the
  // very end. The tolerance of one and a half frames is 0.025 s, since a call can only happen on a
  // frame.
  ASSERT_GE(at.size(), 5u);
  EXPECT_NEAR(at[0], 0.5f, 1.5f * dt);
  for (size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], 0.1f, 1.5f * dt) << i;
  // The last call may come no earlier than 0.875 s, which shows that the repeat ran until the end
  // of the hold.
  EXPECT_GE(at.back(), 1.0f - 0.1f - 1.5f * dt);
  const int held = CallCount();
  Release(kInside);
  world.Frames(60, dt);
  EXPECT_EQ(CallCount(), held);
}

TEST_F(ButtonFamilyTest, LongPressWithoutRepeatCallsOnceAndTheClickStillRuns) {
  QF_LuaButton* b = LuaButton();
  b->RegisterLuaLongPress(Recorder("long"), 0.5f, false, 0, {});
  b->RegisterLuaClick(Recorder("click"), {});
  Hold(kInside);
  world.Frames(20);  // 2 s
  EXPECT_EQ(Calls(), "long");
  Release(kInside);
  world.Frames(2);
  // On this widget a long press doesn't use up the click, unlike on QF_LuaEventTrigger.
  EXPECT_EQ(Calls(), "long click");
}

TEST_F(ButtonFamilyTest, RegisterLuaClickDropsThePointerDownCallback) {
  QF_LuaButton* b = LuaButton();
  b->RegisterPointerDown(Recorder("down"), {});
  // Registering the click clears the pointer-down callback, so code that wants both has to
  // register the click first, as the second half of this test does in effect.
  b->RegisterLuaClick(Recorder("click"), {});
  Tap(kInside);
  EXPECT_EQ(Calls(), "click");
  ClearCalls();
  b->RegisterPointerDown(Recorder("down"), pf::LuaVarArgs{{pf::LuaValue(7)}});
  Tap(kInside);
  // Only the first 11 characters are compared, because the address of the table follows and
  // differs between runs.
  EXPECT_EQ(Run("return calls[1]:sub(1, 11)"), "down,table:");
  EXPECT_EQ(CallCount(), 2);
  EXPECT_EQ(Run("return calls[2]"), "click");
}

// The frames last 0.1 s but the scale moves by the fixed step of 0.02 s per frame; stepping by
// frame time would finish the way back in a single frame. The factor 0.9 applies to the node's own
// scale of 2, giving 1.8.
TEST_F(ButtonFamilyTest, PressScaleStepsByTheFixedStepOnTheBaseScale) {
  ASSERT_FLOAT_EQ(world.clock().fixedDeltaTime(), 0.02f);
  for (bool scaling : {true, false}) {
    pf::Node* n = ButtonNode(scaling ? "Scaling" : "Still");
    n->transform()->SetLocalScale({2, 2, 2});
    auto* b = n->AddComponent<QF_LuaButton>();
    // Set before activation, like the scale above, so that the widget starts with both.
    b->m_bClickScale = scaling;
    n->SetActive(true);
    auto scale = [n] { return n->transform()->localScale().x; };
    Hold(kInside);
    world.Frames(1);
    // The frame that delivers the press doesn't move the scale yet; the next one does.
    EXPECT_FLOAT_EQ(scale(), 2) << scaling;
    world.Frames(1);
    EXPECT_FLOAT_EQ(scale(), scaling ? 1.8f : 2) << scaling;
    Release(kInside);
    world.Frames(1);
    world.Frames(1);
    // The first frame takes in the release and the second makes one step of 0.02 s out of 0.03 s:
    // 2 * (0.9 + 0.1 * 2/3) is about 1.933. The frame after that reaches 2 again.
    EXPECT_NEAR(scale(), scaling ? 2 * (0.9f + 0.1f * (0.02f / 0.03f)) : 2, 1e-5) << scaling;
    world.Frames(1);
    EXPECT_FLOAT_EQ(scale(), 2) << scaling;
    pf::DestroyImmediate(n);
  }
}

TEST_F(ButtonFamilyTest, LeavingTheButtonEndsTheLongPressButKeepsTheScale) {
  pf::Node* n = ButtonNode();
  n->transform()->SetLocalScale({2, 2, 2});
  auto* b = n->AddComponent<QF_LuaButton>();
  n->SetActive(true);
  b->RegisterLuaLongPress(Recorder("long"), 0.5f, false, 0, {});
  Hold(kInside);
  // The finger stays inside for 0.3 s, short of the 0.5 s, and then outside for another 0.7 s. A
  // timer that kept running after the exit would have called by then.
  world.Frames(3);
  pf::Input::MoveTouch(0, kOutside);
  world.Frames(7);
  EXPECT_EQ(CallCount(), 0);
  // The scale waits for the release, not for the exit, so the button still looks pressed.
  EXPECT_FLOAT_EQ(n->transform()->localScale().x, 1.8f);
  Release(kOutside);
  world.Frames(3);
  EXPECT_EQ(CallCount(), 0);
  EXPECT_FLOAT_EQ(n->transform()->localScale().x, 2);
}

TEST_F(ButtonFamilyTest, ScaleAndLongPressRunWhileNotInteractable) {
  QF_LuaButton* b = LuaButton();
  b->interactable = false;
  b->RegisterLuaLongPress(Recorder("long"), 0.3f, false, 0, {});
  b->RegisterLuaClick(Recorder("click"), {});
  Hold(kInside);
  // A hold of 0.5 s passes the long-press time of 0.3 s and leaves the scale at 0.9 of the base
  // scale 1.
  world.Frames(5);
  EXPECT_FLOAT_EQ(b->node()->transform()->localScale().x, 0.9f);
  Release(kInside);
  world.Frames(2);
  EXPECT_EQ(Calls(), "long") << "no click while not interactable";
}

TEST_F(ButtonFamilyTest, ClickSoundFollowsTheLuaFunction) {
  struct Case {
    const char* what;
    bool clickSound;
    const char* path;
    size_t plays;
  } cases[] = {{"sound on", true, "Assets/Sound/click.ogg", 1}, {"sound off", false, "Assets/Sound/click.ogg", 0},
               {"no path", true, "", 0}};
  for (const Case& c : cases) {
    QF_LuaButton* b = LuaButton();
    b->m_bClickSound = c.clickSound;
    b->SetSoundAssetPath(c.path);
    // The sound service is shared by the cases, so the plays of the last one are cleared.
    sound->ClearPlays();
    ClearCalls();
    // The function records how many sounds had been played when it ran; "0" therefore proves that
    // it comes before the sound.
    b->RegisterLuaClick(pf::LuaFunction(lua.DoString("return function() calls[#calls + 1] = plays() end", "t").First()), {});
    Tap(kInside);
    EXPECT_EQ(Calls(), "0") << c.what << ": the function runs before the sound";
    ASSERT_EQ(sound->Plays().size(), c.plays) << c.what;
    if (c.plays) {
      EXPECT_EQ(sound->Plays()[0].SoundAssetName, c.path);
      EXPECT_EQ(sound->Plays()[0].SoundGroupName, "SFX");
    }
    pf::DestroyImmediate(b->node());
  }
}

// --- QF_LuaEventTrigger ----------------------------------------------------------------------

TEST_F(ButtonFamilyTest, EventTriggerMakesALongPressOrAClickOrNeither) {
  struct Case {
    const char* what;
    int heldFrames;
    bool dragOut;
    const char* duringHold;
    const char* afterRelease;
  } cases[] = {{"held past the interval", 8, false, "long", "long"},
               {"released early", 2, false, "", "click"},
               {"dragged out", 2, true, "", ""}};
  for (const Case& c : cases) {
    pf::Node* n = ImageBox("Trigger", canvasNode, {100, 100, 200, 80})->node();
    auto* t = n->AddComponent<QF_LuaEventTrigger>();
    std::string got;
    t->RegisterLongPress([&got] { got += "long"; }, 0.5f);
    t->RegisterClick([&got] { got += "click"; });
    Hold(kInside);
    world.Frames(c.heldFrames);
    if (c.dragOut) {
      pf::Input::MoveTouch(0, kOutside);
      // The exit needs a frame of its own, so that it is seen before the release.
      world.Frames(1);
    }
    EXPECT_EQ(got, c.duringHold) << c.what;
    Release(c.dragOut ? kOutside : kInside);
    world.Frames(2);
    EXPECT_EQ(got, c.afterRelease) << c.what;
    pf::DestroyImmediate(n);
  }
}

TEST_F(ButtonFamilyTest, EventTriggerUnregisterKeepsTheLayoutListeners) {
  pf::Node* n = ImageBox("Trigger", canvasNode, {100, 100, 200, 80})->node();
  auto* t = n->AddComponent<QF_LuaEventTrigger>();
  std::vector<std::string> got;
  // Persistent listeners stand for those that come with the layout. They run before the registered
  // ones, and unregistering leaves them in place.
  t->m_kOnPointerDownEvent.AddPersistentListener([&](const pf::PointerEventData&) { got.push_back("layout"); });
  t->RegisterOnPointerDown([&](const pf::PointerEventData& d) { got.push_back("a" + std::to_string(d.pointerId)); });
  t->RegisterOnPointerDown([&](const pf::PointerEventData&) { got.push_back("b"); });
  Tap(kInside);
  EXPECT_EQ(got, (std::vector<std::string>{"layout", "a0", "b"}));
  t->UnregisterOnPointerDown();
  got.clear();
  Tap(kInside);
  EXPECT_EQ(got, (std::vector<std::string>{"layout"}));
  t->RegisterOnPointerUp([&](const pf::PointerEventData&) { got.push_back("up"); });
  pf::DestroyImmediate(n);  // UnregisterAll at destruction
}

// --- QF_UIEventTriggerExtension ----------------------------------------------------------------

TEST_F(ButtonFamilyTest, ExtensionRepeatsWhileHeldAndEndsAfterTheRelease) {
  pf::Node* n = ImageBox("Hold", canvasNode, {100, 100, 200, 80})->node();
  auto* ext = n->AddComponent<QF_UIEventTriggerExtension>();
  // A sixteenth of a second is exact in binary, so 16 frames make exactly 1 s and the update
  // frames don't shift through rounding.
  const float dt = 0.0625f;
  int frame = 0;
  std::vector<std::string> got;
  for (const char* key : {"OnPointerDown", "OnPointerUp", "OnLongPressStart", "OnLongPressUpdate", "OnLongPressEnd"})
    ext->RegistCallback(key, [&got, &frame, key](pf::BaseEventData* d) {
      // Each entry carries the frame number at the time of the call. The "+data" suffix tells
      // pointer events, which pass their event data, from the long-press callbacks, which pass
      // null.
      got.push_back(std::string(key) + "@" + std::to_string(frame) + (d ? "+data" : ""));
    });
  Hold(kInside);
  for (frame = 1; frame <= 16; ++frame) world.Frames(1, dt);
  Release(kInside);
  world.Frames(1, dt);  // frame 17
  // Anything still called in these two frames would be stamped 18 and break the comparison, so the
  // hold must have ended with frame 17.
  frame = 18;
  world.Frames(2, dt);
  // Held 1 s: the updates at held 0.3125 (frame 5), 0.625 (10) and 0.9375 s (15).
  EXPECT_EQ(got, (std::vector<std::string>{"OnPointerDown@1+data", "OnLongPressStart@1", "OnLongPressUpdate@5",
                                           "OnLongPressUpdate@10", "OnLongPressUpdate@15", "OnPointerUp@17+data",
                                           "OnLongPressEnd@17"}));
}

TEST_F(ButtonFamilyTest, ExtensionKeepsTheLayoutEntriesAcrossDisableAndEnable) {
  pf::Node* n = ImageBox("Hold", canvasNode, {100, 100, 200, 80})->node();
  auto* trigger = n->AddComponent<pf::EventTrigger>();
  int layoutDowns = 0;
  trigger->AddEntry(pf::EventTriggerType::PointerDown)->callback.AddPersistentListener([&](pf::BaseEventData&) {
    ++layoutDowns;
  });
  auto* ext = n->AddComponent<QF_UIEventTriggerExtension>();
  ASSERT_EQ(ext->eventTrigger(), trigger);
  // The layout's own entry and the two that the extension added.
  EXPECT_EQ(trigger->triggers.size(), 3u);
  int downs = 0;
  ext->RegistCallback("OnPointerDown", [&](pf::BaseEventData*) { ++downs; });
  ext->SetEnabled(false);
  // Disabling takes out only the extension's two entries.
  EXPECT_EQ(trigger->triggers.size(), 1u);
  ext->SetEnabled(true);
  Tap(kInside);
  EXPECT_EQ(layoutDowns, 1);
  EXPECT_EQ(downs, 0) << "callbacks registered before enabling are lost";
  ext->RegistCallback("OnPointerDown", [&](pf::BaseEventData*) { ++downs; });
  Tap(kInside);
  EXPECT_EQ(layoutDowns, 2);
  EXPECT_EQ(downs, 1);
  ASSERT_EQ(trigger->triggers.size(), 3u);
  int ups = 0;
  for (const auto& e : trigger->triggers) ups += e->eventID == pf::EventTriggerType::PointerUp ? 1 : 0;
  // Three entries with a single PointerUp show that enabling again didn't stack a second set on
  // top of the first.
  EXPECT_EQ(ups, 1);
}

TEST_F(ButtonFamilyTest, ExtensionAddsTheEventTriggerItNeeds) {
  pf::Node* n = ImageBox("Hold", canvasNode, {100, 100, 200, 80})->node();
  auto* ext = n->AddComponent<QF_UIEventTriggerExtension>();
  ASSERT_NE(ext->eventTrigger(), nullptr);
  EXPECT_EQ(n->GetComponent<pf::EventTrigger>(), ext->eventTrigger());
}

// --- UISoundHelper, QF_EmptyRaycast, QF_ImageAlphaThreshold ----------------------------------------

TEST_F(ButtonFamilyTest, SoundHelperPlaysItsPathOnPointerDown) {
  for (const char* path : {"Assets/Sound/tap.ogg", ""}) {
    pf::Node* n = ImageBox("Sound", canvasNode, {100, 100, 200, 80})->node();
    n->AddComponent<UISoundHelper>()->m_kSoundAssetPath = path;
    sound->ClearPlays();
    // The check comes before the release, so the sound must belong to the press and not to a
    // finished click.
    Hold(kInside);
    world.Frames(1);
    ASSERT_EQ(sound->Plays().size(), *path ? 1u : 0u) << path;
    if (*path) {
      EXPECT_EQ(sound->Plays()[0].SoundAssetName, path);
      EXPECT_EQ(sound->Plays()[0].SoundGroupName, "SFX");
    }
    Release(kInside);
    world.Frames(1);
    pf::DestroyImmediate(n);
  }
}

TEST_F(ButtonFamilyTest, EmptyRaycastHasNoVerticesAndTakesTheTap) {
  // Both nodes cover the same box, and the later one lies in front.
  auto* behind = ImageBox("Behind", canvasNode, {100, 100, 200, 80})->node()->AddComponent<ClickCounter>();
  pf::Node* area = Box("Area", canvasNode, {100, 100, 200, 80})->node();
  auto* empty = area->AddComponent<QF_EmptyRaycast>();
  auto* front = area->AddComponent<ClickCounter>();
  // Building the meshes now, together with the rebuild count, shows that the empty mesh is the
  // result of a rebuild and not of one that hasn't happened yet.
  pf::Canvas::ForceUpdateCanvases();
  EXPECT_GT(empty->meshRebuildCount(), 0);
  EXPECT_EQ(empty->mesh().currentVertCount(), 0);
  EXPECT_GT(behind->node()->GetComponent<pf::Image>()->mesh().currentVertCount(), 0);
  Tap(kInside);
  EXPECT_EQ(front->clicks, 1);
  EXPECT_EQ(behind->clicks, 0);
}

TEST_F(ButtonFamilyTest, AlphaThresholdLetsCornerTouchesThrough) {
  auto texture = pf::Texture2D::Create(4, 4, pf::TextureFormat::RGBA32, "Cornerless");
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      // The 4 by 4 texture fills a box of 200 by 200, so each texel covers 50 by 50. The touch at
      // (110, 110) falls on a clear corner and the one at (200, 200) on an opaque texel in the
      // middle.
      const bool corner = (x == 0 || x == 3) && (y == 0 || y == 3);
      texture->SetPixel32(x, y, pf::Color32(255, 255, 255, corner ? 0 : 255));
    }
  auto* behind = ImageBox("Behind", canvasNode, {100, 100, 200, 200})->node()->AddComponent<ClickCounter>();
  pf::Image* image = ImageBox("Front", canvasNode, {100, 100, 200, 200});
  image->SetSprite(pf::Sprite::Create(texture, {0, 0, 4, 4}));
  pf::Node* n = image->node();
  n->SetActive(false);
  auto* front = n->AddComponent<ClickCounter>();
  auto* threshold = n->AddComponent<QF_ImageAlphaThreshold>();
  n->SetActive(true);
  // The image field was left unset; on activation the widget took the Image of its own node and
  // passed its threshold on to it.
  EXPECT_EQ(threshold->m_kImage.Get(), image);
  EXPECT_FLOAT_EQ(image->alphaHitTestMinimumThreshold, 0.1f);
  Tap({110, 110});
  EXPECT_EQ(behind->clicks, 1);
  EXPECT_EQ(front->clicks, 0);
  Tap({200, 200});
  EXPECT_EQ(behind->clicks, 1);
  EXPECT_EQ(front->clicks, 1);
}

// --- TutorialTarget ----------------------------------------------------------------------------

TEST_F(ButtonFamilyTest, TutorialTargetFindsActiveTargetsByExactKey) {
  auto target = [&](const char* name, const char* key, bool active) {
    pf::Node* n = Box(name, canvasNode, {0, 0, 10, 10})->node();
    auto* t = n->AddComponent<TutorialTarget>();
    t->SetKeyName(key);
    n->SetActive(active);
    return t;
  };
  // The inactive target has the same key and is created first, so Find has to pass it over to
  // return the other one.
  target("Hidden", "build_btn", false);
  TutorialTarget* shown = target("Shown", "build_btn", true);
  EXPECT_EQ(TutorialTarget::Find("build_btn"), shown);
  EXPECT_EQ(TutorialTarget::Find("Build_btn"), nullptr);
  EXPECT_EQ(TutorialTarget::Find("none"), nullptr);
  EXPECT_EQ(shown->RectTran(), shown->node()->GetComponent<pf::RectTransform>());
}

TEST_F(ButtonFamilyTest, TutorialTargetTypeChunkOnlyForTypeNames) {
  // LuaTypeOf is run as Lua source, so only identifiers joined by single dots may go into it. The
  // text "X);os.exit(" would close the typeof call and add a statement of its own. Rejected names
  // give an empty chunk and a warning, an empty name an empty chunk without one.
  struct Case {
    const char* type;
    const char* chunk;
    bool warns;
  } cases[] = {{"UI.Button", "return typeof(CS.UI.Button)", false},
               {"pf.RectTransform", "return typeof(CS.pf.RectTransform)", false},
               {"", "", false},
               {"X);os.exit(", "", true},
               {"UI..Button", "", true},
               {"UI.Button ", "", true},
               {"1UI", "", true}};
  for (const Case& c : cases) {
    auto* t = Box("Target", canvasNode, {0, 0, 10, 10})->node()->AddComponent<TutorialTarget>();
    t->m_kTargetType = c.type;
    // A capture for each case keeps a warning from an earlier name out of this check.
    pf::LogCapture log;
    EXPECT_EQ(t->LuaTypeOf(), c.chunk) << c.type;
    EXPECT_EQ(t->LuaTypeOf(), c.chunk) << c.type;  // cached
    EXPECT_EQ(log.Contains("[TutorialTarget] TargetType is not a type name"), c.warns) << c.type;
  }
}

// --- LongPress ---------------------------------------------------------------------------------

TEST_F(ButtonFamilyTest, LongPressDragsTheSlotAndNamesTriggersUnderTheRelease) {
  pf::RectTransform* root = Box("Root", canvasNode, {0, 0, 1000, 800});
  pf::Node* other = ImageBox("Other", root->node(), {500, 100, 200, 200})->node();
  other->SetLayer(5);
  other->AddComponent<QF_LuaEventTrigger>();
  pf::Node* slot = ImageBox("Slot", root->node(), {100, 100, 100, 100})->node();  // drawn over Other
  slot->SetLayer(5);
  slot->AddComponent<QF_LuaEventTrigger>();
  auto* press = slot->AddComponent<LongPress>();
  press->m_kRoot = root;
  const pf::Vec3 start = slot->transform()->position();

  pf::LogCapture log;
  // The drag starts in the middle of the slot's starting box. The press gets a frame of its own
  // before the finger moves.
  auto drag = [&](pf::Vec2 to) {
    Hold({150, 150});
    world.Frames(1);
    pf::Input::MoveTouch(0, to);
    world.Frames(2);
  };
  drag({300, 400});
  EXPECT_TRUE(log.Contains("On drag,slot:Slot"));
  EXPECT_EQ(slot->transform()->position(), start) << "no long press: the slot stays";
  Release({300, 400});
  world.Frames(1);

  // Called directly in place of a real hold. It lets the next drag move the slot, while the drag
  // before it was logged but left the slot where it was.
  press->OnLongPress(2);
  EXPECT_TRUE(log.Contains("On long press,slot index:2"));
  drag({600, 200});
  EXPECT_NEAR(slot->transform()->position().x, 600, 1e-3);
  EXPECT_NEAR(slot->transform()->position().y, 200, 1e-3);
  Release({600, 200});
  world.Frames(1);
  // The release clears both flags, so each further drag needs a new long press, as below.
  EXPECT_FALSE(press->m_bOnLongPress);
  EXPECT_FALSE(press->m_bOnDrag);
  // The slot itself lies over Other at the release point, yet Other is the one named.
  EXPECT_EQ(log.Count("Current UI Object name:Other"), 1u);

  press->OnLongPress(2);
  drag({900, 700});  // over nothing but the slot itself
  Release({900, 700});
  world.Frames(1);
  int named = 0;
  for (const std::string& line : log.Lines()) named += line.starts_with("Current UI Object name:") ? 1 : 0;
  // The log still holds the line from the drop on Other, so a total of one means that the last
  // drop named nothing, not even the slot, which has the same layer and trigger type.
  EXPECT_EQ(named, 1);
}

}  // namespace
}  // namespace hm
