// The sample content in content/ against the native code that reads it: the UI screen
// registry, the forbidden-word list, the Lua globals the native screens call into, the UI art
// the launch phase loads in advance, and the world map of the demo (the season scene, the
// detail rows, the map data asset, the placeholder forms and the templates the march shows).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/StartScene.h"
#include "foundation/config/GameConfigComponent.h"
#include "foundation/config/TilesConfig.h"
#include "foundation/definition/GameDef.h"
#include "foundation/entity/AssetUtility.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/resource/QueuedResourceComponent.h"
#include "foundation/text/BadWordsComponent.h"
#include "foundation/utility/UT_Helper.h"
#include "link/procedure/ProcedureInit.h"
#include "link/tests/GameWorld.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/ContentStore.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/MainThread.h"
#include "platform/core/World.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/CanvasTypes.h"
#include "platform/canvas/Image.h"
#include "platform/canvas/RawImage.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/LayerSettings.h"
#include "platform/engine/Material.h"
#include "platform/engine/Volume.h"
#include "platform/engine/SpriteAtlas.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/EventComponent.h"
#include "platform/framework/UIComponent.h"
#include "ui/extensions/ImageExtension.h"
#include "ui/extensions/RawImageExtension.h"
#include "ui/helper/UI_Controller.h"
#include "ui/link/UIConfigManager.h"
#include "ui/lua/LuaHost.h"
#include "screens/map/TiledUIForm.h"
#include "worldmap/camera/CameraController.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/model/GroundLink.h"
#include "worldmap/model/tests/MapFixture.h"
#include "worldmap/scene/GameScene.h"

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

// The base, UI and resource services over the content folder on a world of stepped clocks, the
// entry slots pointing at them while it lives; the shared content roots and the main-thread
// queue are as they were once it ends.
class ContentUIServices {
 public:
  ContentUIServices() : m_kRoots(pf::ContentStore::Shared().Roots()) {
    pf::CanvasTypes::Register();
    pf::MainThread::Clear();
    pf::MainThread::BindToCurrentThread();
    pf::ContentStore::Shared().SetRoots({"content"});
    assets = std::make_unique<pf::Addressables>(pf::ContentStore::Shared());
    world = std::make_unique<pf::World>();
    world->clock().UseSteppedSources();
    services = pf::Node::Create("Services");
    services->SetActive(false);
    services->AddComponent<pf::BaseComponent>();
    services->AddComponent<pf::UIComponent>();
    services->AddComponent<QueuedResourceComponent>()->SetAddressables(assets.get());
    services->SetActive(true);
    FillSlots();
  }
  ~ContentUIServices() {
    pf::DestroyImmediate(services);
    world.reset();
    assets.reset();
    pf::MainThread::Clear();
    pf::ContentStore::Shared().SetRoots(m_kRoots);
    FillSlots();
  }
  // Fixed steps until done holds, 200 at the most.
  bool StepUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 200 && !done(); ++i) world->Step(world->clock().fixedDeltaTime());
    return done();
  }

  std::unique_ptr<pf::Addressables> assets;
  std::unique_ptr<pf::World> world;
  pf::Node* services = nullptr;

 private:
  // Points the entry slots at the services of the moment, quietly.
  static void FillSlots() {
    const pf::LogLevel console = pf::Log::ConsoleLevel();
    pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);
    GameEntry::InitBuiltinComponents();
    pf::Log::SetConsoleLevel(console);
  }

  std::vector<std::filesystem::path> m_kRoots;
};

// The 25 atlases of the launch phase load through the UI service and the resource queue
// without a warning or an error; the login screen's server icons are in "Login".
TEST(SampleContentTest, TheAdvanceAtlasesLoadCleanly) {
  ContentUIServices ui;
  UI_Controller* art = UI_Controller::Instance();
  ASSERT_NE(art, nullptr);
  WarningTap log;
  art->Init();
  ui.StepUntil([&] { return art->AtlasMap().size() >= UI_Controller::m_altlasdic.size(); });
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  ASSERT_EQ(art->AtlasMap().size(), UI_Controller::m_altlasdic.size());
  for (const auto& [name, atlas] : art->AtlasMap()) EXPECT_NE(atlas, nullptr) << name;
  for (const char* icon : {"pic_server_00", "pic_server_01", "pic_server_02", "pic_server_03"}) {
    std::shared_ptr<pf::Sprite> sprite = art->GetSprite("Login", icon);
    ASSERT_NE(sprite, nullptr) << icon;
    EXPECT_EQ(sprite->size(), (pf::Vec2{16, 16}));
  }
}

