#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/text/LocalizationText.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/assets/tests/TempDir.h"
#include "platform/canvas/CanvasTypes.h"
#include "platform/canvas/Text.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/framework/EventComponent.h"

namespace hm {
namespace {

// A world whose GameEntry holds an event service (or none), and language texts served from a
// map in place of the Lua localisation manager.
class LocalizationTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);  // the partial GameEntry start is noisy
    pf::CanvasTypes::Register();
    LocalizationText::RegisterType();
    LocalizationText::Set({[this](const std::string& key) { return texts.count(key) ? texts[key] : std::string(); }});
  }
  void TearDown() override { LocalizationText::Set({}); }

  void Boot(bool withEvents) {
    pf::Node* services = pf::Node::Create("Services");
    services->SetActive(false);
    services->AddComponent<GameEntry>();
    if (withEvents) events = services->AddComponent<pf::EventComponent>();
    services->SetActive(true);
    world.Step(0.02f);
  }

  // A live copy of a UI asset: a canvas Text with a label of that key.
  pf::Node* Label(const std::string& key, const std::string& authored = "authored") {
    nlohmann::json doc = {{"name", "Title"},
                          {"components",
                           {{{"type", "Text"}, {"text", authored}}, {{"type", "LocalizationText"}, {"m_LanguageKey", key}}}}};
    templ = pf::PrefabLoader::FromJson(doc, "test");
    return templ ? pf::Instantiate(*templ) : nullptr;
  }
  void Fire(const char* type) { events->FireNow(nullptr, LocalizationEventArgs::Create(type, EventValues{})); }
  size_t Handlers() const { return events->EventHandlerCount(LocalizationEventArgs::EventId); }

  pf::World world;
  pf::EventComponent* events = nullptr;
  std::map<std::string, std::string> texts;
  std::unique_ptr<pf::Node> templ;
};

TEST_F(LocalizationTextTest, AssetLabelFollowsTheLanguageEventsWhileEnabled) {
  Boot(true);
  texts["menu_title"] = "Map";
  pf::Node* node = Label("menu_title");
  ASSERT_NE(node, nullptr);
  auto* label = node->GetComponent<LocalizationText>();
  auto* text = node->GetComponent<pf::Text>();
  ASSERT_NE(label, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(label->LanguageKey(), "menu_title");  // the asset's key survives the copy
  EXPECT_EQ(label->OriginalText(), "authored");
  EXPECT_EQ(text->text(), "Map");
  EXPECT_EQ(Handlers(), 1u);

  texts["menu_title"] = "Carte";
  Fire("EVT_OTHER");
  EXPECT_EQ(text->text(), "Map");
  Fire("EVT_SWITCH_LANGUAGE");
  EXPECT_EQ(text->text(), "Carte");
  texts["menu_title"] = "Karte";
  Fire("EVT_LOAD_LANGUAGE_SUCCESS");
  EXPECT_EQ(text->text(), "Karte");

  // Setting the key does not refresh; a disabled label hears nothing; enabling refreshes.
  label->SetLanguageKey("other");
  EXPECT_EQ(text->text(), "Karte");
  label->SetEnabled(false);
  EXPECT_EQ(Handlers(), 0u);
  Fire("EVT_SWITCH_LANGUAGE");
  EXPECT_EQ(text->text(), "Karte");
  label->SetEnabled(true);
  EXPECT_EQ(text->text(), "");  // a key without a text shows the empty text
  EXPECT_EQ(Handlers(), 1u);

  pf::DestroyImmediate(node);
  EXPECT_EQ(Handlers(), 0u);  // a destroyed label leaves no handler behind
}

TEST_F(LocalizationTextTest, EmptyKeyLogsOnEveryEnableAndKeepsTheText) {
  Boot(true);
  pf::LogCapture log;
  pf::Node* node = Label("");
  ASSERT_NE(node, nullptr);
  auto* label = node->GetComponent<LocalizationText>();
  label->SetEnabled(false);
  label->SetEnabled(true);
  EXPECT_EQ(node->GetComponent<pf::Text>()->text(), "authored");
  const auto lines = log.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(),
                       "Language key is null or empty, can not get localization language text. node:Title(Clone)"),
            2);
}

TEST_F(LocalizationTextTest, WithoutEventServiceDoesNothing) {
  Boot(false);
  texts["k"] = "text";
  pf::Node* node = Label("k");
  ASSERT_NE(node, nullptr);
  EXPECT_FALSE(node->GetComponent<LocalizationText>()->Subscribed());
  EXPECT_EQ(node->GetComponent<pf::Text>()->text(), "authored");
}

}  // namespace
}  // namespace hm
