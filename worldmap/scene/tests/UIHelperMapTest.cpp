// The map side of the UI helpers on the world-map phase with a generated map and the sample
// camera rig: the cell panel, the tutorial screens, map queries, coordinates and camera moves.
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/EffectData.h"
#include "foundation/entity/EffectLogic.h"
#include "foundation/entity/EmptyData.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entity/EntityGroup.h"
#include "foundation/entity/ResourceData.h"
#include "foundation/events/GameEvents.h"
#include "foundation/records/BattleResult.h"
#include "foundation/resource/QueuedAssetLoader.h"
#include "foundation/records/Morale.h"
#include "foundation/records/TroopSendData.h"
#include "link/player/MainPlayer.h"
#include "link/player/MainPlayerLuaExport.h"
#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "platform/canvas/Canvas.h"
#include "platform/canvas/RectTransform.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/Input.h"
#include "platform/framework/AssetLoader.h"
#include "platform/framework/EntityComponent.h"
#include "platform/framework/UIGroup.h"
#include "platform/lua/LuaCoreExport.h"
#include "platform/lua/LuaState.h"
#include "platform/testkit/LogCapture.h"
#include "ui/helper/UIHelper.h"
#include "worldmap/cells/EmptyLogic.h"
#include "worldmap/cells/ResourceLogic.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/GameScene.h"
#include "worldmap/scene/PlaceholderUIForm.h"
#include "worldmap/scene/UIHelperMap.h"
#include "worldmap/scene/tests/MapPhaseWorld.h"

namespace hm::test {
namespace {

using Json = nlohmann::ordered_json;

// Server time in milliseconds that the fixture sets before entering the phase. The morale cases
// read the clock again and place their times relative to it, so nothing depends on the real date.
constexpr int64_t kServerNow = 1'700'000'000'000;
// Served for the path containing "/parameters.txt". One value is text and the other a number, so
// both forms get read. The tutorial fight cases below expect the same figures: arm 3 for fight 1
// and arm 2 for fight 2.
const char* kParameters = R"({"rows": [
  {"key": "Tutorial_Camp_Arm_Type", "value": "3"},
  {"key": "Default_Camp_Element", "value": 2}]})";
const char* kResourceAsset = "Assets/Test/ResourceNode.prefab";
const char* kEmptyAsset = "Assets/Test/Empty.prefab";
const char* kEffectAsset = "Assets/Test/CameraFx.prefab";

// Templates registered here, every other load through the resource queue.
class TemplatesFirst : public pf::AssetLoader {
 public:
  explicit TemplatesFirst(QueuedResourceComponent* queue) : m_kNext(std::make_shared<QueuedAssetLoader>(queue)) {}
  void LoadInstance(const std::string& asset, int priority, InstanceDone done) override {
    // The check comes first because the queue would otherwise be asked for an asset that exists
    // only as a registered template. `done` is moved in just one of the two branches, so the
    // callback is handed on once.
    if (HasTemplate(asset)) return pf::AssetLoader::LoadInstance(asset, priority, std::move(done));
    m_kNext->LoadInstance(asset, priority, std::move(done));
  }
  // Scenes and plain assets have no template check; they go straight to the queue, with the
  // callback moved along.
  void LoadScene(pf::World& world, const std::string& asset, int priority, SceneDone done) override {
    m_kNext->LoadScene(world, asset, priority, std::move(done));
  }
  void UnloadScene(pf::World& world, const std::string& asset, UnloadDone done) override {
    m_kNext->UnloadScene(world, asset, std::move(done));
  }
  void LoadAsset(const std::string& asset, int priority, const pf::LoadAssetCallbacks& callbacks,
                 std::any userData) override {
    m_kNext->LoadAsset(asset, priority, callbacks, std::move(userData));
  }

 private:
  std::shared_ptr<QueuedAssetLoader> m_kNext;
};

