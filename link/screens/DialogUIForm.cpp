/*
 * Runs a modal dialog from opening to answer. OnInit hooks up the buttons, and OnOpen takes the
 * opener's shared record, fills the texts, picks which buttons show and starts the entrance tween.
 * Every button handler ends in _sendResult, which runs the opener's callback, may store the daily
 * hint, and then closes the form. The record in m_kDialogData is the state they share: it is set
 * on open and dropped on close, so handlers must cope with it being null.
 */
#include "link/screens/DialogUIForm.h"

#include "foundation/entry/GameEntry.h"
#include "platform/assets/ComponentFields.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/framework/Prefs.h"
#include "platform/framework/UIComponent.h"
#include "platform/tween/TweenManager.h"
#include "link/screens/ScreenTween.h"
#include "ui/helper/UIHelper.h"
#include "ui/lua/LuaHost.h"

namespace hm {
namespace {

// Localization keys, not display text. _setText looks them up when the opener gives no key or its
// key yields nothing.
constexpr const char* kDefaultTitle = "system_type_notifaction";
constexpr const char* kDefaultConfirm = "window_btn_confirm";
constexpr const char* kDefaultCancel = "window_btn_cancel";

void SetActive(pf::Node* node, bool active) {
  if (node != nullptr && node->activeSelf() != active) node->SetActive(active);
}

// An empty reference becomes null, which SetActive ignores, so a form without some widget still
// opens.
template <typename C>
pf::Node* NodeOf(const pf::Ref<C>& c) {
  return c ? c->node() : nullptr;
}

}  // namespace

void DialogUIForm::RegisterType() {
  pf::ComponentFields::Register<DialogUIForm>("DialogUIForm")
      .Field("m_kNode_Content", &DialogUIForm::m_kNode_Content)
      .Field("m_kCanvasGroup", &DialogUIForm::m_kCanvasGroup)
      .Field("m_kButton_Confirm", &DialogUIForm::m_kButton_Confirm)
      .Field("m_kButton_Cancel", &DialogUIForm::m_kButton_Cancel)
      .Field("m_kText_TopTitle", &DialogUIForm::m_kText_TopTitle)
      .Field("m_kText_Content", &DialogUIForm::m_kText_Content)
      .Field("m_kText_Confirm", &DialogUIForm::m_kText_Confirm)
      .Field("m_kText_Cancel", &DialogUIForm::m_kText_Cancel)
      .Field("m_kButton_Close", &DialogUIForm::m_kButton_Close)
      .Field("DailyHintNode", &DialogUIForm::DailyHintNode)
      .Field("DailyHintToggle", &DialogUIForm::DailyHintToggle)
      .Field("Bindings", &DialogUIForm::Bindings);
}

void DialogUIForm::OnInit(const std::any& userData) {
  pf::UIFormLogic::OnInit(userData);
  // Wired here and not in OnOpen because Wire only adds listeners. Wiring on every open would make
  // one click run its handler several times.
  Bindings.Wire({{"OnBtn_Confirm", [this] { OnBtn_Confirm(); }},
                 {"OnBtn_Cancel", [this] { OnBtn_Cancel(); }},
                 {"OnBtn_Close", [this] { OnBtn_Close(); }},
                 {"OnBtn_Mask", [this] { OnBtn_Mask(); }}},
                "DialogUIForm");
}

void DialogUIForm::OnOpen(const std::any& userData) {
  pf::UIFormLogic::OnOpen(userData);
  // The pointer form of any_cast gives null on a type mismatch instead of throwing. The type must
  // match exactly: a plain DialogData is treated as no data, and the widgets are left untouched.
  const auto* data = std::any_cast<std::shared_ptr<DialogData>>(&userData);
  if (data == nullptr || *data == nullptr) {
    m_kDialogData.reset();
    return;
  }
  m_kDialogData = *data;
  const DialogData& d = *m_kDialogData;
  // A localization key wins over literal text. It has no default key, so a failed lookup shows an
  // empty body.
  if (!d.m_kContentKey.empty()) {
    _setText(m_kText_Content.Get(), d.m_kContentKey, "");
  } else if (!d.m_kContent.empty() && m_kText_Content) {
    m_kText_Content->SetText(d.m_kContent);
  }
  _setText(m_kText_TopTitle.Get(), d.m_kTopTitle, kDefaultTitle);
  _setText(m_kText_Confirm.Get(), d.m_kConfirm, kDefaultConfirm);
  _setText(m_kText_Cancel.Get(), d.m_kCancel, kDefaultCancel);

  // ENABLE_BOTH shows both buttons, DISABLE_BOTH shows neither, and any other value shows confirm
  // alone.
  SetActive(NodeOf(m_kButton_Cancel), d.m_eEnableType == ProcessEnableType::ENABLE_BOTH);
  SetActive(NodeOf(m_kButton_Confirm), d.m_eEnableType != ProcessEnableType::DISABLE_BOTH);
  SetActive(NodeOf(m_kButton_Close), !d.m_bHideClose);
  SetActive(DailyHintNode.Get(), d.m_Daily);
  PlayEntrance();
}

void DialogUIForm::OnClose(bool isShutdown, const std::any& userData) {
  pf::UIFormLogic::OnClose(isShutdown, userData);
  m_kDialogData.reset();
}

void DialogUIForm::_setText(pf::Text* kTMP, const std::string& kCurrentKey, const std::string& kDefaultKey) {
  if (kTMP == nullptr) return;
  LuaHost* host = GameEntry::LuaComp();
  std::string text;
  // The default is tried when the first lookup returns nothing as well as when the key is empty.
  // Without a Lua host the widget is blanked.
  if (host != nullptr && !kCurrentKey.empty()) text = host->GetCurLanguageTxt(kCurrentKey);
  if (host != nullptr && text.empty() && !kDefaultKey.empty()) text = host->GetCurLanguageTxt(kDefaultKey);
  kTMP->SetText(std::move(text));
}

void DialogUIForm::OnBtn_Confirm() { _sendResult(true); }
void DialogUIForm::OnBtn_Cancel() { _sendResult(false); }
// Reports the same false as cancel, so the callback cannot tell the two apart.
void DialogUIForm::OnBtn_Close() { _sendResult(false); }

void DialogUIForm::OnBtn_Mask() {
  // Clicking the mask follows the close button's visibility: when the opener hides that button,
  // the mask does nothing either.
  if (m_kDialogData && !m_kDialogData->m_bHideClose) _sendResult(false);
}

void DialogUIForm::_sendResult(bool bResult) {
  // Held locally: the callback may open or close forms.
  std::shared_ptr<DialogData> data = m_kDialogData;
  if (data && data->m_kCallback) data->m_kCallback(bResult);
  // The hint is stored whichever answer was given, as long as the opener named an event and the
  // toggle is on.
  if (data && !data->m_DailyHintEvent.empty() && DailyHintToggle && DailyHintToggle->isOn()) {
    pf::Prefs::SetString(data->m_DailyHintEvent, UIHelper::DailyHintToday());
    pf::Prefs::Save();
  }
  pf::UIComponent* ui = GameEntry::UI();
  // The callback may already have closed this form, so the serial id must still lead to this very
  // object before it is closed.
  if (ui != nullptr && SerialId() != 0 && ui->HasUIForm(SerialId()) && ui->GetUIForm(SerialId()) == this) {
    ui->CloseUIForm(this);
  }
}

void DialogUIForm::PlayEntrance() {
  pf::TweenManager& tweens = pf::TweenManager::Instance();
  if (pf::Node* content = m_kNode_Content.Get()) {
    // Stops a tween left from an earlier opening, which would otherwise fight the new one over the
    // same value.
    tweens.Kill(content);
    pf::Transform* t = content->transform();
    t->SetLocalScale(pf::Vec3{kEntranceScale, kEntranceScale, kEntranceScale});
    // OutBack overshoots, so the content grows from 0.9 to slightly past 1 before settling at 1.
    ScreenTween::To(
        content, [t] { return t->localScale().x; }, [t](float v) { t->SetLocalScale(pf::Vec3{v, v, v}); }, 1.0f,
        kEntranceDuration, pf::Ease::OutBack);
  }
  if (pf::CanvasGroup* group = m_kCanvasGroup.Get()) {
    tweens.Kill(group);
    group->alpha = 0;
    ScreenTween::To(
        group, [group] { return group->alpha; }, [group](float v) { group->alpha = v; }, 1.0f, kEntranceDuration,
        pf::Ease::OutBack);
  }
}

}  // namespace hm
