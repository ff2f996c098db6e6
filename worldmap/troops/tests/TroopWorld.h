/*
 * Builds a ready-to-run world for troop tests on top of CameraWorld. The constructor adds the
 * services, reloads the configs from in-memory text, registers prefab factories, installs a blank
 * ground and starts recording three events. A test then usually makes a record with TroopJson,
 * passes it to Show, which registers it and steps until the entity exists, and calls SettleModels
 * before looking at hero or pet. Zoom and FocusOn move the camera, and the public vectors collect
 * what the troop code announced. The ground and hero lookup are installed globally, so the
 * destructor takes them out again.
 */
#pragma once
// Troops on the camera's test world (tests only): the entity and state-machine services, a
// blank 60 x 60 map as the scene's ground, detail rows where "team" is 2 (models) nearer than
// view distance -30 and 1 (icons) beyond, hero rows, and in-memory templates for the troop,
// hero models, pets, effects and a marker. The hero lookup of the records is installed as the
// client installs it.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/config/GameConfigComponent.h"
#include "foundation/definition/GameDef.h"
#include "foundation/entity/AssetUtility.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entity/EntityGroup.h"
#include "foundation/entity/HeroConfigSource.h"
#include "foundation/entity/TroopData.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/events/TroopStatusChangedArgs.h"
#include "platform/core/Layers.h"
#include "platform/core/MainThread.h"
#include "platform/core/Node.h"
#include "platform/engine/Animator.h"
#include "platform/engine/BoxCollider.h"
#include "platform/framework/AssetLoader.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/EntityComponent.h"
#include "platform/framework/EventSubscription.h"
#include "platform/framework/FsmComponent.h"
#include "worldmap/camera/tests/CameraWorld.h"
#include "worldmap/model/Ground.h"
#include "worldmap/model/tests/MapFixture.h"
#include "worldmap/scene/GameScene.h"
#include "worldmap/troops/TroopLogic.h"
#include "worldmap/troops/TroopPetRotation.h"

namespace hm::test {

// Used twice: handed to CameraWorld at construction, and served again as the stepless_map table
// when TroopWorld reloads the configs.
inline const char* kTroopRows = R"({"rows": [
  {"key": "1", "value": {"camera": [10, -30], "team": 2}},
  {"key": "2", "value": {"camera": [-30, -60], "team": 1}}]})";

// Hero 1 has a model and march effects; hero 2 a model only.
inline const char* kHeroRows = R"({"rows": [
  {"key": 1, "value": {"id": 1, "sceneModel": "Assets/Heroes/H1.prefab", "scenewalk": "walk1", "scenerun": "run1",
                      "sceneinjuryretreat": "escape1"}},
  {"key": 2, "value": {"id": 2, "sceneModel": "Assets/Heroes/H1.prefab"}}]})";

// Must equal the sceneModel strings in kHeroRows, because the hero template is registered under
// this path. The marker path below appears in no hero row.
inline const std::string kHeroModel = "Assets/Heroes/H1.prefab";
inline const std::string kMarkerModel = "Assets/Heroes/Marker.prefab";
// Turns an effect name from a hero row into its asset path: "walk1" gives
// "Assets/Art/VFX/Prefab/WorldMap/walk1.prefab".
inline std::string WalkEffect(const std::string& name) { return "Assets/Art/VFX/Prefab/WorldMap/" + name + ".prefab"; }

inline RigOptions TroopRig() {
  RigOptions o;
  o.focus = {60, 0, 60};
  return o;
}

class TroopWorld : public CameraWorld {
 public:
  using Json = nlohmann::ordered_json;