// The grey look of the image extensions: the grey material loads through the UI service and
// the resource queue as a material, without a warning, and each greyed graphic gets its own copy.
TEST(SampleContentTest, TheGrayMaterialLoadsCleanly) {
  ContentUIServices ui;
  pf::Node* canvas = pf::Node::Create("Canvas");
  canvas->AddComponent<pf::RectTransform>();
  canvas->AddComponent<pf::Canvas>();
  auto widget = [&](const char* name) {
    pf::Node* n = pf::Node::Create(name, canvas);
    n->AddComponent<pf::RectTransform>();
    return n;
  };
  pf::Image* image = widget("Icon")->AddComponent<pf::Image>();
  pf::RawImage* raw = widget("Photo")->AddComponent<pf::RawImage>();
  WarningTap log;
  ImageExtension::SetGray(image, true);
  RawImageExtension::SetGray(raw, true);
  ui.StepUntil([&] { return image->material != nullptr && raw->material != nullptr; });
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  for (const pf::Graphic* g : std::initializer_list<const pf::Graphic*>{image, raw}) {
    SCOPED_TRACE(g->node()->name());
    ASSERT_NE(g->material, nullptr);
    EXPECT_EQ(g->material->name(), "GrayMaterial (Instance)");
    EXPECT_EQ(g->material->shader(), "UI/Gray");
  }
  EXPECT_NE(image->material, raw->material) << "an own copy each";
  pf::DestroyImmediate(canvas);
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// The hero of the demo's troop 1001.
constexpr int kDemoHero = 1001;

// The demo's city: the first building of the demo scenario's "fixed_units" push.
nlohmann::json DemoCity() {
  std::ifstream in("content/devserver/demo.json");
  std::stringstream text;
  text << in.rdbuf();
  const nlohmann::json scenario = nlohmann::json::parse(text.str(), nullptr, false);
  if (!scenario.is_object()) return {};
  for (const auto& rule : scenario.value("rules", nlohmann::json::array())) {
    for (const auto& frame : rule.value("frames", nlohmann::json::array())) {
      const nlohmann::json& body = frame.is_object() ? frame.value("frame", nlohmann::json()) : frame;
      if (body.is_array() && body.size() > 1 && body[0] == "evt" && body[1].is_array() && body[1].size() > 2 &&
          body[1][0] == "fixed_units" && body[1][2].is_object() && !body[1][2].empty()) {
        return body[1][2].begin().value();
      }
    }
  }
  return {};
}

// The demo scenario's cells by the map's hex rule: the units push lists the cells within 2 of
// the city's [40,40], the city's footprint is the ring around it.
TEST(SampleContentTest, TheDemoScenarioNamesTheCellsAroundTheCity) {
  std::unique_ptr<Ground> map = test::Build(test::Blank(60, 60));
  auto cells = [&](int radius, bool withCentre) {
    std::set<std::pair<int, int>> out;
    for (int index : map->GetAreaTileds(40, 40, radius)) {
      const Ground::Pos p = map->Index2TiledPos(index);
      if (withCentre || p[0] != 40 || p[1] != 40) out.insert({p[0], p[1]});
    }
    return out;
  };
  std::ifstream in("content/devserver/demo.json");
  std::stringstream text;
  text << in.rdbuf();
  const nlohmann::json scenario = nlohmann::json::parse(text.str(), nullptr, false);
  ASSERT_TRUE(scenario.is_object());
  std::set<std::pair<int, int>> units;
  for (const auto& rule : scenario["rules"]) {
    for (const auto& frame : rule["frames"]) {
      const nlohmann::json& body = frame.is_object() ? frame["frame"] : frame;
      if (body[0] == "evt" && body[1][0] == "units") {
        for (const auto& [key, unit] : body[1][2].items()) {
          const nlohmann::json pos = nlohmann::json::parse(key);
          units.insert({pos[0].get<int>(), pos[1].get<int>()});
        }
      }
    }
  }
  EXPECT_EQ(units, cells(2, true));
  std::set<std::pair<int, int>> footprint;
  for (const auto& p : DemoCity().value("pos_list", nlohmann::json::array())) footprint.insert({p[0].get<int>(), p[1].get<int>()});
  EXPECT_EQ(footprint, cells(1, false));
}

// The world map of the demo as one set: the season scene's rig, ground link and volume, the
// detail rows, the map data asset and the demo's city row. At the rig's default view the
// troops ("team"), the cells ("1"), the territory ("controlArea") and the city (its building's
// detail key) show.
TEST(SampleContentTest, AtTheDefaultViewTheDemoMapShowsTroopsCellsTerritoryAndTheCity) {
  StartScene::RegisterFormTypes();
  pf::MainThread::Clear();
  pf::MainThread::BindToCurrentThread();
  pf::ContentStore& shared = pf::ContentStore::Shared();
  const std::vector<std::filesystem::path> roots = shared.Roots();
  shared.SetRoots({"content"});
  {
    test::GameWorld world(0.02f);
    // The tables of the content, through the resource service as the client reads them.
    ASSERT_TRUE(world.Add<pf::BaseComponent>()->ApplyOverrides({{"OnlineDB=false", "NeedLog=false"}}));
    world.Add<pf::EventComponent>();
    world.Add<QueuedResourceComponent>();
    GameConfigComponent* cfg = world.Add<GameConfigComponent>();
    {
      // Only the services the tables and the scene need: GameEntry names the others.
      const pf::LogLevel console = pf::Log::ConsoleLevel();
      pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);
      world.Wake();
      world.Step();
      pf::Log::SetConsoleLevel(console);
    }
    WarningTap log;
    cfg->LoadConfigs();
    ASSERT_TRUE(world.StepUntil([&] { return cfg->IsInit() && cfg->MapDataConfigAsset != nullptr; }));
    EXPECT_FALSE(cfg->LoadFailed()) << cfg->FailedViews().front();
    EXPECT_NE(cfg->MapDataConfigAsset, nullptr);

    auto scene = pf::Addressables::Shared().LoadSceneAsync("Assets/GameMain/Scenes/SeasonScene.morva",
                                                           pf::LoadSceneMode::Additive);
    ASSERT_TRUE(world.StepUntil([&] { return scene.IsDone(); }));
    ASSERT_TRUE(scene.Succeeded()) << scene.Error();
    CameraController* rig = pf::FindFirstObjectOfType<CameraController>(true);
    ASSERT_NE(rig, nullptr);
    EXPECT_NE(pf::FindFirstObjectOfType<GroundLink>(true), nullptr);
    EXPECT_NE(pf::FindFirstObjectOfType<pf::Volume>(true), nullptr);

    const nlohmann::json city = DemoCity();
    ASSERT_TRUE(city.is_object());
    const int cityId = city.value("id", 0);
    const TilesConfig* row = cfg->GetConfig<TilesConfig>(cityId, "tiles");
    ASSERT_NE(row, nullptr) << cityId;
    EXPECT_EQ(row->type, 3);
    EXPECT_EQ(row->adminLevel, 1);
    EXPECT_LT(cityId, 1001) << "clear of the generated map's ids";
    Tiled cell;
    cell.building.tid = city.value("tid", 0);
    cell.building.id = cityId;

    const float view = static_cast<float>(rig->GetDefaultView());
    for (const std::string key : {std::string("team"), std::string("1"), std::string("controlArea"),
                                  cell.GetStepLessType()}) {
      EXPECT_GT(GameScene::Instance()->GetStepLess(view, key), 0) << key << " at " << view;
    }
    // The demo troop's hero row names a model of the content.
    const std::string model = cfg->GetHeroConfig(kDemoHero).sceneModel;
    EXPECT_NE(pf::PrefabLoader::Load(model), nullptr) << model;
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    GameScene::Instance()->Dispose();
  }
  shared.SetRoots(roots);
  pf::MainThread::Clear();
}

