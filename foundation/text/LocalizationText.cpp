/*
 * Keeps a text widget showing the text for its language key. Awake finds the widget, OnEnable
 * subscribes to language events and refreshes, and OnDisable drops the subscription. Refresh asks
 * the process-wide hook table for the text each time, so a hook replaced by Set takes effect at
 * the next refresh.
 */
#include "foundation/text/LocalizationText.h"

#include <utility>
#include <vector>

#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "platform/assets/ComponentFields.h"
#include "platform/canvas/Text.h"
#include "platform/core/HookTables.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/framework/EventComponent.h"

namespace hm {
namespace {

// A function-local static, so the table is constructed on first use even when another static
// initialiser gets here first.
LocalizationText::Hooks& Slot() {
  static LocalizationText::Hooks hooks;
  return hooks;
}

// Exists for its initialiser, which registers the table at start-up. The lambda reads the slot
// when it runs, so it reports whether the hook is set at that moment.
[[maybe_unused]] const bool kListed = pf::HookTables::Add("LocalizationText", [] {
  return std::vector<pf::HookTables::Entry>{{"GetCurLanguageTxt", static_cast<bool>(Slot().GetCurLanguageTxt)}};
});

}  // namespace

LocalizationText::CanvasTextWidget::CanvasTextWidget(pf::Text* text) : m_kText(text) {}

std::string LocalizationText::CanvasTextWidget::GetText() const {
  const pf::Text* text = m_kText.Get();
  return text != nullptr ? text->text() : std::string();
}

void LocalizationText::CanvasTextWidget::SetText(const std::string& text) {
  if (pf::Text* widget = m_kText.Get()) widget->SetText(text);
}

void LocalizationText::Set(Hooks hooks) { Slot() = std::move(hooks); }

const LocalizationText::Hooks& LocalizationText::Get() { return Slot(); }

void LocalizationText::RegisterType() {
  pf::ComponentFields::Register<LocalizationText>("LocalizationText").Field("m_LanguageKey",
                                                                            &LocalizationText::m_LanguageKey);
}

LocalizationText::LocalizationText(const LocalizationText& other)
    : pf::Component(other), m_LanguageKey(other.m_LanguageKey) {}

void LocalizationText::Awake() {
  pf::Text* text = node() != nullptr ? node()->GetComponent<pf::Text>() : nullptr;
  if (text == nullptr) return;
  m_kText = std::make_unique<CanvasTextWidget>(text);
  // Must be read before the first Refresh overwrites the authored text.
  m_kOriginal = m_kText->GetText();
}

void LocalizationText::OnEnable() {
  pf::EventComponent* events = GameEntry::Event();
  if (events == nullptr) return;
  // A repeated OnEnable keeps the existing subscription. The refresh below still runs, to catch up
  // on a language change made while the label was disabled.
  if (!m_kSubscription.active()) {
    m_kSubscription = pf::EventSubscription(*events, LocalizationEventArgs::EventId,
                                            pf::EventHandler::Of<&LocalizationText::OnLocalizationEvent>(this));
  }
  Refresh();
}

void LocalizationText::OnDisable() { m_kSubscription.Reset(); }

void LocalizationText::OnLocalizationEvent(void*, pf::BaseEventArgs& e) {
  // The cast relies on this handler being subscribed only under LocalizationEventArgs::EventId.
  const std::string& eventType = static_cast<LocalizationEventArgs&>(e).EventType();
  if (eventType == kLoadSuccess || eventType == kSwitch) Refresh();
}

void LocalizationText::Refresh() {
  // An empty key leaves the widget's text as it is, whereas an unset hook blanks it.
  if (m_LanguageKey.empty()) {
    pf::Log::Error(pf::Cat("Language key is null or empty, can not get localization language text. node:",
                           node() != nullptr ? node()->name() : std::string()));
    return;
  }
  const Hooks& hooks = Slot();
  std::string text = hooks.GetCurLanguageTxt ? hooks.GetCurLanguageTxt(m_LanguageKey) : std::string();
  if (m_kText) m_kText->SetText(text);
}

}  // namespace hm