  explicit TroopWorld(std::string parameters = R"({"rows": []})")
      : CameraWorld(kTroopRows, TroopRig()), m_kParameters(std::move(parameters)) {
    // Both components are added before the GameEntry init calls, so they already exist when those
    // run.
    entity = Add<pf::EntityComponent>();
    AddEntityGroups(*entity);
    fsm = Add<pf::FsmComponent>();
    GameEntry::InitBuiltinComponents();
    GameEntry::InitCustomComponents();
    cfg->SetTextAssetLoader([this](const std::string& asset, GameConfigComponent::TextLoaded done) {
      std::string text = R"({"rows": []})";
      // A later match overwrites an earlier one, and a table with no match stays an empty row set.
      // For example, a path with "/db/" ending in "/heroes.txt" gets kHeroRows, while a path
      // without "/db/" is reported missing whatever text was chosen.
      if (asset.find("stepless_map") != std::string::npos) text = kTroopRows;
      if (asset.find("/heroes.txt") != std::string::npos) text = kHeroRows;
      if (asset.find("/parameters.txt") != std::string::npos) text = m_kParameters;
      const bool table = asset.find("/db/") != std::string::npos;
      // The answer is posted rather than given inline, so loading finishes only as the world is
      // stepped. The captures are copies because the loader has returned by then.
      pf::MainThread::Post([done, text, table] {
        if (table) {
          done(text, "");
        } else {
          done(std::nullopt, "missing");
        }
      });
    });
    // Drops the loaded state before reloading through the new loader; an IsInit still true from
    // before would end the wait below at once.
    cfg->UnInit();
    cfg->LoadConfigs();
    EXPECT_TRUE(StepUntil([this] { return cfg->IsInit(); }));
    HeroConfigSource::Set([](int tid) -> std::optional<HeroConfig> {
      HeroConfig row = GameEntry::GameCfg()->GetHeroConfig(tid);
      // An id of 0 marks a row that was not found, so callers get nullopt instead of a blank hero.
      return row.id != 0 ? std::optional<HeroConfig>(row) : std::nullopt;
    });
    RegisterTemplates();
    map = Build(Blank(60, 60));
    GameScene::Instance()->SetGround(map);
    // Read once here; later Zoom or FocusOn calls do not update it.
    centre = camera->Camera2GroundTile();
    m_kHide = pf::EventSubscription(*events, TroopLogicHide::EventId,
                                    pf::EventHandler(this, [this](void*, pf::BaseEventArgs& e) {
                                      hidden.push_back(static_cast<TroopLogicHide&>(e).Gid());
                                    }));
    m_kStatus = pf::EventSubscription(*events, TroopStatusChangedArgs::EventId,
                                      pf::EventHandler(this, [this](void*, pf::BaseEventArgs& e) {
                                        statusChanged.push_back(static_cast<TroopStatusChangedArgs&>(e).Guid());
                                      }));
    m_kHud = pf::EventSubscription(*events, HideOrShowHudArgs::EventId,
                                   pf::EventHandler(this, [this](void*, pf::BaseEventArgs& e) {
                                     auto& h = static_cast<HideOrShowHudArgs&>(e);
                                     huds.push_back({h.EntityID(), h.IsShow()});
                                   }));
  }
  // Clears the name of layer 8 only if this world gave it, so a name that was already loaded
  // survives.
  ~TroopWorld() {
    HeroConfigSource::Set({});
    GameScene::Instance()->SetGround({});
    if (m_bNamedPlayer) pf::Layers::SetName(8, "");
  }

  // The game's "Player" layer (named for this world when the game's layer names are not loaded).
  int PlayerLayer() {
    // A second call finds the name and skips the assignment, so the flag keeps recording that this
    // world set it.
    if (pf::Layers::NameToLayer("Player") < 0) m_bNamedPlayer = pf::Layers::SetName(8, "Player");
    return pf::Layers::NameToLayer("Player");
  }

  void RegisterTemplates() {
    pf::AssetLoader& loader = services->GetComponent<pf::BaseComponent>()->GetAssetLoader();
    loader.RegisterTemplate(AssetUtility::GetHeroEntityAsset("TroopBase"), [this] {
      pf::Node* n = pf::Node::Create("TroopBase");
      n->SetLayer(PlayerLayer());
      n->AddComponent<pf::BoxCollider>();
      // petRows is read when the factory runs, not at registration, so a test fills it before
      // showing the troop.
      n->AddComponent<TroopPetRotation>()->RotationData = petRows;
      pf::Node::Create("FX_WorldMapHit", n);
      return n;
    });
    // Returns a factory that holds its own copy of the name. The Animator sits on the child
    // "Body", not on the root.
    auto animated = [](const std::string& name) {
      return [name] {
        pf::Node* n = pf::Node::Create(name);
        pf::Node::Create("Body", n)->AddComponent<pf::Animator>();
        return n;
      };
    };
    loader.RegisterTemplate(kHeroModel, animated("H1"));
    loader.RegisterTemplate(kMarkerModel, animated("Marker"));
    for (std::string_view pet : {GameDef::P_P_Water01, GameDef::P_P_Fire01, GameDef::P_P_Wind01, GameDef::P_P_Earth01})
      loader.RegisterTemplate(std::string(pet), animated("Pet"));
    auto plain = [](const std::string& name) {
      return [name] { return pf::Node::Create(name); };
    };
    loader.RegisterTemplate(std::string(GameDef::FX_WorldMap_Checked_01), plain("Ring"));
    for (const char* e : {"walk1", "run1", "escape1"}) loader.RegisterTemplate(WalkEffect(e), plain(e));
  }

