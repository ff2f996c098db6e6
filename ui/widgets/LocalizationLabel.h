#pragma once
// A retained-mode element that shows a text in an inner label ("language-text", rich text on)
// and, given a language key, the localised text of that key from the Lua localisation manager
// with up to three parameters. It listens for "EVT_SWITCH_LANGUAGE" while it is in a panel:
// it subscribes when attached and unsubscribes when detached (or destroyed); on attach it
// refreshes when the language changed since its last refresh. Outside a running game, without
// the Lua host, or with no key, the text stays as it is.
#include <array>
#include <string>

#include "platform/core/Ref.h"
#include "platform/framework/EventSubscription.h"
#include "platform/toolkit/TextElement.h"

namespace pf {
class BaseEventArgs;
}

namespace hm {

class LocalizationLabel : public pf::tk::VisualElement {
 public:
  static const std::string styleClassName;  // "localization-label"
  static const std::string textName;        // "language-text"

  explicit LocalizationLabel(std::string text = {});
  ~LocalizationLabel() override;

  std::string_view typeName() const override { return "LocalizationLabel"; }

  // The inner label's text (the stored one without a label); a different text is stored and shown.
  std::string text() const;
  void SetText(std::string text);
  // A non-empty key that differs from the current one is stored and resolved at once.
  const std::string& LanguageKey() const { return languageKey; }
  void SetLanguageKey(std::string key);
  const std::array<std::string, 3>& LanguageParams() const { return languageParams; }
  // Stores p at pos (0..2; others are ignored); the text follows at the next refresh.
  void SetParams(int pos, std::string p);

  pf::tk::Label* textElement() const { return m_kText.Get(); }
  bool listening() const { return m_kSubscription.active(); }

 private:
  void Refresh();
  void OnLocalizationEvent(void* sender, pf::BaseEventArgs& e);
  void Subscribe();

  std::string m_kOrgText;
  pf::Ref<pf::tk::Label> m_kText;
  std::string languageKey;
  std::array<std::string, 3> languageParams;
  // The language of the last refresh ("" before the first).
  std::string m_kRefreshedLanguage;
  pf::EventSubscription m_kSubscription;
};

}  // namespace hm
