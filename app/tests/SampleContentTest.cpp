// The sample content in content/ against the native code that reads it: the UI screen
// registry, the forbidden-word list, and the Lua globals the native screens call into.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/text/BadWordsComponent.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/ContentStore.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "ui/link/UIConfigManager.h"
#include "ui/lua/LuaHost.h"

namespace hm {
namespace {

struct WarningTap {
  std::vector<std::string> lines;
  WarningTap() {
    pf::Log::AddListener(this, [this](const std::string& m, const std::string&, pf::LogLevel l) {
      if (l >= pf::LogLevel::Warning) lines.push_back(m);
    });
  }
  ~WarningTap() { pf::Log::RemoveListener(this); }
};

pf::ContentStore& Content() {
  static pf::ContentStore store;
  static const bool rooted = (store.AddRoot("content"), true);
  (void)rooted;
  return store;
}

TEST(SampleContentTest, UIRegistryListsTheFormsTheClientOpens) {
  WarningTap log;
  auto text = Content().ReadText(UIConfigManager::AssetPath);
  ASSERT_TRUE(text.has_value());
  auto registry = UIConfigManager::Parse(*text, UIConfigManager::AssetPath);
  ASSERT_NE(registry, nullptr);
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  const std::vector<std::pair<std::string, std::string>> forms = {
      {"LoginUIForm", "Assets/GameMain/UI/Prefabs/Login.prefab"},
      {"RealNameAuthenticationUIForm", "Assets/GameMain/UI/Prefabs/RealNameAuthentication.prefab"},
      {"DialogUIForm", "Assets/GameMain/UI/Prefabs/Dialog/DialogUI.prefab"},
      {"LoadingUIForm", "Assets/GameMain/UI/Prefabs/LoadingUIForm.prefab"},
      {"FlashUIForm", "Assets/GameMain/UI/Prefabs/FlashUI.prefab"},
      {"InitBGUIForm", "Assets/GameMain/UI/Prefabs/InitBGUI.prefab"},
      {"UpdateTips", "Assets/GameMain/UI/Prefabs/UpdateTips.prefab"},
  };
  for (const auto& [name, prefab] : forms) {
    SCOPED_TRACE(name);
    const UIConfig* config = registry->GetConfig(name);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->m_AssetPath, prefab);
  }
  // Every template the registry names is in the content.
  for (const auto& [name, config] : registry->configs()) EXPECT_TRUE(Content().Exists(config.m_AssetPath)) << name;
}

TEST(SampleContentTest, ForbiddenWordListLoadsAndFilters) {
  WarningTap log;
  BadWordsComponent words;
  const std::optional<std::string> asset = Content().ReadText(BadWordsComponent::txtPath);
  ASSERT_TRUE(asset.has_value());
  words.AddBadWords(*asset);
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  struct Case {
    const char* text;
    bool match;
  } cases[] = {{"what a SCAM this is", true}, {"你是骗子", true}, {"hello commander", false}, {"", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(words.Match(c.text), c.match) << c.text;
    EXPECT_EQ(words.Replace(c.text) != c.text, c.match) << c.text;
  }
}

// The Lua the native screens and phases run through the host, over the sample scripts.
TEST(SampleContentTest, NativeLuaSnippetsRunAgainstTheSampleScripts) {
  WarningTap log;
  pf::World world;
  world.clock().UseSteppedSources();
  pf::Addressables assets(Content());
  assets.LoadContentCatalogAsync("catalog.json").WaitForCompletion();
  LuaHost::SetAssetSystem(&assets);
  pf::Node* node = pf::Node::Create("GameFramework");
  LuaHost* host = node->AddComponent<LuaHost>();
  ASSERT_TRUE(host->InitAsync());
  const char* snippets[] = {
      "UIHelper.ShowWaiting('',true)",
      "UIHelper.HideWaiting()",
      "TipsManager:GetInstance():show_tips('password_incorrect')",
      "UIManager:GetInstance():Push(UILayers.SYSTEM, 'ServerListLuaUI')",
      "UIManager:GetInstance():Push(UILayers.POPUP, \"Help\", 3000)",
      "UIManager:GetInstance():Push(UILayers.POPUP, 'MaintainNotifyUI',1700000000)",
      "UIManager:GetInstance():Broadcast(UIEventTypes.MOUSE_DOWN_NO_IGNORE_UI, 42)",
      "UIManager:GetInstance():ClearAllUI()",
      "return LocalizationManager:GetInstance():IsLoadDone()",
      "return FuncUnlockManager:GetInstance():IsFuncUnlock(3)",
      "return TutorialManager:GetInstance():IsTutorialStepCompleted(1, 2)",
  };
  for (const char* code : snippets) {
    const pf::LuaResult r = host->DoString(code, "chunkName");
    EXPECT_TRUE(r.ok()) << code << ": " << r.error;
  }
  // The waiting overlay follows show and hide.
  ASSERT_TRUE(host->DoString("UIHelper.ShowWaiting('',true)", "chunkName").ok());
  EXPECT_EQ(host->DoString("return tostring(UIHelper.IsWaiting())", "chunkName").First().ToString(), "true");
  ASSERT_TRUE(host->DoString("UIHelper.HideWaiting()", "chunkName").ok());
  EXPECT_EQ(host->DoString("return tostring(UIHelper.IsWaiting())", "chunkName").First().ToString(), "false");
  EXPECT_EQ(host->DoString("local r = UIHelper.received return r[#r].call", "chunkName").First().ToString(),
            "HideWaiting");
  pf::DestroyImmediate(node);
  LuaHost::SetAssetSystem(nullptr);
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

}  // namespace
}  // namespace hm
