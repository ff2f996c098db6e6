/*
 * Works out the usable screen rectangle in pixels and turns it into anchor fractions on a panel.
 * Awake finds the panel; from then on Awake and Update go through Refresh, which asks GetSafeArea
 * and calls ApplySafeArea only when the answer has changed. LastSafeArea carries the comparison
 * from frame to frame, while the simulation settings are static and so shared by all instances.
 */
#include "ui/adapt/UISafeArea.h"

#include <charconv>
#include <cmath>

#include "platform/assets/ComponentFields.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/engine/DeviceInfo.h"
#include "platform/engine/Screen.h"
#include "ui/adapt/SimDeviceInfo.h"

namespace hm {
namespace {

// Shortest text that reads back as the same float ("132", "1062.5").
std::string Num(float v) {
  // The shortest form of a float fits well within 32 characters, so the result's error code is not
  // checked.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace

int UISafeArea::SimNotchSize = 0;
SimDevice UISafeArea::Sim = SimDevice::None;
int UISafeArea::StatusBarHeight = 0;
bool UISafeArea::InSceneEditor = false;
std::string UISafeArea::_deviceModel;

void UISafeArea::RegisterType() {
  pf::ComponentFields::Register<UISafeArea>("UISafeArea")
      .Field("ConformX", &UISafeArea::ConformX)
      .Field("ConformY", &UISafeArea::ConformY)
      .Field("MirrorX", &UISafeArea::MirrorX)
      .Field("MirrorY", &UISafeArea::MirrorY);
}

const std::string& UISafeArea::DeviceModel() {
  if (_deviceModel.empty()) _deviceModel = pf::DeviceInfo::DeviceModel();
  return _deviceModel;
}

pf::Rect UISafeArea::GetSafeArea() {
  const float w = static_cast<float>(pf::Screen::width());
  const float h = static_cast<float>(pf::Screen::height());
  if (InSceneEditor && Sim != SimDevice::None) {
    // A square screen takes the landscape row here, while AdaptManager counts it as portrait.
    const bool portrait = w < h;
    pf::Rect n;
    if (Sim == SimDevice::CurrentScreen_NotchSize) {
      const float notch = static_cast<float>(SimNotchSize);
      // The notch is taken from both ends of the long side: 100 pixels on a landscape screen 2000
      // wide give x 0.05 and width 0.9.
      n = portrait ? pf::Rect(0, notch / h, 1, (h - 2 * notch) / h) : pf::Rect(notch / w, 0, (w - 2 * notch) / w, 1);
    } else if (const SimDeviceInfo::Rows* rows = SimDeviceInfo::Of(Sim)) {
      n = (*rows)[portrait ? 0 : 1];
    } else {
      return pf::Screen::safeArea();
    }
    // The width term adds x as well: the rectangle reaches the right edge.
    return {n.x * w, n.y * h, (n.width + n.x) * w, n.height * h};
  }
  const pf::Rect s = pf::Screen::safeArea();
  if ((s.width < w - 1 || s.height < h - 1) && s.x > 0) {
    // On a screen 2436 wide, an area with x 132 and width 2172 leaves 264 in total, twice the left
    // inset, so the insets count as equal. The result is 2304 wide, starting at 132, or at 0 in
    // landscape-right. The tolerance absorbs differences of under two pixels.
    const bool equalInsets = std::fabs((w - s.width) - 2 * s.x) < 2;
    const bool statusBar = StatusBarHeight > 0 && s.x > static_cast<float>(StatusBarHeight) - 2;
    if (equalInsets || statusBar) {
      const float x0 = pf::Screen::orientation() == pf::ScreenOrientation::LandscapeRight ? 0 : s.x;
      return {x0, s.y, w - s.x, s.height};
    }
  }
  return s;
}

void UISafeArea::Awake() {
  Panel = pf::Ref<pf::RectTransform>(dynamic_cast<pf::RectTransform*>(transform()));
  if (!Panel) {
    pf::Log::Error(pf::Cat("Cannot apply safe area - no RectTransform found on ", node()->name()));
    pf::Destroy(node());
    return;
  }
  Refresh();
}

void UISafeArea::Update() { Refresh(); }

void UISafeArea::Refresh() {
  // Also covers a panel destroyed after Awake: its reference reads null and the update is skipped.
  if (!Panel) return;
  const pf::Rect r = GetSafeArea();
  if (r != LastSafeArea) ApplySafeArea(r);
}

pf::Rect UISafeArea::ApplySafeArea(pf::Rect r) {
  // Stored before mirroring and conforming, because Refresh compares it with the unadjusted result
  // of GetSafeArea; the adjusted rectangle could differ every frame and cause endless refits.
  // Changing a Conform or Mirror flag therefore shows only at the next fit.
  LastSafeArea = r;
  const float w = static_cast<float>(pf::Screen::width());
  const float h = static_cast<float>(pf::Screen::height());
  const pf::Rect received = r;
  // With w 2436, a received x of 132 and width 2304 become width 2172, leaving 132 on each side.
  // If the received x is 0, the inset was on the right, so x also moves to 132.
  if (MirrorX) {
    r.width -= w - received.width;
    if (received.x == 0) r.x = w - received.width;
  }
  if (MirrorY) {
    r.height -= h - received.height;
    if (received.y == 0) r.y = h - received.height;
  }
  // Runs after mirroring and overrides it: with ConformX off, MirrorX has no effect on the result.
  if (!ConformX) {
    r.x = 0;
    r.width = w;
  }
  if (!ConformY) {
    r.y = 0;
    r.height = h;
  }
  if (pf::RectTransform* panel = Panel.Get()) {
    // Anchors are fractions of the full screen: x 132 and width 2172 on 2436 give about 0.054 and
    // 0.946.
    panel->SetAnchorMin({r.x / w, r.y / h});
    panel->SetAnchorMax({(r.x + r.width) / w, (r.y + r.height) / h});
  }
  pf::Log::Info(pf::Cat("New safe area applied to ", node() ? node()->name() : std::string(), ": x=", Num(r.x),
                        ", y=", Num(r.y), ", w=", Num(r.width), ", h=", Num(r.height), " on full extents w=",
                        Num(w), ", h=", Num(h)));
  return r;
}

}  // namespace hm