// The phase on a generated map of w x d cells with the rig, a player with troop 100 (gid
// given), the forms as recording placeholders, the entity groups, parameters and the server
// clock; the cell panel's refreshes and the events the helpers fire are counted.
class HelperWorld : public MapPhaseWorld {
 public:
  // Builds the world in dependency order: tables, entity groups and loaders, then player and
  // clock, then hooks, and last the map, rig and phase entry. The player must be logged in and the
  // map registered before Enter, because the phase starts from them. The checks are EXPECT rather
  // than ASSERT, since ASSERT returns from the function and a constructor cannot do that.
  explicit HelperWorld(int w = 24, int d = 24, int64_t gid = 7, bool withTroop = true) {
    // Set before LoadConfigs, so the tables are read through this lambda. Paths under "/db/"
    // succeed, with an empty row list unless they are the parameters; other paths report
    // "missing".
    cfg->SetTextAssetLoader([](const std::string& asset, GameConfigComponent::TextLoaded done) {
      std::string text = R"({"rows": []})";
      if (asset.find("/parameters.txt") != std::string::npos) text = kParameters;
      const bool table = asset.find("/db/") != std::string::npos;
      // Posted instead of called directly, so the answer arrives in a later step, after the load
      // call has returned. The lambda holds copies because the locals are gone by then.
      pf::MainThread::Post([done, text, table] { table ? done(text, "") : done(std::nullopt, "missing"); });
    });
    // UnInit comes first so that the tables are loaded afresh through the loader just set. Loading
    // finishes over several steps, hence the wait on IsInit.
    cfg->UnInit();
    cfg->LoadConfigs();
    EXPECT_TRUE(StepUntil([this] { return cfg->IsInit(); }));
    AddEntityGroups(*GameEntry::Entity());
    Prefab(UIHelperMap::kTroopSendUIFormAsset, "PlainForm");
    auto loader = std::make_shared<TemplatesFirst>(resource);
    // The result form is built in code as a PlaceholderUIForm, which keeps what it was opened
    // with; the battle result test reads that value back.
    loader->RegisterTemplate(GameScene::kBattleResultAsset, [] {
      pf::Node* n = pf::Node::Create("BattleResultUIForm");
      n->AddComponent<PlaceholderUIForm>();
      return n;
    });
    base->SetAssetLoader(loader);
    for (const char* asset : {kResourceAsset, kEmptyAsset, kEffectAsset}) Memory(asset, R"({"name": "entity"})");
    // The city stands at half the width and depth, (12, 12) on the default 24 x 24 map. The
    // troop's aid equals the player's id 5, which marks it as the player's own, and it stands on
    // (3, 3).
    Json player = {{"id", 5}, {"gid", gid}, {"age", 30}, {"city_pos", {w / 2, d / 2}}};
    if (withTroop) player["troops"] = {{"100", {{"guid", 100}, {"aid", 5}, {"status", 2}, {"cur_pos", {3, 3}}}}};
    MainPlayer::OnLogin(player);
    time->SetServerMillisecondsTime(kServerNow);

    // The current hooks are copied, one is replaced and the set is put back. Starting from an
    // empty Hooks would drop the ones the base world uses to record selections.
    ProcedureGameMap::Hooks hooks = ProcedureGameMap::Get();
    hooks.RefreshTiledUIForm = [this](pf::UIFormLogic&) { ++refreshes; };
    ProcedureGameMap::Set(std::move(hooks));

    RegisterMap(SmallMap(w, d));
    MakeRig();
    game = Enter();
    // The ground is not there as soon as Enter returns; Cell() needs it, so the constructor waits
    // for it here.
    EXPECT_TRUE(StepUntil([this] { return game->ground != nullptr; }));
    Frames(2);
    // Subscribed after the phase has been entered and two frames have run, so the lists start
    // without the events that entering fires.
    Listen(CameraMoveArgs::EventId, [this](void*, pf::BaseEventArgs& e) {
      moveFlags.push_back(static_cast<CameraMoveArgs&>(e).Flag());
    });
    Listen(LeaveConstruct::EventId, [this](void*, pf::BaseEventArgs&) { ++leaveConstructs; });
    Listen(OnCommonTipsArgs::EventId, [this](void*, pf::BaseEventArgs& e) {
      tips.push_back(static_cast<OnCommonTipsArgs&>(e).Content());
    });
    Listen(SelectMapTiled::EventId, [this](void* sender, pf::BaseEventArgs&) { selectSenders.push_back(sender); });
  }
  // The handlers capture `this` and write to the vectors above, so the subscriptions are dropped
  // while those vectors and the base world's event component still exist.
  ~HelperWorld() { m_kSubs.clear(); }

  // Gives the ground's own cell object, so tests can compare addresses and write to its fields
  // directly.
  Tiled* Cell(int x, int y) const { return game->ground->GetTiledByPos(x, y); }
  // (x, y) as a footprint cell of the building centred on (cx, cy).
  void Footprint(int x, int y, int cx, int cy) {
    // Both cells carry the same building and centre. Footprint(5, 5, 6, 5) makes (5, 5) point to
    // (6, 5) and (6, 5) point to itself, which is how a hit on the edge can be resolved to the
    // centre.
    for (Tiled* c : {Cell(x, y), Cell(cx, cy)}) {
      c->building.tid = 3;
      c->building.center = {cx, cy};
    }
  }
  // Lists loaded forms; one that is still loading does not appear, so callers step some frames or
  // wait for it first.
  std::vector<pf::UIFormLogic*> Forms(const char* asset) const {
    std::vector<pf::UIFormLogic*> out;
    for (pf::UIFormLogic* f : ui->GetAllLoadedUIForms())
      if (f->UIFormAssetName() == asset) out.push_back(f);
    return out;
  }
  // True from the request on, loading included. Its negation is therefore the stronger check: no
  // panel is open and none is on its way.
  bool PanelOpening() const {
    return ui->HasUIForm(ProcedureGame::TiledUIFormAsset) || ui->IsLoadingUIForm(ProcedureGame::TiledUIFormAsset);
  }
  bool PanelOpen() { return StepUntil([this] { return ui->HasUIForm(ProcedureGame::TiledUIFormAsset); }); }
  // The rig's focus point is over the cell.
  bool FocusOn(const Tiled* cell) {
    // Compares x and z within 0.05 and ignores height, as the focus is a point on the ground
    // plane.
    const pf::Vec3 focus = camera->Camera2GroundPos();
    return std::fabs(focus.x - cell->position.x) < 0.05f && std::fabs(focus.z - cell->position.z) < 0.05f;
  }

  // The subscription is stored in m_kSubs, because it would end at once if the temporary were not
  // kept.
  template <typename F>
  void Listen(int id, F handler) {
    m_kSubs.emplace_back(*events, id, pf::EventHandler(this, std::move(handler)));
  }

  ProcedureGame* game = nullptr;
  int refreshes = 0;
  int leaveConstructs = 0;
  // One entry per CameraMoveArgs event, in order of arrival; tests clear it before the move they
  // want to observe.
  std::vector<int> moveFlags;
  std::vector<std::string> tips;
  // Raw sender pointers, compared with `game` to show that the phase itself fired the selection
  // event.
  std::vector<void*> selectSenders;

 private:
  std::vector<pf::EventSubscription> m_kSubs;
};

