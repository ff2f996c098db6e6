#pragma once
// The world-map scene on the troops' test world (tests only): detail rows with a near band, a
// middle band and a minimap band, the UI service with the map's groups and the sample form
// prefabs, the Lua host on the sample scripts, a map owned by a stand-in phase, and recorders
// for the HUD events the scene fires.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/entity/Entity.h"
#include "foundation/entity/EntityData.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entity/EntityGroup.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "link/player/MainPlayer.h"
#include "link/procedure/ProcedureGame.h"
#include "platform/assets/Addressables.h"
#include "platform/assets/ContentStore.h"
#include "platform/assets/PrefabLoader.h"
#include "platform/core/MainThread.h"
#include "platform/framework/UIComponent.h"
#include "platform/framework/UIGroup.h"
#include "platform/lua/LuaResult.h"
#include "ui/link/GUILink.h"
#include "ui/lua/LuaHost.h"
#include "worldmap/model/tests/MapFixture.h"
#include "worldmap/scene/GameScene.h"
#include "worldmap/scene/PlaceholderUIForm.h"
#include "worldmap/troops/tests/TroopWorld.h"

namespace hm::test {

// Near (10, -30]: ground, tile models, troop models, 3D mountains, 3D city borders; the
// building models of template 7.
// Middle (-30, -45]: far ground, tile models, no troops, 2D mountains, region overlay; no
// building models.
// Minimap (-45, -60]: no ground tiles, no models, minimap on, icon scale.
inline const char* kSceneRows = R"({"rows": [
  {"key": "1", "value": {"camera": [10, -30], "mapground": 0, "1": 1, "team": 2, "mountainshowtype": 2,
                         "areaLine": 0, "minimap": 0, "clickResponseType": 1, "7": 2}},
  {"key": "2", "value": {"camera": [-30, -45], "mapground": 1, "1": 1, "team": 0, "mountainshowtype": 1,
                         "areaLine": 1, "minimap": 0, "7": 1}},
  {"key": "3", "value": {"camera": [-45, -60], "mapground": 2, "1": 0, "team": 0, "mountainshowtype": 0,
                         "areaLine": 1, "minimap": 1, "mapIconScale": 2}}]})";
constexpr float kNear = -20;
constexpr float kMiddle = -40;
constexpr float kMinimap = -50;

inline const char* kSceneForms[] = {GameScene::kRightMenuAsset, GameScene::kMainMenuAsset, GameScene::kTopMenuAsset,
                                    GameScene::kGMAsset, GameScene::kTroopUIAsset};

class SceneWorld : public TroopWorld {
 public:
  using Json = nlohmann::ordered_json;

  // Table file name ("teams.txt") -> its rows, in place of the world's own.
  using Tables = std::map<std::string, std::string>;

  // The scene's map: `generated` (a blank 60 x 60 by default), owned by `phase`; `tables` add
  // or replace configuration tables.
  explicit SceneWorld(GeneratedMap generated = Blank(60, 60), Tables tables = {}) {
    data->maxView = -60;
    cfg->SetTextAssetLoader([tables](const std::string& asset, GameConfigComponent::TextLoaded done) {
      std::string text = R"({"rows": []})";
      if (asset.find("stepless_map") != std::string::npos) text = kSceneRows;
      if (asset.find("/heroes.txt") != std::string::npos) text = kHeroRows;
      for (const auto& [file, rows] : tables) {
        if (asset.size() > file.size() && asset.compare(asset.size() - file.size() - 1, std::string::npos, "/" + file) == 0)
          text = rows;
      }
      const bool table = asset.find("/db/") != std::string::npos;
      pf::MainThread::Post([done, text, table] {
        if (table) {
          done(text, "");
        } else {
          done(std::nullopt, "missing");
        }
      });
    });
    cfg->UnInit();
    cfg->LoadConfigs();
    EXPECT_TRUE(StepUntil([this] { return cfg->IsInit(); }));
    GameScene::Instance()->Dispose();

    GUILink::RegisterType();
    PlaceholderUIForm::RegisterType();
    static bool rooted = (pf::ContentStore::Shared().AddRoot("content"), true);
    (void)rooted;
    ui = Add<pf::UIComponent>();
    GameEntry::InitBuiltinComponents();
    for (const char* group : {"Menu", "Tips", "Debug"}) ui->AddUIGroup(group);
    pf::AssetLoader& loader = services->GetComponent<pf::BaseComponent>()->GetAssetLoader();
    for (const char* key : kSceneForms) {
      const std::string asset = key;
      loader.RegisterTemplate(asset, [asset]() -> pf::Node* {
        auto t = pf::PrefabLoader::Load(asset);
        return t ? pf::Instantiate(*t) : nullptr;
      });
    }
    BootLua();

    GameScene::Instance()->SetGround({});
    phase.ground = Build(generated);
    map = phase.ground;
    for (auto* e : {&bottomRight, &topRight, &topLeft, &hud}) e->clear();
    Record<HideMainFaceBottomRight>(bottomRight, [](auto& e) { return e.Isshow(); });
    Record<HideMainFaceTopRight>(topRight, [](auto& e) { return e.Isshow(); });
    Record<HideMainFaceTopLeft>(topLeft, [](auto& e) { return e.Isshow(); });
    Record<CameraDisChangeHudArgs>(hud, [](auto& e) { return e.IsShow(); });
  }
  ~SceneWorld() {
    GameScene::Instance()->Dispose();
    GameEntry::SetLuaComp(nullptr);
  }

