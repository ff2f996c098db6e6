// The sample content in content/ against the native code that reads it: the UI screen
// registry, the forbidden-word list, the Lua globals the native screens call into, and the UI
// art the launch phase loads in advance.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/entry/GameEntry.h"
#include "foundation/resource/QueuedResourceComponent.h"
#include "foundation/text/BadWordsComponent.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/ContentStore.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/MainThread.h"
#include "platform/core/World.h"
#include "platform/canvas/CanvasTypes.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/SpriteAtlas.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/UIComponent.h"
#include "ui/helper/UI_Controller.h"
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
      "FuncUnlockManager:GetInstance():Cs_RegisterLockFunc({13, nil})",
      "FuncUnlockManager:GetInstance():Cs_UnregisterLockFunc({13, nil})",
      "return TutorialManager:GetInstance():IsTutorialStepCompleted(1, 2)",
  };
  for (const char* code : snippets) {
    const pf::LuaResult r = host->DoString(code, "chunkName");
    EXPECT_TRUE(r.ok()) << code << ": " << r.error;
  }
  // The entry module read the native side when it started.
  EXPECT_EQ(host->DoString("local G = require 'GameEntry' "
                           "return tostring(G.platform == CS.pf.RuntimePlatform.LinuxPlayer) .. "
                           "table.concat(G.typeNames, ',')",
                           "chunkName")
                .First()
                .ToString(),
            "truenumber,string");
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

// The 25 atlases of the launch phase load through the UI service and the resource queue
// without a warning or an error; the login screen's server icons are in "Login".
TEST(SampleContentTest, TheAdvanceAtlasesLoadCleanly) {
  // Points the entry slots at the services of the moment, quietly.
  auto fillSlots = [] {
    const pf::LogLevel console = pf::Log::ConsoleLevel();
    pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);
    GameEntry::InitBuiltinComponents();
    pf::Log::SetConsoleLevel(console);
  };
  pf::CanvasTypes::Register();
  pf::MainThread::Clear();
  pf::MainThread::BindToCurrentThread();
  pf::ContentStore& shared = pf::ContentStore::Shared();
  const std::vector<std::filesystem::path> roots = shared.Roots();
  shared.SetRoots({"content"});
  {
    pf::Addressables assets(shared);
    pf::World world;
    world.clock().UseSteppedSources();
    pf::Node* services = pf::Node::Create("Services");
    services->SetActive(false);
    services->AddComponent<pf::BaseComponent>();
    services->AddComponent<pf::UIComponent>();
    services->AddComponent<QueuedResourceComponent>()->SetAddressables(&assets);
    services->SetActive(true);
    fillSlots();
    UI_Controller* art = UI_Controller::Instance();
    ASSERT_NE(art, nullptr);
    WarningTap log;
    art->Init();
    for (int i = 0; i < 200 && art->AtlasMap().size() < UI_Controller::m_altlasdic.size(); ++i) {
      world.Step(world.clock().fixedDeltaTime());
    }
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    ASSERT_EQ(art->AtlasMap().size(), UI_Controller::m_altlasdic.size());
    for (const auto& [name, atlas] : art->AtlasMap()) EXPECT_NE(atlas, nullptr) << name;
    for (const char* icon : {"pic_server_00", "pic_server_01", "pic_server_02", "pic_server_03"}) {
      std::shared_ptr<pf::Sprite> sprite = art->GetSprite("Login", icon);
      ASSERT_NE(sprite, nullptr) << icon;
      EXPECT_EQ(sprite->size(), (pf::Vec2{16, 16}));
    }
    pf::DestroyImmediate(services);
  }
  pf::MainThread::Clear();
  shared.SetRoots(roots);
  fillSlots();
}

}  // namespace
}  // namespace hm
