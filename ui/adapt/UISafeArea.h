#pragma once
// Stretches its node's layout rectangle (anchors only) over the part of the screen free of
// notches and rounded corners. When the side insets are equal only one is kept: the right one
// in landscape-right orientation, the left one otherwise. By default only the vertical insets
// apply (ConformX off, ConformY on); MirrorX / MirrorY take the received inset from both sides.
// It fits when it wakes and again on every frame whose safe area differs from the last one
// fitted. A node without a layout rectangle is logged and destroyed.
//
// Prefab type "UISafeArea": "ConformX", "ConformY", "MirrorX", "MirrorY".
#include <string>

#include "platform/canvas/RectTransform.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "ui/adapt/SimDevice.h"

namespace hm {

class UISafeArea : public pf::Component {
 public:
  static void RegisterType();

  // Simulation settings: notch size in pixels for CurrentScreen_NotchSize, the phone, and the
  // status bar height that also lets one side inset go. 0, None and 0; the client never sets
  // them.
  static int SimNotchSize;
  static SimDevice Sim;
  static int StatusBarHeight;
  // Stands for running inside the scene editor: only then does Sim apply. Tests set it; the
  // client never does.
  static bool InSceneEditor;

  // The device's model name, read once.
  static const std::string& DeviceModel();

  // The safe area to fit, in screen pixels.
  static pf::Rect GetSafeArea();

  pf::Ref<pf::RectTransform> Panel;
  // The last area received by ApplySafeArea; none yet at first, so the first Refresh fits.
  pf::Rect LastSafeArea{0, 0, 0, 0};
  bool ConformX = false;
  bool ConformY = true;
  bool MirrorX = false;
  bool MirrorY = false;

  void Awake() override;
  void Update() override;
  // Fits the panel when the safe area differs from the last one fitted.
  void Refresh();
  // Keeps r as the last area, mirrors and conforms it, sets the panel's anchors, logs the
  // result and returns it.
  virtual pf::Rect ApplySafeArea(pf::Rect r);

 private:
  static std::string _deviceModel;
};

}  // namespace hm
