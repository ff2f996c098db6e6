/*
 * Checks how the usable part of the screen is worked out and turned into a panel's anchors.
 * GetSafeArea starts from the screen's reported rectangle, or from a simulated device inside the
 * scene editor, and settles which side insets count; ApplySafeArea then adjusts the result for the
 * panel and writes the anchors as fractions of the screen. A panel fits itself on waking and
 * refits in a step once the area has changed. The simulation settings are static and shared by all
 * panels, so the fixture restores them after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/canvas/RectTransform.h"
#include "platform/engine/DeviceInfo.h"
#include "ui/adapt/SimDeviceInfo.h"
#include "ui/adapt/UISafeArea.h"
#include "ui/adapt/tests/AdaptFixture.h"

namespace hm::test {
namespace {

using pf::Rect;
using pf::ScreenOrientation;
using pf::Vec2;

// The tolerance absorbs float rounding where the expected value is a screen fraction times a pixel
// size, such as 0.04187192 * 2436, which is about 102.
void ExpectRect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 0.01f) << what;
  EXPECT_NEAR(got.y, want.y, 0.01f) << what;
  EXPECT_NEAR(got.width, want.width, 0.01f) << what;
  EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}

class UISafeAreaTest : public AdaptFixture {
 protected:
  // These statics would otherwise carry over into the next test and change the area it gets.
  void TearDown() override {
    UISafeArea::InSceneEditor = false;
    UISafeArea::Sim = SimDevice::None;
    UISafeArea::SimNotchSize = 0;
    UISafeArea::StatusBarHeight = 0;
    AdaptFixture::TearDown();
  }
  static void Phone(int w, int h, Rect safe, ScreenOrientation o) {
    pf::Screen::SetResolution(w, h);
    pf::Screen::SetSafeArea(safe);
    pf::Screen::SetOrientation(o);
  }
  // A full-screen panel under a canvas-sized parent; the area fits when `configure` is done.
  UISafeArea* Panel(void (*configure)(UISafeArea&) = nullptr) {
    pf::Node* canvas = pf::Node::Create("Canvas");
    canvas->AddComponent<pf::RectTransform>()->SetSizeDelta(
        {static_cast<float>(pf::Screen::width()), static_cast<float>(pf::Screen::height())});
    pf::Node* n = pf::Node::Create("SafePanel", canvas);
    n->SetActive(false);
    auto* rect = n->AddComponent<pf::RectTransform>();
    // Anchors at opposite corners with no size delta make the panel cover its parent, so any later
    // anchor change comes from the safe area.
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    auto* safe = n->AddComponent<UISafeArea>();
    if (configure) configure(*safe);
    n->SetActive(true);
    return safe;
  }
  static pf::RectTransform* RectOf(UISafeArea* s) { return s->Panel.Get(); }
};

TEST_F(UISafeAreaTest, EqualSideInsetsKeepOneInsetOnTheSideOfTheOrientation) {
  struct Case {
    const char* name;
    ScreenOrientation orientation;
    Rect safe;
    int statusBar;
    Rect want;
  };
  // On a 2436 wide screen, x 132 and width 2172 leave 132 on the right too. Landscape-left keeps
  // the left inset and runs to the right edge, 2436 - 132 = 2304; landscape-right starts at 0 with
  // the same width. A width of 2200 leaves 104 on the right, which is unequal: both insets stay,
  // unless a nonzero status bar height is exceeded. A height of 0 turns that rule off.
  const Case cases[] = {
      {"landscape-left, equal insets", ScreenOrientation::LandscapeLeft, {132, 0, 2172, 1080}, 0, {132, 0, 2304, 1080}},
      {"landscape-right, equal insets", ScreenOrientation::LandscapeRight, {132, 0, 2172, 1080}, 0, {0, 0, 2304, 1080}},
      {"one inset only", ScreenOrientation::LandscapeLeft, {132, 0, 2304, 1080}, 0, {132, 0, 2304, 1080}},
      {"unequal insets", ScreenOrientation::LandscapeLeft, {132, 0, 2200, 1080}, 0, {132, 0, 2200, 1080}},
      {"unequal, inset beyond the status bar", ScreenOrientation::LandscapeLeft, {132, 0, 2200, 1080}, 100,
       {132, 0, 2304, 1080}},
      {"unequal, inset within the status bar", ScreenOrientation::LandscapeLeft, {132, 0, 2200, 1080}, 200,
       {132, 0, 2200, 1080}},
      {"no left inset", ScreenOrientation::LandscapeRight, {0, 0, 2304, 1080}, 0, {0, 0, 2304, 1080}},
      {"whole screen", ScreenOrientation::LandscapeLeft, {0, 0, 2436, 1080}, 0, {0, 0, 2436, 1080}},
  };
  for (const Case& c : cases) {
    Phone(2436, 1080, c.safe, c.orientation);
    UISafeArea::StatusBarHeight = c.statusBar;
    ExpectRect(UISafeArea::GetSafeArea(), c.want, c.name);
  }
}

TEST_F(UISafeAreaTest, WithoutConformXOnlyTheVerticalInsetsReachThePanel) {
  Phone(1125, 2436, {0, 102, 1125, 2202}, ScreenOrientation::Portrait);
  UISafeArea* safe = Panel();
  // The anchors are the area's edges over the screen height: 102 at the bottom and 102 + 2202 =
  // 2304 at the top.
  EXPECT_EQ(RectOf(safe)->anchorMin(), Vec2(0, 102.0f / 2436));
  EXPECT_EQ(RectOf(safe)->anchorMax(), Vec2(1, 2304.0f / 2436));

  Phone(2436, 1080, {132, 20, 2172, 1040}, ScreenOrientation::LandscapeLeft);
  world.Step();
  EXPECT_EQ(RectOf(safe)->anchorMin(), Vec2(0, 20.0f / 1080));
  EXPECT_EQ(RectOf(safe)->anchorMax(), Vec2(1, 1060.0f / 1080));
  // The logged area is the one after the horizontal insets were dropped, so it shows the full
  // width of 2436.
  EXPECT_EQ(Count("New safe area applied to SafePanel: x=0, y=20, w=2436, h=1040 on full extents w=2436, h=1080"), 1);
}

TEST_F(UISafeAreaTest, MirrorTakesTheReceivedInsetFromBothSides) {
  struct Case {
    const char* name;
    Rect received;
    bool mirrorY;
    Rect want;
  };
  // The width loses the total inset once more: 2436 - 2304 = 132, and 2304 - 132 = 2172. The start
  // moves only when it was 0. In the third row the total is 2436 - 2300 = 136, so the width
  // becomes 2164 while x stays at 100. The vertical axis works alike, with 1080 - 1000 = 80.
  const Case cases[] = {
      {"inset on the right only", {0, 0, 2304, 1080}, false, {132, 0, 2172, 1080}},
      {"inset on the left only", {132, 0, 2304, 1080}, false, {132, 0, 2172, 1080}},
      {"off the left edge: stays put", {100, 0, 2300, 1080}, false, {100, 0, 2164, 1080}},
      {"and vertically", {0, 0, 2304, 1000}, true, {132, 80, 2172, 920}},
  };
  // The panel wakes on a full safe area; each case then passes its own rectangle straight to
  // ApplySafeArea, with no step between.
  Phone(2436, 1080, {0, 0, 2436, 1080}, ScreenOrientation::LandscapeLeft);
  UISafeArea* safe = Panel([](UISafeArea& s) {
    s.ConformX = true;
    s.MirrorX = true;
  });
  for (const Case& c : cases) {
    safe->MirrorY = c.mirrorY;
    ExpectRect(safe->ApplySafeArea(c.received), c.want, c.name);
    EXPECT_EQ(safe->LastSafeArea, c.received) << c.name << ": the received area is the one kept";
    EXPECT_EQ(RectOf(safe)->anchorMin(), Vec2(c.want.x / 2436, c.want.y / 1080)) << c.name;
    EXPECT_EQ(RectOf(safe)->anchorMax(), Vec2(c.want.xMax() / 2436, c.want.yMax() / 1080)) << c.name;
  }
}

TEST_F(UISafeAreaTest, FitsOnceAndThenOnlyOnAChange) {
  Phone(2436, 1080, {132, 0, 2172, 1080}, ScreenOrientation::LandscapeLeft);
  UISafeArea* safe = Panel([](UISafeArea& s) { s.ConformX = true; });
  const std::string line =
      "New safe area applied to SafePanel: x=132, y=0, w=2304, h=1080 on full extents w=2436, h=1080";
  EXPECT_EQ(Count(line), 1);
  // Someone else moves the anchors; an unchanged area leaves them be.
  RectOf(safe)->SetAnchors({0.25f, 0.25f}, {0.75f, 0.75f});
  world.Frames(3);
  EXPECT_EQ(RectOf(safe)->anchorMin(), Vec2(0.25f, 0.25f));
  EXPECT_EQ(Count("New safe area applied"), 1);

  // The reported rectangle stays the same and only the orientation changes. The refit happens
  // because the inset now counts on the other side, so the area to compare is the resolved one.
  pf::Screen::SetOrientation(ScreenOrientation::LandscapeRight);
  world.Step();
  EXPECT_EQ(RectOf(safe)->anchorMin(), Vec2(0, 0));
  EXPECT_EQ(RectOf(safe)->anchorMax(), Vec2(2304.0f / 2436, 1));
  EXPECT_EQ(Count("New safe area applied to SafePanel: x=0, y=0, w=2304, h=1080"), 1);
}

TEST_F(UISafeAreaTest, SimulatedPhonesApplyOnlyInsideTheSceneEditor) {
  struct Case {
    const char* name;
    SimDevice device;
    int w, h;
    int notch;
    Rect want;
  };
  // Devices are stored as fractions of the screen, so they scale: on the square screen 1000 * 132
  // / 2436 gives 54.187. A square counts as landscape here, whereas AdaptManager treats it as
  // portrait. A notch of 100 is taken from the left alone in landscape, 2436 - 100 = 2336, but
  // from both ends in portrait, 2436 - 200 = 2236.
  const Case cases[] = {
      {"iPhoneX portrait", SimDevice::iPhoneX, 1125, 2436, 0, {0, 0.04187192f * 2436, 1125, 0.9039409f * 2436}},
      {"iPhoneX landscape", SimDevice::iPhoneX, 2436, 1125, 0, {132, 63, 2304, 1062}},
      {"Pixel 3 XL notch right, landscape", SimDevice::Pixel3XL_LSR, 2960, 1440, 0, {0.05777027f * 2960, 0, 2960, 1440}},
      {"Pixel 3 XL portrait", SimDevice::Pixel3XL_LSL, 1440, 2960, 0, {0, 0, 1440, 0.94222975f * 2960}},
      {"notch 100, landscape", SimDevice::CurrentScreen_NotchSize, 2436, 1125, 100, {100, 0, 2336, 1125}},
      {"notch 100, portrait", SimDevice::CurrentScreen_NotchSize, 1125, 2436, 100, {0, 100, 1125, 2236}},
      {"square counts as landscape", SimDevice::iPhoneX, 1000, 1000, 0, {54.187194f, 56, 945.812834f, 944}},
  };
  for (const Case& c : cases) {
    Phone(c.w, c.h, {0, 0, static_cast<float>(c.w), static_cast<float>(c.h)}, ScreenOrientation::LandscapeLeft);
    UISafeArea::Sim = c.device;
    UISafeArea::SimNotchSize = c.notch;
    // The same device is queried twice with only this flag changed, which shows that outside the
    // editor the reported full screen wins.
    UISafeArea::InSceneEditor = false;
    ExpectRect(UISafeArea::GetSafeArea(), {0, 0, static_cast<float>(c.w), static_cast<float>(c.h)},
               std::string(c.name) + " outside the editor");
    UISafeArea::InSceneEditor = true;
    ExpectRect(UISafeArea::GetSafeArea(), c.want, c.name);
  }
}

TEST_F(UISafeAreaTest, ANodeWithoutALayoutRectangleIsLoggedAndDestroyed) {
  pf::Node* n = pf::Node::Create("Plain");
  // The reference turns false once the node is gone, so it can still be tested after the step,
  // when the raw pointer must not be used.
  pf::Ref<pf::Node> ref(n);
  n->AddComponent<UISafeArea>();
  EXPECT_EQ(Count("Cannot apply safe area - no RectTransform found on Plain"), 1);
  EXPECT_TRUE(ref) << "destroyed at the end of the frame";
  world.Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(Count("New safe area applied"), 0);
}

TEST_F(UISafeAreaTest, TheDeviceModelIsReadOnce) {
  pf::DeviceInfo::Overrides o;
  o.deviceModel = "Phone A";
  pf::DeviceInfo::SetOverrides(o);
  // Only two reads are compared, not the text itself, so the test also holds if the model was
  // already read earlier in the process.
  const std::string first = UISafeArea::DeviceModel();
  o.deviceModel = "Phone B";
  pf::DeviceInfo::SetOverrides(o);
  EXPECT_EQ(UISafeArea::DeviceModel(), first);
  pf::DeviceInfo::ClearOverrides();
}

}  // namespace
}  // namespace hm::test