// The examples fit first = x - floor(y / 2), second = y, third = -(first + second). For (5, 3) the
// floor is 1, giving 4, 3, -7. For (0, -3) it is -2, giving 2, -3, 1; division truncating toward
// zero would use -1 and give 1, -3, 2.
TEST(UIHelperMapTest, OffsetAndCubeCoordinatesRoundTrip) {
  EXPECT_EQ(UIHelperMap::Calc2to3(5, 3), (std::array<int, 3>{4, 3, -7}));
  EXPECT_EQ(UIHelperMap::Calc2to3(0, -3), (std::array<int, 3>{2, -3, 1}));
  EXPECT_EQ(UIHelperMap::Calc3to2(2, -3, 1), (std::array<int, 2>{0, -3}));
  EXPECT_EQ(UIHelperMap::Calc3to2(4, 3, -7), (std::array<int, 2>{5, 3}));
  // Negative and even rows divide exactly both ways.
  for (int y : {-4, -3, -1, 0, 1, 2, 7}) {
    for (int x : {-5, 0, 6}) {
      const std::array<int, 3> c = UIHelperMap::Calc2to3(x, y);
      // The three cube coordinates sum to zero; a pair that breaks this has no place on the grid.
      EXPECT_EQ(c[0] + c[1] + c[2], 0);
      EXPECT_EQ(UIHelperMap::Calc3to2(c[0], c[1], c[2]), (std::array<int, 2>{x, y})) << x << "," << y;
    }
  }
}

// Covers the three states a request can meet: no panel, a panel still loading, and a panel already
// open. The first starts a load, the second must not start another, and the third refreshes the
// existing form in place.
TEST(UIHelperMapTest, OpeningAFootprintCellOpensItsCentreAndAnOpenPanelIsRefreshed) {
  HelperWorld w;
  w.Footprint(5, 5, 6, 5);
  Tiled* centre = w.Cell(6, 5);
  UIHelperMap::OpenTiled(5, 5);
  EXPECT_EQ(w.game->HitTiled.Get(), centre);
  EXPECT_EQ(w.game->HitTiledTrue.Get(), centre);
  // Asserted because back() on an empty vector is undefined.
  ASSERT_FALSE(w.selectEffects.empty());
  EXPECT_EQ(w.selectEffects.back(), centre);
  // Asked again while the panel still loads: still one panel.
  UIHelperMap::OpenTiled(5, 5);
  ASSERT_TRUE(w.PanelOpen());
  auto* panel = w.ui->GetUIForm(ProcedureGame::TiledUIFormAsset);
  EXPECT_EQ(w.game->TiledUIFormId(), panel->SerialId());
  // The form is opened with the phase pointer as its data. The cast by value throws if another
  // type was passed, which also fails the test.
  EXPECT_EQ(std::any_cast<ProcedureGame*>(static_cast<PlainForm*>(panel)->openData), w.game);
  // The second request met a form that was still loading, so it led neither to a refresh nor to
  // another form.
  EXPECT_EQ(w.refreshes, 0);

  // With the panel open: refreshed on the new cell, no second form.
  UIHelperMap::OpenTiled(8, 9);
  w.Frames(2);
  EXPECT_EQ(w.refreshes, 1);
  EXPECT_EQ(w.game->HitTiled.Get(), w.Cell(8, 9));
  EXPECT_EQ(w.selectEffects.back(), w.Cell(8, 9));
  // The unchanged serial id below and the count of one together show that the old form was reused,
  // not closed and replaced.
  EXPECT_EQ(w.Forms(ProcedureGame::TiledUIFormAsset).size(), 1u);
  EXPECT_EQ(w.game->TiledUIFormId(), panel->SerialId());
}

// Separates what happens at the call (recentring, clearing the selection) from what waits for
// arrival (hit cell, panel, callback). Opening the panel early would show it while the camera is
// still travelling.
TEST(UIHelperMapTest, MoveToTiledOnAFootprintCellOpensTheCentreWhenTheCameraArrives) {
  HelperWorld w;
  w.Footprint(11, 12, 12, 12);
  Tiled* centre = w.Cell(12, 12);
  int called = 0;
  // Asks for the edge cell (11, 12); the recentring, the focus and the hit cell are all expected
  // on the building's centre (12, 12).
  UIHelperMap::MoveToTiled(11, 12, 0.5f, 0, [&] { ++called; });
  // At once: recentred on the centre cell and the selection cleared, from the phase.
  EXPECT_EQ(GameScene::Instance()->cur_centerpos, (std::array<int, 2>{12, 12}));
  w.Frames(1);
  // The id -1 stands for "nothing selected". It is read a frame after the call, once the event has
  // been delivered.
  EXPECT_EQ(w.selectedTiles, std::vector<int>{-1});
  EXPECT_EQ(w.selectSenders, std::vector<void*>{w.game});
  EXPECT_FALSE(w.PanelOpening());
  EXPECT_EQ(called, 0);
  w.Frames(4);
  EXPECT_FALSE(w.PanelOpening()) << "still on the way";
  // The frame limit turns a callback that does not come into a failure instead of an endless wait.
  ASSERT_TRUE(w.StepUntil([&] { return called == 1; }, pf::StepLimit::Frames(20)));
  EXPECT_TRUE(w.FocusOn(centre));
  EXPECT_EQ(w.game->HitTiled.Get(), centre);
  EXPECT_EQ(w.game->HitTiledTrue.Get(), centre);
  EXPECT_TRUE(w.PanelOpening());
  EXPECT_EQ(w.selectEffects.back(), centre);
}

// A move asked for while the castle pose is held has to leave that pose first. The test puts the
// camera in the pose, then checks that the saved pose and the castle state go at the call, while
// the panel waits for the end of the way back.
TEST(UIHelperMapTest, MoveToTiledFromTheMainCityPoseGoesBackFirst) {
  HelperWorld w;
  // The last two numbers are the pose's times in seconds; the final 0.3 is the way back, which the
  // frame limit at the end relies on.
  w.camera->m_kMainCameraData->cameraAnimate = {
      AnimateData{"maincity", -8, {0, 12, -10}, pf::Quat::Euler(40, 0, 0), 0.2f, 0.3f}};
  w.camera->MoveTo(w.Cell(12, 12)->position, UIHelperMap::kMainCityPose, true, false);
  w.camera->EnterCastleVolume();
  w.Frames(6);
  // Preconditions of the test: without a saved pose and the castle state, the move below would be
  // an ordinary one and prove nothing.
  ASSERT_TRUE(w.camera->ContainsCameraData(UIHelperMap::kMainCityPose));
  ASSERT_TRUE(w.camera->MBIsInCastle());
  int called = 0;
  UIHelperMap::MoveToTiled(10, 11, 1.0f, 0, [&] { ++called; });
  EXPECT_FALSE(w.camera->ContainsCameraData(UIHelperMap::kMainCityPose)) << "the saved pose is used";
  EXPECT_FALSE(w.camera->MBIsInCastle());
  EXPECT_EQ(GameScene::Instance()->cur_centerpos, (std::array<int, 2>{10, 11}));
  w.Frames(1);
  // The event reaches the listener in the next frame, and exactly once, although both the pose and
  // the castle state were left.
  EXPECT_EQ(w.leaveConstructs, 1);
  EXPECT_FALSE(w.PanelOpening());
  // The pose's back time (0.3 s), not the 1 s asked for.
  ASSERT_TRUE(w.StepUntil([&] { return called == 1; }, pf::StepLimit::Frames(10)));
  EXPECT_TRUE(w.PanelOpening());
  EXPECT_EQ(w.game->HitTiled.Get(), w.Cell(10, 11));
}

