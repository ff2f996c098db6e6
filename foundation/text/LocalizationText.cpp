#include "foundation/text/LocalizationText.h"


#include "platform/core/Log.h"

namespace hm {
namespace {

LocalizationText::Host& HostSlot() {
  static LocalizationText::Host host;
  return host;
}

}  // namespace

void LocalizationText::SetHost(Host host) { HostSlot() = std::move(host); }

LocalizationText::~LocalizationText() {
  if (subscribed_ && HostSlot().unsubscribe) HostSlot().unsubscribe(*this);
}

void LocalizationText::Awake(Widget* widget, std::string nodeName) {
  m_kText = widget;
  nodeName_ = std::move(nodeName);
  if (m_kText) m_kOriginal = m_kText->GetText();
}

void LocalizationText::OnEnable() {
  const Host& host = HostSlot();
  if (!host.subscribe) return;
  if (!subscribed_) {
    host.subscribe(*this);
    subscribed_ = true;
  }
  Refresh();
}

void LocalizationText::OnDisable() {
  const Host& host = HostSlot();
  if (!host.unsubscribe) return;
  if (subscribed_) host.unsubscribe(*this);
  subscribed_ = false;
}

void LocalizationText::OnLocalizationEvent(std::string_view eventType) {
  if (eventType == kLoadSuccess || eventType == kSwitch) Refresh();
}

void LocalizationText::Refresh() {
  if (m_LanguageKey.empty()) {
    pf::Log::Error(pf::Cat(
        "Language key is null or empty, can not get localization language text. node:", nodeName_));
    return;
  }
  const Host& host = HostSlot();
  std::string text = host.getCurLanguageTxt ? host.getCurLanguageTxt(m_LanguageKey) : std::string();
  if (m_kText) m_kText->SetText(text);
}

}  // namespace hm