// The placeholder forms and the templates the demo's march shows load as templates without a
// line: the menus, the cell panel and the HUD canvas; the troop, its hero and pet, the city
// model and banner, the area-line pieces of the player's cells, the terrain tiles and the
// extensionless mountain range.
TEST(SampleContentTest, TheDemosFormsAndTemplatesLoadCleanly) {
  StartScene::RegisterFormTypes();
  pf::MainThread::Clear();
  pf::ContentStore& shared = pf::ContentStore::Shared();
  const std::vector<std::filesystem::path> roots = shared.Roots();
  shared.SetRoots({"content"});
  ASSERT_TRUE(pf::LayerSettings::Load(StartScene::kLayerSettingsAsset));
  std::vector<std::string> templates = {
      GameScene::kMainMenuAsset,
      GameScene::kRightMenuAsset,
      GameScene::kTopMenuAsset,
      TiledUIForm::kAsset,
      ProcedureInit::HudAsset,
      AssetUtility::GetHeroEntityAsset("TroopBase"),
      std::string(GameDef::P_P_Water01),
      std::string(GameDef::MapZHdiban),
      UT_Helper::Format(GameDef::MapWalkEffect, GameDef::FX_WorldMap_Occupy_01_City),
      std::string(GameDef::Resource_Node),
      UT_Helper::Format(GameDef::TiledModelPath, "Ground_plain_01"),
      UT_Helper::Format(GameDef::TiledModelPath, "Ground_peak_a_01"),
      AssetUtility::GetEntityAsset("HexTile_Pasture2"),
      AssetUtility::GetEntityAsset("HexTile_Pasture3"),
  };
  for (std::string_view piece : {GameDef::AreaLineLeft, GameDef::AreaLineRight, GameDef::AreaLineCenter1,
                                 GameDef::AreaLineCenter2, GameDef::AreaMesh}) {
    templates.push_back(UT_Helper::Format(piece, "green"));
  }
  WarningTap log;
  for (const std::string& asset : templates) EXPECT_NE(pf::PrefabLoader::Load(asset), nullptr) << asset;
  {
    pf::Addressables assets(shared);
    auto range = assets.LoadAssetAsync(std::string(Ground::mountainRangePath), pf::AssetType::Of<pf::Object>());
    range.WaitForCompletion();
    ASSERT_TRUE(range.Succeeded()) << range.Error();
    EXPECT_NE(range.Asset<pf::Node>(), nullptr);
    assets.Release(range);
  }
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  pf::Layers::Reset();
  shared.SetRoots(roots);
  pf::MainThread::Clear();
}

}  // namespace
}  // namespace hm