// Compares the two overloads. The one with coordinates recentres the map, clears the selection and
// calls back on arrival; the one with a key just moves the camera. Neither closes the cell panel,
// unlike opening a dispatch screen.
TEST(UIHelperMapTest, MoveToByCoordinatesCallsBackOnArrivalAndKeepsThePanelsOpen) {
  HelperWorld w;
  UIHelperMap::OpenTiled(4, 4);
  ASSERT_TRUE(w.PanelOpen());
  // Opening the panel has already touched the selection, so both lists are emptied to leave just
  // the entries of the move. selectSenders is not emptied, which is why its last entry is read
  // below.
  w.moveFlags.clear();
  w.selectedTiles.clear();
  int called = 0;
  UIHelperMap::MoveTo(13, 11, 0.5f, -1, [&] { ++called; });
  EXPECT_EQ(GameScene::Instance()->cur_centerpos, (std::array<int, 2>{13, 11}));
  w.Frames(1);
  // The -1 passed to MoveTo arrives unchanged as the flag of the camera event.
  EXPECT_EQ(w.moveFlags, std::vector<int>{-1});
  EXPECT_EQ(w.selectedTiles, std::vector<int>{-1});
  EXPECT_EQ(w.selectSenders.back(), w.game);
  w.Frames(5);
  EXPECT_EQ(called, 0);
  ASSERT_TRUE(w.StepUntil([&] { return called == 1; }, pf::StepLimit::Frames(10)));
  EXPECT_TRUE(w.FocusOn(w.Cell(13, 11)));
  EXPECT_TRUE(w.ui->HasUIForm(ProcedureGame::TiledUIFormAsset));

  // By key: no recentring, no callback, flag 0.
  w.moveFlags.clear();
  UIHelperMap::MoveTo("[9,9]", 0);
  w.Frames(1);
  // Still the centre left by the previous move, although the camera now looks at (9, 9).
  EXPECT_EQ(GameScene::Instance()->cur_centerpos, (std::array<int, 2>{13, 11}));
  EXPECT_EQ(w.moveFlags, std::vector<int>{0});
  EXPECT_TRUE(w.FocusOn(w.Cell(9, 9)));
}

// The bad keys fail in different ways: outside the 24 x 24 map, cut off, not a key at all, and
// negative. MoveToDefault tells the player with a tip, MoveTo stays silent and the others write a
// log line; in no case may the camera or the selection change.
TEST(UIHelperMapTest, KeysThatNameNoCellGiveTheTipOrADebugLineAndNoMove) {
  HelperWorld w;
  const pf::Vec3 before = w.camera->Position();
  // Created after the fixture, so it holds just the lines of the calls below.
  pf::LogCapture log;
  UIHelperMap::MoveToDefault("[99,99]", 0.5f, nullptr);
  UIHelperMap::DoCameraAnim("[1,", "maincity", true, true);
  UIHelperMap::BackCameraAnim("nowhere", "maincity");
  UIHelperMap::MoveTo("[-1,0]", 0.5f);
  EXPECT_EQ(UIHelperMap::CreatEmptyLogic("[30,30]", kEmptyAsset), 0);
  w.Frames(2);
  // Compared as a whole list, so a tip from one of the other four calls would fail here too.
  EXPECT_EQ(w.tips, std::vector<std::string>{"pos_not_available"});
  EXPECT_TRUE(log.Contains("[UIHelper.DoCameraAnim] no cell for key [1,"));
  EXPECT_TRUE(log.Contains("[UIHelper.BackCameraAnim] no cell for key nowhere"));
  EXPECT_TRUE(log.Contains("[UIHelper.CreatEmptyLogic] no cell for key [30,30]"));
  EXPECT_TRUE(w.selectedTiles.empty());
  // The stored position is compared exactly; even a started move that had barely advanced would
  // show.
  EXPECT_EQ(w.camera->Position(), before);

  // A key with a cell: the default view on it, recentred; the pose at a cell selects it.
  UIHelperMap::MoveToDefault("[12,10]", 0, nullptr);
  EXPECT_EQ(GameScene::Instance()->cur_centerpos, (std::array<int, 2>{12, 10}));
  w.camera->m_kMainCameraData->cameraAnimate = {
      AnimateData{"look", -8, {0, 12, -10}, pf::Quat::Euler(40, 0, 0), 0.1f, 0.1f}};
  UIHelperMap::DoCameraAnim("[8,8]", "look", true, false);
  w.Frames(1);
  // The -1 comes from MoveToDefault clearing the selection, the cell id from the pose selecting
  // (8, 8). Their order follows the order of the calls.
  EXPECT_EQ(w.selectedTiles, (std::vector<int>{-1, w.Cell(8, 8)->id}));
  EXPECT_TRUE(w.camera->ContainsCameraData("look"));
  UIHelperMap::BackCameraAnim("[8,8]", "look");
  EXPECT_FALSE(w.camera->ContainsCameraData("look"));
}

