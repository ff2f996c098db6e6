/*
 * Keeps the inner label in step with the current language. A new key or a switch event leads to
 * Refresh, which asks the Lua host for the text and hands it to SetText. Attaching to a panel
 * starts the subscription and catches up on a switch that happened while detached. SetParams
 * resolves nothing by itself, so parameters meant for the first text go in before the key.
 */
#include "ui/widgets/LocalizationLabel.h"

#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/text/LocalizationText.h"
#include "platform/framework/EventComponent.h"
#include "ui/lua/LuaHelper.h"
#include "ui/lua/LuaHost.h"

namespace hm {

const std::string LocalizationLabel::styleClassName = "localization-label";
const std::string LocalizationLabel::textName = "language-text";

LocalizationLabel::LocalizationLabel(std::string text) : m_kOrgText(std::move(text)) {
  auto* label = VisualElement::Create<pf::tk::Label>();
  label->SetName(textName);
  label->SetEnableRichText(true);
  label->SetText(m_kOrgText);
  hierarchy().Add(label);
  m_kText = label;
  AddToClassList(styleClassName);
  RegisterCallback<pf::tk::AttachToPanelEvent>([this](pf::tk::AttachToPanelEvent& e) {
    // Only an event aimed at this element counts, not one whose target is another element, such as
    // the inner label.
    if (e.target() != this) return;
    Subscribe();
    LuaHost* host = GameEntry::LuaComp();
    if (host && LuaHelper::IsPlaying() && !languageKey.empty() && host->GetCurLanguageKey() != m_kRefreshedLanguage)
      Refresh();
  });
  RegisterCallback<pf::tk::DetachFromPanelEvent>([this](pf::tk::DetachFromPanelEvent& e) {
    if (e.target() == this) m_kSubscription.Reset();
  });
}

LocalizationLabel::~LocalizationLabel() { m_kSubscription.Reset(); }

std::string LocalizationLabel::text() const {
  const pf::tk::Label* label = m_kText.Get();
  return label ? label->text() : m_kOrgText;
}

void LocalizationLabel::SetText(std::string text) {
  // Compares with the stored text, not with what the label shows, so an equal string leaves the
  // label untouched.
  if (text == m_kOrgText) return;
  m_kOrgText = std::move(text);
  if (pf::tk::Label* label = m_kText.Get()) label->SetText(m_kOrgText);
}

void LocalizationLabel::SetLanguageKey(std::string key) {
  // An empty key is ignored, so a key can be replaced but not cleared.
  if (key.empty() || key == languageKey) return;
  languageKey = std::move(key);
  Refresh();
}

void LocalizationLabel::SetParams(int pos, std::string p) {
  if (pos < 0 || pos >= static_cast<int>(languageParams.size())) return;
  languageParams[static_cast<size_t>(pos)] = std::move(p);
}

void LocalizationLabel::Subscribe() {
  pf::EventComponent* events = GameEntry::Event();
  // An active subscription is kept, so attaching again does not replace it.
  if (!events || m_kSubscription.active()) return;
  m_kSubscription = pf::EventSubscription(*events, LocalizationEventArgs::EventId,
                                          pf::EventHandler::Of<&LocalizationLabel::OnLocalizationEvent>(this));
}

void LocalizationLabel::OnLocalizationEvent(void*, pf::BaseEventArgs& e) {
  // The cast relies on Subscribe having registered this handler for LocalizationEventArgs::EventId
  // alone.
  if (static_cast<LocalizationEventArgs&>(e).EventType() == LocalizationText::kSwitch) Refresh();
}

void LocalizationLabel::Refresh() {
  LuaHost* host = GameEntry::LuaComp();
  if (!LuaHelper::IsPlaying() || !host || languageKey.empty()) return;
  SetText(host->GetCurLanguageTxt(languageKey, languageParams[0], languageParams[1], languageParams[2]));
  m_kRefreshedLanguage = host->GetCurLanguageKey();
}

}  // namespace hm