  // A server troop record standing on cell pos.
  static Json TroopJson(int64_t guid, int status, hm::Ground::Pos pos, bool route = false, int armType = 1,
                        Json heros = Json::parse(R"([{"tid": 1}])")) {
    Json j = {{"guid", guid}, {"aid", 5}, {"gid", 0}, {"status", status}, {"arm_type", armType},
              {"cur_pos", {pos[0], pos[1]}}, {"heros", heros}};
    if (route) {
      // A straight march of three cells along the first axis: from (10, 20) the path is (10, 20),
      // (13, 20) and the target (13, 20). The caller picks a cell with that much room. The pairs
      // become arrays because nlohmann builds an object only from pairs that start with a string.
      j["route"] = {{"distance", 3},
                    {"from_pos", {pos[0], pos[1]}},
                    {"path", {{pos[0], pos[1]}, {pos[0] + 3, pos[1]}}},
                    {"start_time", 0},
                    {"target_pos", {pos[0] + 3, pos[1]}}};
    }
    return j;
  }

  // Registers the troop on the map and gives its record a client id.
  std::shared_ptr<TroopData> Register(const Json& troop) {
    const int64_t guid = troop.at("guid").get<int64_t>();
    map->AddOrUpdateTroop(guid, troop);
    std::shared_ptr<TroopData> record = map->GetTroopData(guid);
    EXPECT_NE(record, nullptr);
    // A record that already has an id keeps it. The null check is needed since EXPECT_NE does not
    // stop the test, and null is then returned.
    if (record && record->Id() == 0) record->ResetEntityId();
    return record;
  }

  // Shows the record's troop entity and waits until it is shown.
  TroopLogic* Show(const std::shared_ptr<TroopData>& record) {
    // Waits for the troop entity alone; its hero model and pet are separate entities, covered by
    // SettleModels.
    const int id = EntityExtension::ShowTroopEntity<TroopLogic>(entity, record);
    EXPECT_TRUE(StepUntil([&] { return entity->HasEntity(id); }));
    return entity->GetEntity<TroopLogic>(id);
  }
  TroopLogic* Show(const Json& troop) { return Show(Register(troop)); }

  // Waits until the troop's hero model and pet (when it asked for them) are loaded.
  void SettleModels(TroopLogic* troop) {
    // An entity id of 0 means none was requested and counts as settled. The ids are read afresh at
    // each check.
    EXPECT_TRUE(StepUntil([&] {
      return (troop->HeroEntity() == 0 || entity->HasEntity(troop->HeroEntity())) &&
             (troop->ElementEntity() == 0 || entity->HasEntity(troop->ElementEntity()));
    }));
  }

  template <class TState>
  static bool In(TroopLogic* troop) {
    // False for a null troop, a missing state machine or no current state. The dynamic_cast also
    // accepts states derived from TState.
    return troop != nullptr && troop->troopFsm != nullptr &&
           dynamic_cast<TState*>(troop->troopFsm->CurrentState()) != nullptr;
  }

  void FireNow(pf::BaseEventArgs* e) { events->FireNow(this, e); }
  // The camera's view distance moved and the camera reported it.
  void Zoom(float view) {
    // With kTroopRows, Zoom(-20) falls in the row with team 2 and Zoom(-40) in the one with team
    // 1.
    SetView(view);
    FireNow(CameraDistanceArgs::Create());
  }
  // The rig moved so that its focus is the cell (x, y).
  void FocusOn(hm::Ground::Pos cell) {
    const pf::Vec3 p = map->GetWorldPosByTiledPos(cell);
    const pf::Quat rotation = rig->transform()->rotation();
    // Keeps the rig's rotation and derives the position from it, then passes the camera its own
    // view distance again so the zoom is unchanged. No CameraDistanceArgs is fired here.
    rig->transform()->SetPosition(CameraController::GetPosition(rotation, p, 20.0f));
    camera->SetViewDistance(camera->ViewDistance());
  }

  pf::EntityComponent* entity = nullptr;
  pf::FsmComponent* fsm = nullptr;
  std::shared_ptr<hm::Ground> map;
  std::array<int, 2> centre{};
  std::vector<pf::Vec3> petRows;
  // Troop gids in the order the hide events arrived; repeats are kept, as in the other recording
  // vectors.
  std::vector<int64_t> hidden;
  std::vector<int64_t> statusChanged;
  struct Hud {
    int id;
    bool show;
  };
  std::vector<Hud> huds;

 private:
  std::string m_kParameters;
  bool m_bNamedPlayer = false;
  // The subscriptions are declared after the vectors their handlers push into, so they are
  // destroyed first.
  pf::EventSubscription m_kHide;
  pf::EventSubscription m_kStatus;
  pf::EventSubscription m_kHud;
};

}  // namespace hm::test