// Morale of a troop on (5, 5): the route's path runs east along row 5.
TEST(UIHelperMapTest, CurrentMoraleNeverRunsBackwards) {
  HelperWorld w;
  // Read once and used to build the cases; the loop steps no frames, so the elapsed time stays at
  // the 10 s written there.
  const int64_t now = w.time->GetServerMilliseconds();
  const std::array<int32_t, 2> at{5, 5};
  // A path with a single point, [[toX, 5]]. The arrays are spelt out because bare braces around
  // one json value can be taken as a copy of it instead of a nested array.
  const auto route = [](int distance, int toX) {
    return Json{{"distance", distance}, {"path", Json::array({Json::array({toX, 5})})}};
  };
  struct Case {
    const char* name;
    Morale morale;
    Json route;
    float expected;
  };
  // Morale is value, time, maximum, speed. At rest a speed of 1000 adds 1 per second: 50 + 10 =
  // 60, and 95 + 10 is held at 100. On the march, cells 5 to 8 leave 4 of 10, so 6 are done and 50
  // - 2 * 6 = 38. With toX = 16, 12 cells lie ahead of a distance of 10; the negative progress
  // counts as none, so 50 stays.
  const Case cases[] = {
      {"resting, 10 s later", {50, now - 10'000, 100, 1000}, nullptr, 60},
      {"resting, capped", {95, now - 10'000, 100, 1000}, nullptr, 100},
      {"resting, time in the future", {50, now + 10'000, 100, 1000}, nullptr, 50},
      {"marching, 4 cells ahead", {50, 0, 100, -2}, route(10, 8), 38},
      {"marching, path longer than distance", {50, 0, 100, -2}, route(10, 16), 50},
      {"marching, no distance", {50, 0, 100, -2}, Json{{"path", Json::array({Json::array({8, 5})})}}, 50},
      {"marching, path a text", {50, 0, 100, -2}, Json{{"distance", 10}, {"path", "[[8,5]]"}}, 50},
      {"marching, no route", {50, 0, 100, -2}, nullptr, 50},
      {"not finite", {50, 0, 100, -std::numeric_limits<float>::infinity()}, route(10, 8), 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(UIHelperMap::GetCurMorale(c.morale, c.route, at), c.expected);
  }
}

// Sends a ground point through the camera to the screen and back to a cell, so the projection and
// the rounding are tested together.
TEST(UIHelperMapTest, ScreenToMapTileUsesTheCeilingRule) {
  HelperWorld w(24, 48);
  Tiled* cell = w.Cell(12, 40);
  ASSERT_NE(cell, nullptr);
  // A move with time 0, then one frame, so the camera is in place before the screen point is
  // computed from it.
  w.camera->MoveToTarget(cell->position, 0, 0, nullptr, false);
  w.Frames(1);
  // The point lies one unit short of the cell's position in both x and z; rounding up brings it
  // back to column 12, row 40.
  const pf::Vec3 screen = w.main->WorldToScreenPoint(cell->position - pf::Vec3{1, 0, 1});
  EXPECT_EQ(UIHelperMap::ScreenToMapTile(screen), (std::array<int, 3>{cell->i32Configid(), 12, 40}));
  // Off the map the column and row are still given.
  const float saved[2] = {Ground::CeilSize[0], Ground::CeilSize[1]};
  // A cell size of zero must give three zeros instead of a number derived from a division by zero.
  Ground::CeilSize[0] = 0;
  EXPECT_EQ(UIHelperMap::ScreenToMapTile(screen), (std::array<int, 3>{0, 0, 0}));
  // CeilSize is static and outlives this world, so later tests would otherwise inherit the zero.
  // The checks above are EXPECT, which do not return, so this runs even when one fails.
  Ground::CeilSize[0] = saved[0];
  Ground::CeilSize[1] = saved[1];
}

// The layer is a number, not a bit mask: 8 has to select layer 8, whereas the mask 8 would select
// layer 3 (1 << 3) and miss the body. Valid numbers are 0 to 31; others give null with a warning.
TEST(UIHelperMapTest, CameraRaycastTakesOneLayerNumber) {
  HelperWorld w;
  const pf::Vec3 spot = w.camera->Camera2GroundPos();
  pf::Node* body = pf::Node::Create("body");
  body->SetLayer(8);
  body->transform()->SetPosition(spot);
  body->AddComponent<pf::BoxCollider>()->size = {4, 4, 4};
  const pf::Vec3 s = w.main->WorldToScreenPoint(spot);
  // CameraRaycast has no parameter for the screen point. It takes the pointer position from Input,
  // so a touch is placed over the body first, followed by a frame to register it.
  pf::Input::BeginTouch(0, {s.x, s.y});
  w.Frames(1);
  struct Case {
    int layer;
    float distance;
    bool hit;
    bool warned;
  };
  // In order: a hit, a layer the body is not on, a ray of length 1 that ends before the body, and
  // three numbers outside 0 to 31. An ordinary miss must not warn.
  const Case cases[] = {{8, 1000, true, false}, {9, 1000, false, false}, {8, 1, false, false},
                        {40, 1000, false, true},  {-1, 1000, false, true}, {32, 1000, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer);
    pf::LogCapture log;
    pf::Transform* t = UIHelperMap::CameraRaycast(w.main, c.distance, c.layer);
    EXPECT_EQ(t, c.hit ? body->transform() : nullptr);
    EXPECT_EQ(log.Contains("is not a layer number"), c.warned);
  }
  EXPECT_EQ(UIHelperMap::CameraRaycast(nullptr, 1000, 8), nullptr);
  // The touch lives in static input state, so it is ended here to keep it out of the tests that
  // follow.
  pf::Input::EndTouch(0, {s.x, s.y});
}

// Fights 1 and 2 open the screen with different records; other numbers return false and leave the
// cell panel as it was. Each case has its own world, so a form left open by one cannot count for
// the next.
TEST(UIHelperMapTest, TutorialFightsOpenTheDispatchScreenWithTheirRecord) {
  struct Case {
    int fight;
    bool opened;
    BuildingOperate action;
    TutorialFightIndex index;
    int arm;
  };
  const Case cases[] = {{3, false, {}, {}, 0},
                        {0, false, {}, {}, 0},
                        {1, true, BuildingOperate::Capture, TutorialFightIndex::EmptyTiled, 3},
                        {2, true, BuildingOperate::Move, TutorialFightIndex::HelpBattleTie, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fight);
    HelperWorld w;
    // The cell panel is open beforehand, so that both outcomes can be seen: kept when the fight is
    // refused, closed when the dispatch screen opens.
    UIHelperMap::OpenTiled(4, 4);
    ASSERT_TRUE(w.PanelOpen());
    EXPECT_EQ(UIHelperMap::OpenTutorialFightTroopSendUI(c.fight, {6.9f, 7.2f}, 12, 555), c.opened);
    w.Frames(3);
    const std::vector<pf::UIFormLogic*> forms = w.Forms(UIHelperMap::kTroopSendUIFormAsset);
    if (!c.opened) {
      EXPECT_TRUE(forms.empty());
      EXPECT_TRUE(w.ui->HasUIForm(ProcedureGame::TiledUIFormAsset));
      continue;
    }
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0]->GetUIGroup()->Name(), "Default");
    // The pointer form of any_cast returns null on another type, so a wrong record type fails at
    // the ASSERT instead of throwing.
    const auto* data = std::any_cast<std::shared_ptr<TroopSendData>>(&static_cast<PlainForm*>(forms[0])->openData);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ((*data)->m_Tiled.Get(), w.Cell(6, 7)) << "coordinates truncated";
    EXPECT_EQ((*data)->m_Operate, c.action);
    EXPECT_EQ((*data)->TeamId, 0);
    EXPECT_EQ((*data)->tutorialFightIndex, c.index);
    EXPECT_EQ((*data)->tutorialTroopArm, c.arm);
    EXPECT_EQ((*data)->tutorialDuration, 12);
    EXPECT_EQ((*data)->tutorialMonsterId, 0) << "monsterId is ignored";
    EXPECT_FALSE(w.PanelOpening()) << "the cell panel is closed";
  }
  HelperWorld w;
  // Fight 1 is valid, so the refusal here comes from column 500 lying outside the map.
  EXPECT_FALSE(UIHelperMap::OpenTutorialFightTroopSendUI(1, {500, 2}, 12, 0)) << "no such cell";
}

// Checks the record handed to the result form: the player's troop and group, the two heroes, and
// the cell truncated from (9.5, 8.9) to (9, 8). Without a troop there is no troop_guid1 to give,
// and no form opens.
TEST(UIHelperMapTest, TutorialBattleResultNeedsATroopAndKeepsCampWithin32Bits) {
  struct Case {
    const char* name;
    int64_t gid;
    bool troop;
    bool opened;
    int32_t camp;
    bool warned;
  };
  // The low 32 bits of 2^40 are zero, so a plain narrowing would also give camp 0. The warning is
  // what shows that the value was noticed as too large.
  const Case cases[] = {{"gid 7", 7, true, true, 7, false},
                        {"gid 2^40", int64_t{1} << 40, true, true, 0, true},
                        {"without troops", 7, false, false, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HelperWorld w(24, 24, c.gid, c.troop);
    pf::LogCapture log;
    UIHelperMap::OpenTutorialBattleResult(11, 22, {9.5f, 8.9f}, 3);
    w.Frames(3);
    EXPECT_EQ(log.Contains("does not fit camp_1"), c.warned);
    std::vector<pf::UIFormLogic*> forms = w.Forms(GameScene::kBattleResultAsset);
    if (!c.opened) {
      EXPECT_TRUE(forms.empty());
      continue;
    }
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0]->GetUIGroup()->Name(), "Tips");
    const auto* r = std::any_cast<BattleResult>(&static_cast<PlaceholderUIForm*>(forms[0])->openedWith);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->pos, (std::vector<int32_t>{9, 8}));
    EXPECT_EQ(r->troop_guid1, 100);
    EXPECT_EQ(r->result, 3);
    EXPECT_EQ(r->hero_tid_1, 11);
    EXPECT_EQ(r->hero_tid_2, 22);
    EXPECT_EQ(r->camp_1, c.camp);
    EXPECT_EQ(r->tileId, w.Cell(9, 8)->i32Configid());
    // These fields are not set by the helper. One sum checks that they stay at zero.
    EXPECT_EQ(r->troop_guid2 + r->camp_2 + r->battle_count_1 + r->battle_count_2 + r->m_lBattleID, 0);
  }
}

// Follows objects from creation to hiding through the entity component. Creation is asynchronous,
// so each returned id is waited for before the object is read; ids made locally are negative, and
// 0 is kept for "not created".
TEST(UIHelperMapTest, MapEntitiesOfTheHelpers) {
  HelperWorld w;
  pf::EntityComponent* entity = GameEntry::Entity();
  Tiled* cell = w.Cell(6, 6);
  // Set before the objects are made, since CreatEmptyLogic is expected to copy the owner into the
  // object's data.
  cell->contorller.OwnerId = 5;
  // Group 9 holds a resource and a bare object: only the resource is listed.
  const int resource = EntityExtension::ShowEntity<ResourceLogic>(
      entity, kResourceAsset, EntityGroup::Resource, std::make_shared<ResourceData>(-900, cell, std::string()));
  const int bare = EntityExtension::ShowEntity<EmptyLogic>(
      entity, kEmptyAsset, EntityGroup::Resource,
      std::make_shared<EmptyData>(-901, cell->id, 0, cell->position, pf::Quat{}, kEmptyAsset));
  // Both must be present before listing; otherwise the list could have one entry just because the
  // bare object had not loaded yet.
  ASSERT_TRUE(w.StepUntil([&] { return entity->HasEntity(resource) && entity->HasEntity(bare); }));
  const std::vector<ResourceLogic*> listed = UIHelperMap::GetGroupAllResourceEntity();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0], entity->GetEntity<ResourceLogic>(resource));

  // A bare object on a cell, in group Castle, with the cell's data.
  const int empty = UIHelperMap::CreatEmptyLogic("[6,6]", kEmptyAsset);
  EXPECT_LT(empty, 0);
  ASSERT_TRUE(w.StepUntil([&] { return entity->HasEntity(empty); }));
  auto* shown = entity->GetEntity<EmptyLogic>(empty);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Group()->Name(), "Castle");
  ASSERT_NE(shown->m_data, nullptr);
  EXPECT_EQ(shown->m_data->TiledId(), cell->id);
  EXPECT_EQ(shown->m_data->Owner(), 5);
  EXPECT_EQ(shown->m_data->AssetPath(), kEmptyAsset);
  EXPECT_EQ(shown->transform()->position(), cell->position);
  UIHelperMap::HideEntity(empty);
  UIHelperMap::HideEntity(123456);  // unknown: nothing
  EXPECT_FALSE(entity->HasEntity(empty));

  // The camera effect under the rig.
  const int fx = UIHelperMap::PlayCameraEffect(kEffectAsset);
  EXPECT_LT(fx, 0);
  ASSERT_TRUE(w.StepUntil([&] { return entity->HasEntity(fx); }));
  EffectLogic* effect = entity->GetEntity<EffectLogic>(fx);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->Group()->Name(), "Effect");
  ASSERT_NE(effect->m_data, nullptr);
  // The effect hangs on the rig's transform with a zero offset, so it follows the camera; the
  // lifetime of -1 is passed on as it is.
  EXPECT_EQ(effect->m_data->T_parent(), w.camera->transform());
  EXPECT_EQ(effect->m_data->Lifetime(), -1.0f);
  EXPECT_TRUE(effect->m_data->NeedBatch());
  EXPECT_EQ(effect->m_data->DeltaSortingOrder(), 0);
  EXPECT_EQ(effect->m_data->Position(), pf::Vec3{});
}

