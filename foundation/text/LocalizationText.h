#pragma once
// A component on a text widget of a UI asset: shows the localised text of its language key
// (`m_LanguageKey`, a serialised field) and refreshes it when enabled and on the language
// events "EVT_LOAD_LANGUAGE_SUCCESS" and "EVT_SWITCH_LANGUAGE" (LocalizationEventArgs on the
// event service). The texts come from the Lua localisation manager through the Get/Set hook
// table, which the client fills at start-up.
//
// The label drives its widget through the small `Widget` interface; the canvas Text is served
// by CanvasTextWidget, found on the label's node when the component wakes.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/framework/EventSubscription.h"

namespace pf {
class BaseEventArgs;
class Text;
}  // namespace pf

namespace hm {

class LocalizationText : public pf::Component {
 public:
  // The text widget on the label's node.
  class Widget {
   public:
    virtual ~Widget() = default;
    virtual std::string GetText() const = 0;
    virtual void SetText(const std::string& text) = 0;
  };

  // The canvas text widget; reads and writes nothing once the widget is destroyed.
  class CanvasTextWidget final : public Widget {
   public:
    explicit CanvasTextWidget(pf::Text* text);
    std::string GetText() const override;
    void SetText(const std::string& text) override;

   private:
    pf::Ref<pf::Text> m_kText;
  };

  struct Hooks {
    // LuaHost.GetCurLanguageTxt: the current language's text of a key. Unset: the empty text.
    std::function<std::string(const std::string& key)> GetCurLanguageTxt;
  };
  static void Set(Hooks hooks);
  static const Hooks& Get();

  // Makes the component creatable from UI assets, with its field "m_LanguageKey".
  static void RegisterType();

  static constexpr const char* kLoadSuccess = "EVT_LOAD_LANGUAGE_SUCCESS";
  static constexpr const char* kSwitch = "EVT_SWITCH_LANGUAGE";

  LocalizationText() = default;
  // A copy keeps the key; it finds its own widget and subscribes when it wakes.
  LocalizationText(const LocalizationText& other);
  LocalizationText& operator=(const LocalizationText&) = delete;

  // Finds the text widget on the node (none for another kind of graphic) and keeps its
  // authored text.
  void Awake() override;
  // With an event service: subscribes once, then refreshes. Without one: nothing.
  void OnEnable() override;
  void OnDisable() override;

  // Handler of LocalizationEventArgs: refreshes on the two language events.
  void OnLocalizationEvent(void* sender, pf::BaseEventArgs& e);

  const std::string& LanguageKey() const { return m_LanguageKey; }
  void SetLanguageKey(std::string key) { m_LanguageKey = std::move(key); }
  const std::string& OriginalText() const { return m_kOriginal; }
  bool Subscribed() const { return m_kSubscription.active(); }

  std::string m_LanguageKey;

 private:
  void Refresh();

  std::unique_ptr<Widget> m_kText;
  std::string m_kOriginal;
  pf::EventSubscription m_kSubscription;
};

}  // namespace hm
