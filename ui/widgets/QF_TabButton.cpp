/*
 * Gives a tab its look and passes its clicks on. OnClick asks the group first and then runs the
 * Lua callback, while the look changes through OnSelect. That method walks the three config lists
 * and lets Shown decide each node's visibility. ApplyVisibility follows the same rule without
 * colours or sprites, for the state before any selection.
 */
#include "ui/widgets/QF_TabButton.h"

#include "ui/helper/UIHelper.h"
#include "ui/helper/UI_Controller.h"
#include "ui/widgets/QF_TabGroupBase.h"

namespace hm {

pf::Button* QF_TabButton::Button() {
  // Only a successful search is kept; after a failed one the next call searches again.
  if (!m_kButton && node()) m_kButton = node()->GetComponent<pf::Button>();
  return m_kButton.Get();
}

QF_TabGroupBase* QF_TabButton::TabGroup() {
  if (!m_kTabGroup && node()) m_kTabGroup = node()->GetComponentInChildren<QF_TabGroupBase>(true);
  return m_kTabGroup.Get();
}

void QF_TabButton::RegisterLuaClick(pf::LuaFunction fn, pf::LuaVarArgs args) {
  // The old callback goes first, so registering an empty function simply leaves none.
  m_kLuaAction.Release();
  if (fn) m_kLuaAction = QF_LuaCallback(std::move(fn), std::move(args));
}

void QF_TabButton::UnregisterLuaClick() { m_kLuaAction.Release(); }

void QF_TabButton::OnSelect(int iCurSelectID, int) { OnSelect(iCurSelectID == m_iID); }

// The separate known flag lets callers tell "hide" from "no rule": for a state outside the enum
// they leave the node's visibility as it is.
bool QF_TabButton::Shown(EnableState state, bool bSelect, bool& known) {
  known = true;
  switch (state) {
    case EnableState::ALWAYS_ENABLE: return true;
    case EnableState::SELECT_ENABLE: return bSelect;
    case EnableState::SELECT_DISABLE: return !bSelect;
  }
  known = false;
  return false;
}

// Colours and sprites are set even on nodes that the state hides, so these already have the right
// look when shown again.
void QF_TabButton::OnSelect(bool bSelect) {
  bool known = false;
  for (const ObjectConfig& c : m_kObjectConfigList) {
    pf::Node* n = c.m_kNode.Get();
    if (!n) continue;
    const bool show = Shown(c.m_eEnableState, bSelect, known);
    if (known) UIHelper::SetActive(n, show);
  }
  for (const TextConfig& c : m_kTextConfigList) {
    pf::RichText* text = c.m_kText.Get();
    if (!text) continue;
    const bool show = Shown(c.m_eEnableState, bSelect, known);
    if (known) UIHelper::SetActive(text->node(), show);
    if (c.m_bColorChange) {
      text->color = bSelect ? c.m_kSelect_Color : c.m_kNormal_Color;
      // The colour is written as a plain field, so the redraw has to be requested separately.
      text->SetVerticesDirty();
    }
  }
  for (const ImageConfig& c : m_kImageConfigList) {
    pf::Image* image = c.m_kImage.Get();
    if (!image) continue;
    const bool show = Shown(c.m_eEnableState, bSelect, known);
    if (known) UIHelper::SetActive(image->node(), show);
    if (c.m_bColorChange) {
      image->color = bSelect ? c.m_kSelect_Color : c.m_kNormal_Color;
      image->SetVerticesDirty();
    }
    if (c.m_bSpriteChange) {
      const SpriteInfo& info = bSelect ? c.m_kSelect_SpriteInfo : c.m_kNormal_SpriteInfo;
      std::shared_ptr<pf::Sprite> sprite;
      // If a name is missing or there is no UI_Controller, the pointer stays empty and is still
      // passed to SetSprite.
      if (!info.m_kAtlas.empty() && !info.m_kSprite.empty())
        if (UI_Controller* art = UI_Controller::Instance()) sprite = art->GetSprite(info.m_kAtlas, info.m_kSprite);
      image->SetSprite(std::move(sprite));
      // The two looks may use sprites of different sizes, so the size is taken anew after each
      // change.
      image->SetNativeSize();
    }
  }
}

void QF_TabButton::ApplyVisibility(bool bSelect) {
  bool known = false;
  auto apply = [&](pf::Node* n, EnableState state) {
    const bool show = Shown(state, bSelect, known);
    if (n && known) UIHelper::SetActive(n, show);
  };
  for (const ObjectConfig& c : m_kObjectConfigList) apply(c.m_kNode.Get(), c.m_eEnableState);
  for (const TextConfig& c : m_kTextConfigList)
    if (pf::RichText* t = c.m_kText.Get()) apply(t->node(), c.m_eEnableState);
  for (const ImageConfig& c : m_kImageConfigList)
    if (pf::Image* i = c.m_kImage.Get()) apply(i->node(), c.m_eEnableState);
}

void QF_TabButton::OnClick() {
  if (QF_TabGroupBase* group = TabGroup()) {
    // Asked before anything changes, so a refused click alters neither the selection nor the Lua
    // side.
    if (!group->LegalSelect()) return;
    group->SetTableSelect(m_iID);
  }
  m_kLuaAction.Call(m_iID);
}

void QF_TabButton::Awake() {
  QF_TabGroupBase* group = TabGroup();
  // Starts in the unselected look, with SELECT_ENABLE nodes hidden and SELECT_DISABLE nodes shown,
  // unless the group uses a default. Colours and sprites wait for the first OnSelect.
  if (!group || !group->UseDefault()) ApplyVisibility(false);
  UIHelper::SetActive(m_kPointerNode.Get(), false);
  if (pf::Button* b = Button()) {
    b->onClick.AddListener([self = pf::Ref<QF_TabButton>(this)] {
      if (QF_TabButton* t = self.Get()) t->OnClick();
    });
  }
}

void QF_TabButton::OnDestroy() {
  m_kLuaAction.Release();
  // Reads the stored reference instead of calling Button(), so destruction starts no new search.
  if (pf::Button* b = m_kButton.Get()) b->onClick.RemoveAllListeners();
}

void QF_TabButton::OnPointerEnter(pf::PointerEventData&) { UIHelper::SetActive(m_kPointerNode.Get(), true); }

void QF_TabButton::OnPointerExit(pf::PointerEventData&) { UIHelper::SetActive(m_kPointerNode.Get(), false); }

}  // namespace hm