TEST(UIHelperMapTest, QueriesReadTheCell) {
  HelperWorld w;
  Tiled* cell = w.Cell(7, 9);
  EXPECT_EQ(UIHelperMap::GetTiledi32State("[7,9]"), cell->i32State());
  EXPECT_EQ(UIHelperMap::GetTiledi32Country("[7,9]"), cell->i32Country());
  EXPECT_EQ(UIHelperMap::GetTiledi32Country(7, 9), cell->i32Country());
  EXPECT_EQ(UIHelperMap::PosToMapTileConfigid(7, 9), cell->i32Configid());
  EXPECT_TRUE(UIHelperMap::CheckPosSafe(7, 9));
  // Columns run from 0 to 23 here, so 24 is the first one outside.
  EXPECT_FALSE(UIHelperMap::CheckPosSafe(24, 9));
  EXPECT_FALSE(UIHelperMap::CheckPosSafe(-1, 0));
  EXPECT_EQ(UIHelperMap::TiledToWorld(7, 9), cell->position);
  // A cell outside the map gives the zero vector, which a caller cannot tell from a real position
  // at the origin.
  EXPECT_EQ(UIHelperMap::TiledToWorld(70, 9), pf::Vec3{});
  // Text after the closing bracket makes the key name no cell, and the state falls back to 0.
  EXPECT_EQ(UIHelperMap::GetTiledi32State("[7, 9]x"), 0);
  // The cell seen through the main camera lands on the overlay canvas where its screen point is.
  pf::Node* canvasNode = pf::Node::Create("Canvas");
  canvasNode->AddComponent<pf::RectTransform>();
  auto* canvas = canvasNode->AddComponent<pf::Canvas>();
  // The root rectangle must be sized before converting, as local coordinates are measured against
  // it.
  canvas->UpdateRootRect();
  const pf::Vec3 s = w.main->WorldToScreenPoint(cell->position);
  const pf::Vec3 local = UIHelperMap::TiledToLocal(canvas, 7, 9);
  // The same point by two routes: cell to canvas in one call, and cell to screen to canvas in two.
  // They may differ by 0.01 for rounding.
  const pf::Vec3 direct = UIHelperMap::ScreenToLocal(canvas, s);
  EXPECT_NEAR(local.x, direct.x, 0.01f);
  EXPECT_NEAR(local.y, direct.y, 0.01f);
  EXPECT_EQ(local.z, 0.0f);
  EXPECT_EQ(UIHelperMap::TiledToLocal(nullptr, 7, 9), pf::Vec3{});
  // The cast gives the null pointer a type, which selects the Canvas overload.
  EXPECT_EQ(UIHelperMap::ScreenToWorld(static_cast<pf::Canvas*>(nullptr), s), pf::Vec3{});
}

