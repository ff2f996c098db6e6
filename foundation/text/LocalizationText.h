#pragma once
// A label showing the localised text of its language key. It refreshes when enabled and on the
// language events "EVT_LOAD_LANGUAGE_SUCCESS" and "EVT_SWITCH_LANGUAGE".
//
// The label drives its widget through the small `Widget` interface and reaches the event service
// and the language texts through `Host`, so it runs without the UI and Lua layers.
#include <functional>
#include <string>
#include <string_view>

namespace hm {

class LocalizationText {
 public:
  // The text widget on the label's node.
  class Widget {
   public:
    virtual ~Widget() = default;
    virtual std::string GetText() const = 0;
    virtual void SetText(const std::string& text) = 0;
  };

  // Services the label uses; an empty function counts as a missing service.
  struct Host {
    // Event service: add / remove this label's handler for localisation events.
    std::function<void(LocalizationText&)> subscribe;
    std::function<void(LocalizationText&)> unsubscribe;
    // The current language's text of a key.
    std::function<std::string(const std::string& key)> getCurLanguageTxt;
  };
  static void SetHost(Host host);

  LocalizationText() = default;
  ~LocalizationText();
  LocalizationText(const LocalizationText&) = delete;
  LocalizationText& operator=(const LocalizationText&) = delete;

  // Component creation: keeps the widget (null for another kind of graphic) and its authored text.
  void Awake(Widget* widget, std::string nodeName);
  void OnEnable();
  void OnDisable();
  // Handler of the localisation event.
  void OnLocalizationEvent(std::string_view eventType);

  const std::string& LanguageKey() const { return m_LanguageKey; }
  void SetLanguageKey(std::string key) { m_LanguageKey = std::move(key); }
  const std::string& OriginalText() const { return m_kOriginal; }
  bool Subscribed() const { return subscribed_; }

  static constexpr const char* kLoadSuccess = "EVT_LOAD_LANGUAGE_SUCCESS";
  static constexpr const char* kSwitch = "EVT_SWITCH_LANGUAGE";

 private:
  void Refresh();

  std::string m_LanguageKey;
  Widget* m_kText = nullptr;
  std::string m_kOriginal;
  std::string nodeName_;
  bool subscribed_ = false;
};

}  // namespace hm
