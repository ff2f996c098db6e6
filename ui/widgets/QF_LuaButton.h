#pragma once
// A button for the Lua screens: a click action (optionally held back for m_fClickInterval of
// game time after an accepted click), a long press (once, or repeated while held), a press
// scale on ScaleNode stepped by the fixed step, a pointer-down callback and the click sound.
// Its own transition is switched off at creation. The scale and the long-press timing run
// whether or not the button is interactable; a click and a long press are independent.
//
// RegisterLuaClick first unregisters the click, which also drops the pointer-down callback:
// a screen that wants both registers the click first.
#include <functional>
#include <string>

#include "platform/canvas/Button.h"
#include "platform/canvas/RectTransform.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "ui/widgets/PressScaleStep.h"
#include "ui/widgets/QF_LuaCallback.h"
#include "ui/widgets/UISoundHelper.h"

namespace hm {

class QF_LuaButton : public pf::Button {
 public:
  using PointerDownCallback = std::function<void(const pf::PointerEventData&)>;

  bool m_bRestrictContinuousClick = false;
  float m_fClickInterval = 0.5f;
  float m_fLongPressTimeInterval = 0.5f;
  bool m_bClickSound = true;
  UISoundHelper::ClickSoundType m_eClickSoundType = UISoundHelper::ClickSoundType::CST_COMMON_CLICK;
  std::string m_kSoundAssetPath;
  bool m_bClickScale = true;
  pf::Ref<pf::RectTransform> m_kScaleNode;
  float _downDuration = 0.02f;
  float _upDuration = 0.03f;
  float pointerScale = 0.9f;

  pf::Vec3 m_kBaseScale = pf::Vec3::one();

  // fn spread with args, then the click sound.
  void RegisterLuaClick(pf::LuaFunction fn, pf::LuaVarArgs args);
  // Drops the click action and the pointer-down callback.
  void UnregisterLuaClick();
  // fn spread with args, then the click sound, after fInterval s held; with isContinueCall,
  // again every continueCallInterval s while held.
  void RegisterLuaLongPress(pf::LuaFunction fn, float fInterval, bool isContinueCall, float continueCallInterval,
                            pf::LuaVarArgs args);
  void UnregisterLuaLongPress();
  // fn(pointer, args) on pointer down.
  void RegisterPointerDown(pf::LuaFunction fn, pf::LuaVarArgs args);
  void RegisterPointerDown(PointerDownCallback callback) { m_kPointerDown = std::move(callback); }

  const std::string& SoundAssetPath() const { return m_kSoundAssetPath; }
  void SetSoundAssetPath(std::string path) { m_kSoundAssetPath = std::move(path); }
  // The scale node, else (found at first use) its own rectangle.
  pf::RectTransform* ScaleNode();
  void SetScaleNode(pf::RectTransform* node) { m_kScaleNode = node; }

  bool isLongPressDown() const { return m_bIsPointerDown; }
  float heldTime() const { return m_fLastTime; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void OnPointerDown(pf::PointerEventData& eventData) override;
  void OnPointerUp(pf::PointerEventData& eventData) override;
  void OnPointerExit(pf::PointerEventData& eventData) override;

 private:
  void OnLuaClick();
  void RunLongPress();
  void ResetLongPress();
  void RestoreScale();

  QF_LuaCallback m_kLuaClickAction;
  QF_LuaCallback m_kLuaLongPressAction;
  PointerDownCallback m_kPointerDown;
  int m_iClickListener = 0;
  double m_fLastClickTime = 0;
  bool m_bIsPointerDown = false;
  float m_fLastTime = 0;
  bool m_bIsLongPressConitueCall = false;
  float m_fLongPressConitueCallInterval = 0;
  bool m_bIsLongPress = false;
  PressScaleStep m_kScaleStep;
};

}  // namespace hm