// The map is registered and the rig stands, but the phase is not entered, so there is no ground.
// Queries must return zero, false or empty, and commands must do nothing, callbacks and tips
// included.
TEST(UIHelperMapTest, WithoutTheWorldMapEveryQueryIsNeutralAndNothingMoves) {
  MapPhaseWorld w;
  w.RegisterMap(SmallMap());
  w.MakeRig();
  AddEntityGroups(*GameEntry::Entity());
  const pf::Vec3 before = w.camera->Position();
  std::vector<std::string> tips;
  // Declared after `tips`, so it is destroyed first and its handler cannot write to a vector that
  // is gone.
  pf::EventSubscription sub(*w.events, OnCommonTipsArgs::EventId,
                            pf::EventHandler(&w, [&](void*, pf::BaseEventArgs& e) {
                              tips.push_back(static_cast<OnCommonTipsArgs&>(e).Content());
                            }));
  EXPECT_EQ(UIHelperMap::GetTiledi32State("[1,1]"), 0);
  EXPECT_EQ(UIHelperMap::GetTiledi32Country("[1,1]"), 0);
  EXPECT_EQ(UIHelperMap::GetTiledi32Country(1, 1), 0);
  EXPECT_EQ(UIHelperMap::PosToMapTileConfigid(1, 1), 0);
  EXPECT_FALSE(UIHelperMap::CheckPosSafe(1, 1));
  EXPECT_EQ(UIHelperMap::TiledToWorld(1, 1), pf::Vec3{});
  EXPECT_EQ(UIHelperMap::Pos2Ground(1, 1), 0);
  EXPECT_EQ(UIHelperMap::GetDayNightLookupIndex(kServerNow), 0);
  // Gives 0, not the stored 50: without the map no morale is worked out at all.
  EXPECT_EQ(UIHelperMap::GetCurMorale(Morale{50, 0, 100, 1000}, nullptr, {1, 1}), 0.0f);
  EXPECT_TRUE(UIHelperMap::GetGroupAllResourceEntity().empty());
  EXPECT_EQ(UIHelperMap::CreatEmptyLogic("[1,1]", kEmptyAsset), 0);
  EXPECT_EQ(UIHelperMap::PlayCameraEffect(kEffectAsset), 0);
  EXPECT_EQ(UIHelperMap::TiledToLocal(nullptr, 1, 1), pf::Vec3{});
  EXPECT_EQ(UIHelperMap::ScreenToMapTile(w.main->WorldToScreenPoint({60, 0, 50}))[0], 0);
  EXPECT_FALSE(UIHelperMap::OpenTutorialFightTroopSendUI(1, {1, 1}, 5, 0));
  UIHelperMap::OpenTutorialBattleResult(1, 2, {1, 1}, 1);
  UIHelperMap::OpenTiled(1, 1);
  UIHelperMap::ResetRangeArea();
  UIHelperMap::HighLightRange(1);
  int called = 0;
  UIHelperMap::MoveTo(1, 1, 0, -1, [&] { ++called; });
  UIHelperMap::MoveTo("[1,1]", 0);
  UIHelperMap::MoveToTiled(1, 1, 0, 0, [&] { ++called; });
  UIHelperMap::MoveToDefault("[1,1]", 0, [&] { ++called; });
  UIHelperMap::MoveToDefault("[99,99]", 0, nullptr);
  UIHelperMap::MoveToDistance(0.5f, -10);
  UIHelperMap::MoveToDefaultView(0);
  UIHelperMap::DoCameraAnim("[1,1]", "maincity", true, true);
  UIHelperMap::BackCameraAnim("[1,1]", "maincity");
  // Gives queued events, loads and moves a chance to appear before the checks that nothing
  // happened.
  w.Frames(3);
  EXPECT_EQ(called, 0);
  EXPECT_EQ(w.camera->Position(), before);
  EXPECT_TRUE(w.ui->GetAllLoadedUIForms().empty());
  EXPECT_TRUE(w.selectedTiles.empty());
  EXPECT_TRUE(w.selectEffects.empty());
  EXPECT_TRUE(tips.empty());
}

