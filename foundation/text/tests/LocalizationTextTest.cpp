#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "foundation/text/LocalizationText.h"
#include "platform/assets/tests/TempDir.h"

namespace hm {
namespace {

class FakeText : public LocalizationText::Widget {
 public:
  explicit FakeText(std::string text) : text_(std::move(text)) {}
  std::string GetText() const override { return text_; }
  void SetText(const std::string& text) override {
    text_ = text;
    ++sets_;
  }
  std::string text_;
  int sets_ = 0;
};

// Stands in for the event service and the Lua localisation manager.
class Services {
 public:
  Services() {
    LocalizationText::SetHost({
        [this](LocalizationText& l) { labels_.push_back(&l); },
        [this](LocalizationText& l) { labels_.erase(std::remove(labels_.begin(), labels_.end(), &l), labels_.end()); },
        [this](const std::string& key) { return texts_.count(key) ? texts_[key] : std::string(); },
    });
  }
  ~Services() { LocalizationText::SetHost({}); }
  void Fire(const char* type) {
    auto copy = labels_;
    for (auto* l : copy) l->OnLocalizationEvent(type);
  }
  std::vector<LocalizationText*> labels_;
  std::map<std::string, std::string> texts_;
};

TEST(LocalizationText, FollowsLanguageEventsWhileEnabled) {
  Services services;
  FakeText widget("authored");
  LocalizationText label;
  label.Awake(&widget, "Title");
  label.SetLanguageKey("menu_title");
  EXPECT_EQ(widget.text_, "authored");  // setting the key does not refresh

  label.OnEnable();  // language data not in yet
  EXPECT_EQ(widget.text_, "");
  label.OnEnable();  // already subscribed: still one handler
  EXPECT_EQ(services.labels_.size(), 1u);

  services.texts_["menu_title"] = "Map";
  services.Fire("EVT_OTHER");
  EXPECT_EQ(widget.text_, "");
  services.Fire("EVT_LOAD_LANGUAGE_SUCCESS");
  EXPECT_EQ(widget.text_, "Map");

  label.OnDisable();
  services.texts_["menu_title"] = "Carte";
  services.Fire("EVT_SWITCH_LANGUAGE");
  EXPECT_EQ(widget.text_, "Map");
  label.OnEnable();
  EXPECT_EQ(widget.text_, "Carte");
  EXPECT_EQ(label.OriginalText(), "authored");
}

TEST(LocalizationText, EmptyKeyLogsOnEveryEnableAndKeepsText) {
  Services services;
  pf::LogCapture log;
  FakeText widget("authored");
  LocalizationText label;
  label.Awake(&widget, "Btn");
  for (int i = 0; i < 2; ++i) {
    label.OnEnable();
    label.OnDisable();
  }
  EXPECT_EQ(widget.text_, "authored");
  EXPECT_EQ(widget.sets_, 0);
  const auto lines = log.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "Language key is null or empty, can not get localization language text. node:Btn"),
            2);
}

TEST(LocalizationText, WithoutEventServiceDoesNothing) {
  LocalizationText::SetHost({});
  FakeText widget("authored");
  {
    LocalizationText label;
    label.Awake(&widget, "N");
    label.SetLanguageKey("k");
    label.OnEnable();
    EXPECT_FALSE(label.Subscribed());
    EXPECT_EQ(widget.text_, "authored");
  }
  Services services;
  {
    LocalizationText label;
    label.Awake(&widget, "N");
    label.SetLanguageKey("k");
    label.OnEnable();
    ASSERT_EQ(services.labels_.size(), 1u);
  }
  EXPECT_TRUE(services.labels_.empty());  // a destroyed label leaves no handler behind
}

}  // namespace
}  // namespace hm