  // The player record of the login reply.
  static void Login(const Json& player) { MainPlayer::OnLogin(player); }

  void Init() { GameScene::Instance()->Init(phase, phase.ground); }

  // The view distance moved and the camera reported it; the handler runs before this returns.
  void Distance(float view) {
    SetView(view);
    events->FireNow(this, CameraDistanceArgs::Create());
  }

  // The id of a marker entity the entity service shows (a stand-in for a cell's display).
  int ShowMarker() {
    const int id = EntityExtension::ShowEntity<Entity>(entity, kMarkerModel, EntityGroup::Build,
                                                       std::make_shared<EntityData>(EntityExtension::GenerateSerialId(entity)));
    EXPECT_TRUE(StepUntil([&] { return entity->HasEntity(id); }));
    return id;
  }

  std::string Lua(const std::string& code) {
    pf::LuaResult r = lua->DoString(code, "chunkName");
    if (r.failed()) ADD_FAILURE() << r.error;
    return r.First().IsString() ? r.First().ToString() : std::string();
  }
  // The calls `manager` recorded under `call`, each as "[arguments joined by ,]", in order.
  std::string Recorded(const std::string& manager, const std::string& call) {
    return Lua("local out = {} for _, c in ipairs(" + manager + ".received) do if c.call == '" + call +
               "' then local a = {} for i = 1, c.n do a[#a + 1] = tostring(c[i]) end out[#out + 1] = "
               "'[' .. table.concat(a, ',') .. ']' end end return table.concat(out)");
  }
  std::string SceneCalls(const std::string& call) { return Recorded("GameScene:GetInstance()", call); }

  // The asset names of the forms open in a group, in opening order (serial ids ascend).
  std::vector<std::string> FormsIn(const char* group) const {
    std::vector<pf::UIFormLogic*> forms;
    if (pf::UIGroup* g = ui->GetUIGroup(group)) forms = g->GetAllUIForms();
    std::sort(forms.begin(), forms.end(), [](auto* a, auto* b) { return a->SerialId() < b->SerialId(); });
    std::vector<std::string> out;
    for (pf::UIFormLogic* f : forms) out.push_back(f->UIFormAssetName());
    return out;
  }

  ProcedureGame phase;
  pf::UIComponent* ui = nullptr;
  LuaHost* lua = nullptr;
  // The Isshow / IsShow values of the HUD events as they were handled.
  std::vector<bool> bottomRight, topRight, topLeft, hud;

 private:
  template <class T, class F>
  void Record(std::vector<bool>& into, F value) {
    m_kRecorders.emplace_back(*events, T::EventId, pf::EventHandler(&into, [&into, value](void*, pf::BaseEventArgs& e) {
                                into.push_back(value(static_cast<T&>(e)));
                              }));
  }

  void BootLua() {
    static std::unique_ptr<pf::Addressables> assets = [] {
      pf::ContentStore::Shared().RegisterMemory(
          "scene-test-catalog.json",
          R"({"id": "scene", "version": "1", "entries": [{"folder": "Assets/GameMain/LuaFile", "labels": ["SCR"]}]})");
      auto a = std::make_unique<pf::Addressables>(pf::ContentStore::Shared());
      a->LoadContentCatalogAsync("scene-test-catalog.json").WaitForCompletion();
      return a;
    }();
    LuaHost::SetAssetSystem(assets.get());
    lua = Add<LuaHost>();
    ASSERT_TRUE(lua->InitAsync());
    GameEntry::SetLuaComp(lua);
    Lua("GameScene:Reset() UIManager:Reset() UIHelper.received = {}");
  }

  std::vector<pf::EventSubscription> m_kRecorders;
};

}  // namespace hm::test