// Lua sees these and ui/helper's operations under the one name UIHelper.
TEST(UIHelperMapTest, LuaCallsTheMapHelpersBesideTheOthers) {
  HelperWorld w;
  pf::LuaState lua;
  pf::LuaCoreExport::Register(lua);
  // Both registrations write to the UIHelper table, so the second must add to it. The script calls
  // Seconds_To_HMS from the first and the map helpers from the second.
  UIHelper::RegisterLua(lua);
  UIHelperMap::Register(lua);
  MainPlayerLuaExport::Register(lua);
  // Five seconds at a speed of 1000, which is 1 per second, turn 40 into the 45 expected from the
  // script.
  MainPlayer::Instance()->GetTroop(100)->morale = Morale{40, w.time->GetServerMilliseconds() - 5'000, 100, 1000};
  pf::LuaResult r = lua.DoString(R"(
      local H = CS.UIHelper
      local c = H.Calc2to3(5, 3)
      local t = H.ScreenToMapTile({x = 0, y = 0, z = 0})
      arrived = false
      H.MoveTo(13, 11, 0.2, -1, function() arrived = true end)
      H.MoveTo('[9,9]', 0)
      local troop = CS.MainPlayer.Instance:GetTroop(100)
      return H.Seconds_To_HMS(59), c[1] .. ',' .. c[2] .. ',' .. c[3], H.PosToMapTileConfigid(7, 9),
             H.GetTiledi32Country(7, 9) == H.GetTiledi32Country('[7,9]'),
             H.GetCurMorale({val = 50, time = 0, max = 100, speed = -2},
                            {distance = 10, path = {{8, 5}}}, {5, 5}),
             H.GetCurMorale(troop.morale, nil, {3, 3}), #t)",
                                 "t");
  ASSERT_FALSE(r.failed()) << r.error;
  ASSERT_EQ(r.values.size(), 7u);
  EXPECT_EQ(r.values[0].ToString(), "00:59");
  EXPECT_EQ(r.values[1].ToString(), "4,3,-7");
  EXPECT_EQ(r.values[2].ToInteger(), std::optional<int64_t>(w.Cell(7, 9)->i32Configid()));
  EXPECT_TRUE(r.values[3].ToBoolean());
  // The marching case again, now from Lua tables: 6 of 10 cells done at -2 each, so 50 - 12 = 38.
  EXPECT_FLOAT_EQ(static_cast<float>(r.values[4].ToNumber()), 38);
  EXPECT_FLOAT_EQ(static_cast<float>(r.values[5].ToNumber()), 45);
  EXPECT_EQ(r.values[6].ToInteger(), std::optional<int64_t>(3));
  // Time for the 0.2 s move. Its callback must come even though the script started a second move
  // directly after it.
  w.Frames(6);
  // `arrived` is a Lua global, so a second chunk in the same state can read what the callback set.
  EXPECT_TRUE(lua.DoString("return arrived", "t").First().ToBoolean());
}

}  // namespace
}  // namespace hm::test
