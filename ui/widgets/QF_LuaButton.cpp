/*
 * Runs a press through two independent paths: the listener on onClick ends in OnLuaClick, while
 * OnPointerDown starts a hold timer that Update advances and OnPointerUp or OnPointerExit resets.
 * Both paths end in a Lua call followed by the optional sound. The press scale is stepped from
 * Update and returns to m_kBaseScale when the button is enabled or disabled, so a press cut short
 * can't leave it shrunken.
 */
#include "ui/widgets/QF_LuaButton.h"

#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "ui/lua/LuaPointerEvent.h"

namespace hm {
namespace {
double GameTime() { return pf::World::Current() ? pf::World::Current()->clock().time() : 0; }
float FrameTime() { return pf::World::Current() ? pf::World::Current()->clock().deltaTime() : 0; }
}  // namespace

pf::RectTransform* QF_LuaButton::ScaleNode() {
  if (!m_kScaleNode && node()) m_kScaleNode = node()->GetComponent<pf::RectTransform>();
  return m_kScaleNode.Get();
}

void QF_LuaButton::RegisterLuaClick(pf::LuaFunction fn, pf::LuaVarArgs args) {
  UnregisterLuaClick();
  m_kLuaClickAction = QF_LuaCallback(std::move(fn), std::move(args));
  m_iClickListener = onClick.AddListener([self = pf::Ref<QF_LuaButton>(this)] {
    if (QF_LuaButton* b = self.Get()) b->OnLuaClick();
  });
}

void QF_LuaButton::UnregisterLuaClick() {
  if (m_iClickListener != 0) onClick.RemoveListener(m_iClickListener);
  m_iClickListener = 0;
  m_kLuaClickAction.Release();
  m_kPointerDown = nullptr;
}

void QF_LuaButton::RegisterLuaLongPress(pf::LuaFunction fn, float fInterval, bool isContinueCall,
                                        float continueCallInterval, pf::LuaVarArgs args) {
  m_fLongPressTimeInterval = fInterval;
  m_bIsLongPressConitueCall = isContinueCall;
  m_fLongPressConitueCallInterval = continueCallInterval;
  m_kLuaLongPressAction = QF_LuaCallback(std::move(fn), std::move(args));
}

void QF_LuaButton::UnregisterLuaLongPress() { m_kLuaLongPressAction.Release(); }

void QF_LuaButton::RegisterPointerDown(pf::LuaFunction fn, pf::LuaVarArgs args) {
  if (!fn) {
    m_kPointerDown = nullptr;
    return;
  }
  m_kPointerDown = [callback = QF_LuaCallback(std::move(fn), std::move(args))](const pf::PointerEventData& d) {
    callback.Call(d);
  };
}

void QF_LuaButton::OnLuaClick() {
  if (m_bRestrictContinuousClick) {
    const double now = GameTime();
    // With an interval of 0.5 and a click accepted at 10.0, one at 10.3 is dropped and one at 10.6
    // runs. A dropped click leaves the stored time alone, so rapid tapping doesn't extend the
    // wait; 0 means no click accepted yet.
    if (m_fLastClickTime > 0 && now < m_fLastClickTime + m_fClickInterval) return;
    m_fLastClickTime = now;
  }
  if (!m_kLuaClickAction) return;
  m_kLuaClickAction.Call();
  if (m_bClickSound) UISoundHelper::PlayClickSound(m_kSoundAssetPath);
}

void QF_LuaButton::RunLongPress() {
  if (!m_kLuaLongPressAction) return;
  m_kLuaLongPressAction.Call();
  if (m_bClickSound) UISoundHelper::PlayClickSound(m_kSoundAssetPath);
}

void QF_LuaButton::ResetLongPress() {
  m_fLastTime = 0;
  m_bIsPointerDown = false;
  m_bIsLongPress = false;
}

void QF_LuaButton::RestoreScale() {
  if (!m_bClickScale) return;
  m_kScaleStep.Stop();
  if (pf::RectTransform* t = ScaleNode()) t->SetLocalScale(m_kBaseScale);
}

void QF_LuaButton::Awake() {
  transition = Transition::None;
  // Read before RestoreScale first writes it back, or the layout's own scale would be replaced by
  // one().
  if (m_bClickScale)
    if (pf::RectTransform* t = ScaleNode()) m_kBaseScale = t->localScale();
}

void QF_LuaButton::OnEnable() {
  pf::Button::OnEnable();
  RestoreScale();
}

void QF_LuaButton::OnDisable() {
  pf::Button::OnDisable();
  RestoreScale();
}

void QF_LuaButton::OnDestroy() {
  UnregisterLuaClick();
  UnregisterLuaLongPress();
}

void QF_LuaButton::Update() {
  // Stepped even with no press, because the release animation runs after pointer up.
  m_kScaleStep.Update(ScaleNode(), m_kBaseScale);
  // Without a press there is nothing to time (a zero interval would otherwise fire every frame).
  if (!m_bIsPointerDown) return;
  m_fLastTime += FrameTime();
  if (m_fLastTime >= m_fLongPressTimeInterval) {
    m_bIsLongPress = true;
  } else if (!m_bIsLongPress) {
    return;
  }
  // A single long press ends the press state, so neither the next frame nor the release fires it
  // again. In repeat mode m_bIsLongPress stays set while the timer restarts: with 0.5 to start and
  // 0.2 to repeat, calls come at about 0.5, 0.7 and 0.9 s.
  if (!m_bIsLongPressConitueCall) {
    RunLongPress();
    ResetLongPress();
  } else if (m_fLastTime >= m_fLongPressConitueCallInterval) {
    RunLongPress();
    m_fLastTime = 0;
  }
}

void QF_LuaButton::OnPointerDown(pf::PointerEventData& eventData) {
  pf::Button::OnPointerDown(eventData);
  m_fLastTime = 0;
  m_bIsPointerDown = true;
  if (m_bClickScale) m_kScaleStep.Start(ScaleNode(), m_kBaseScale, 1, pointerScale, _downDuration);
  // Called through a copy, since the callback may replace or clear m_kPointerDown.
  if (PointerDownCallback fn = m_kPointerDown) fn(eventData);
}

void QF_LuaButton::OnPointerUp(pf::PointerEventData& eventData) {
  pf::Button::OnPointerUp(eventData);
  if (m_bClickScale) m_kScaleStep.Start(ScaleNode(), m_kBaseScale, pointerScale, 1, _upDuration);
  // Covers a hold whose time is up but which Update hasn't handled; m_bIsPointerDown is already
  // false after a single long press or an exit.
  if (m_bIsPointerDown && m_fLastTime >= m_fLongPressTimeInterval) RunLongPress();
  ResetLongPress();
}

void QF_LuaButton::OnPointerExit(pf::PointerEventData& eventData) {
  pf::Button::OnPointerExit(eventData);
  ResetLongPress();
}

}  // namespace hm
