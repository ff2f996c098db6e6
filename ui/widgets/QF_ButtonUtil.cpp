/*
 * Recolours a button's graphics by state and connects its clicks to native or Lua callbacks.
 * SetAvailable and Awake set m_bAvailable, which decides whether presses change the colours;
 * SetBtnEnable is separate and switches the components themselves. Listeners from RegisterClick
 * add up, while only one Lua click is held at a time.
 */
#include "ui/widgets/QF_ButtonUtil.h"

#include "platform/core/Node.h"
#include "ui/widgets/UIBtnScaleEffect.h"

namespace hm {

void QF_ButtonUtil::SetButtonStatus(ButtonStatus status) {
  if (status == ButtonStatus::ST_NONE) return;
  for (auto* list : {&m_kRawImageList, &m_kImageList, &m_kTextList}) {
    for (const UIConfig& c : *list) {
      pf::Graphic* g = c.m_kUIComp.Get();
      if (!g) continue;
      switch (status) {
        case ButtonStatus::ST_DISABLE: g->color = c.m_kDisable; break;
        case ButtonStatus::ST_ON_PRESS: g->color = c.m_kOnPress; break;
        case ButtonStatus::ST_ENABLE: g->color = c.m_kEnable; break;
        case ButtonStatus::ST_NONE: break;
      }
      // The colour is written straight into the field, so the redraw has to be requested here.
      g->SetVerticesDirty();
    }
  }
}

void QF_ButtonUtil::SetAvailable(bool available) {
  m_bAvailable = available;
  SetButtonStatus(available ? ButtonStatus::ST_ENABLE : ButtonStatus::ST_DISABLE);
}

void QF_ButtonUtil::SetBtnEnable(bool enable) {
  if (pf::Button* b = Button()) b->SetEnabled(enable);
  if (UIBtnScaleEffect* e = ButtonEffect()) e->SetEnabled(enable);
}

pf::Button* QF_ButtonUtil::Button() {
  // Looked up on first use and kept, so callers need not wait for Awake; a failed lookup is tried
  // again on the next call.
  if (!m_kButton && node()) m_kButton = node()->GetComponent<pf::Button>();
  return m_kButton.Get();
}

UIBtnScaleEffect* QF_ButtonUtil::ButtonEffect() {
  if (!m_kEffect && node()) m_kEffect = node()->GetComponent<UIBtnScaleEffect>();
  return m_kEffect.Get();
}

int QF_ButtonUtil::RegisterClick(ClickCallback callback, pf::LuaArray args) {
  pf::Button* b = Button();
  // 0 stands for no listener, as it does in m_kClickAction.
  if (!b || !callback) return 0;
  return b->onClick.AddListener([callback = std::move(callback), args = std::move(args)] { callback(args); });
}

void QF_ButtonUtil::RegisterLuaClick(pf::LuaFunction fn, pf::LuaVarArgs args) {
  pf::Button* b = Button();
  if (!b) return;
  // Without this the old listener would stay on the button with its id lost, and one click would
  // run the new callback twice.
  UnregisterLuaClick();
  m_kLuaClick = QF_LuaCallback(std::move(fn), std::move(args));
  // The reference guards against a click that arrives after this component is gone.
  m_kClickAction = b->onClick.AddListener([self = pf::Ref<QF_ButtonUtil>(this)] {
    if (QF_ButtonUtil* u = self.Get()) u->m_kLuaClick.Call();
  });
}

void QF_ButtonUtil::UnregisterLuaClick() {
  if (m_kClickAction != 0)
    if (pf::Button* b = Button()) b->onClick.RemoveListener(m_kClickAction);
  m_kClickAction = 0;
  m_kLuaClick.Release();
}

void QF_ButtonUtil::Awake() {
  Button();
  ButtonEffect();
  if (m_eDefautStatus != ButtonStatus::ST_NONE) {
    // A default of ST_ON_PRESS also counts as unavailable, so pointer events then leave the
    // colours alone until SetAvailable(true).
    m_bAvailable = m_eDefautStatus == ButtonStatus::ST_ENABLE;
    SetButtonStatus(m_eDefautStatus);
  }
}

void QF_ButtonUtil::OnDestroy() { UnregisterLuaClick(); }

void QF_ButtonUtil::OnPointerDown(pf::PointerEventData&) {
  if (m_bAvailable) SetButtonStatus(ButtonStatus::ST_ON_PRESS);
}

void QF_ButtonUtil::OnPointerUp(pf::PointerEventData&) {
  if (m_bAvailable) SetButtonStatus(ButtonStatus::ST_ENABLE);
}

}  // namespace hm
