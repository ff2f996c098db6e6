/*
 * Moves the view distance between the near, middle and minimap bands and checks what follows in
 * the Lua minimap screen, HUD events, troop pop-up, entities and cell effects. Most tests start
 * from a Started world and call Distance, which fires the camera event at once, so direct results
 * can be checked on the next line. Queued HUD events reach the recorders only after events->Drain,
 * and hidden entities are looked up after a few frames. The last tests drop the map under the
 * running scene and send touch input through its per-frame step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/entity/TroopData.h"
#include "foundation/records/Building.h"
#include "link/procedure/ProcedureGame.h"
#include "platform/lua/LuaLiteral.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/GameScene.h"
#include "worldmap/scene/tests/SceneWorld.h"

namespace hm::test {
namespace {

using Json = nlohmann::ordered_json;

// The troops and buildings in these tests are placed at or beside this city position.
const Json kPlayer = {{"id", 5}, {"city_pos", {12, 14}}, {"age", 30}};

// A started scene whose start-up events are dispatched and forgotten.
struct Started : SceneWorld {
  // The player record has to exist before Init starts the scene. Draining comes before clearing,
  // because a start-up event still queued would otherwise be recorded by a test's first Drain and
  // upset its expected list.
  Started() {
    Login(kPlayer);
    Init();
    events->Drain();
    for (auto* e : {&bottomRight, &topRight, &topLeft, &hud}) e->clear();
  }
  // Gives the ground cell under the camera as "x,y", the form in which recorded Lua arguments are
  // joined, so it can be placed straight into an expected call.
  std::string Cell() {
    const std::array<int, 2> c = camera->Camera2GroundTile();
    return pf::Cat(c[0], ",", c[1]);
  }
};

TEST(SceneZoomTest, TheMinimapBandPushesAndPopsTheLuaScreen) {
  Started w;
  auto scene = GameScene::Instance();
  ASSERT_FALSE(scene->mapOpen());
  w.Distance(kMinimap);
  EXPECT_TRUE(scene->mapOpen());
  EXPECT_EQ(w.Recorded("UIManager:GetInstance()", "Push"), pf::Cat("[6,MapUI,", pf::LuaLiteral::Number(kMinimap), ",", w.Cell(), "]"));
  w.Distance(kMinimap - 2);
  // Recorded joins the calls without a separator, so "][" appears as soon as there are two. The
  // step to -52 is still inside the minimap band.
  EXPECT_EQ(w.Recorded("UIManager:GetInstance()", "Push").find("]["), std::string::npos) << "pushed once per band";
  w.events->Drain();
  // Both steps inside the band queued a hide, although the screen was pushed only once.
  EXPECT_EQ(w.topLeft, (std::vector<bool>{false, false}));

  w.Distance(kNear);
  EXPECT_FALSE(scene->mapOpen());
  EXPECT_EQ(w.Recorded("UIManager:GetInstance()", "Pop"), "[6,MapUI]");
  w.Distance(kMiddle);
  EXPECT_EQ(w.Recorded("UIManager:GetInstance()", "Pop"), "[6,MapUI]") << "popped once";
  w.events->Drain();
  // The near and the middle step each add a show, so this event follows every step here and not
  // just a change of the minimap state.
  EXPECT_EQ(w.topLeft, (std::vector<bool>{false, false, true, true}));
  EXPECT_EQ(w.SceneCalls("OnCameraDis").substr(0, 1), "[");
  // A search is used rather than equality because the earlier steps recorded calls of their own.
  EXPECT_NE(w.SceneCalls("OnCameraDis").find(pf::Cat("[", pf::LuaLiteral::Number(kMiddle), ",", w.Cell(), "]")),
            std::string::npos);
}

TEST(SceneZoomTest, TheNearBandShowsTheHudAtOnceTheMinimapBandQueuesItsHiding) {
  Started w;
  w.Distance(kMinimap);
  // Still empty here, which shows that the minimap step queued these events; the Drain below
  // delivers them.
  EXPECT_TRUE(w.bottomRight.empty());
  EXPECT_TRUE(w.topRight.empty());
  EXPECT_TRUE(w.hud.empty());
  w.events->Drain();
  EXPECT_EQ(w.bottomRight, (std::vector<bool>{false}));
  // A single step into the minimap band hides the top-right part twice, while the other two
  // recorders get one event each.
  EXPECT_EQ(w.topRight, (std::vector<bool>{false, false}));
  EXPECT_EQ(w.hud, (std::vector<bool>{false}));

  w.Distance(kNear);
  // Handled before the distance handler returned.
  EXPECT_EQ(w.bottomRight, (std::vector<bool>{false, true}));
  EXPECT_EQ(w.topRight, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(w.hud, (std::vector<bool>{false, true}));
  EXPECT_EQ(w.topLeft, (std::vector<bool>{false})) << "the top-left one is always queued";
  w.events->Drain();
  EXPECT_EQ(w.topLeft, (std::vector<bool>{false, true}));
}

TEST(SceneZoomTest, TheTroopPopUpClosesOnAZoomStep) {
  Started w;
  // The flag is set by hand to stand for an open selection. The zoom step clears it before
  // Distance returns, while the form gets two frames to close.
  w.phase.IsSingleTroopSelect = true;
  const int form = w.ui->OpenUIForm(GameScene::kTroopUIAsset, "Tips");
  ASSERT_TRUE(w.StepUntil([&] { return w.ui->HasUIForm(form); }));
  w.Distance(kMiddle);
  EXPECT_FALSE(w.phase.IsSingleTroopSelect);
  w.Frames(2);
  EXPECT_FALSE(w.ui->HasUIForm(form));
}

TEST(SceneZoomTest, RouteTroopsHideWithoutTroopDetailAndComeBackWithNewIds) {
  Started w;
  w.Distance(kNear);
  // The last argument gives troop 51 a route; troop 52 is made without one and must outlast the
  // zoom.
  const std::shared_ptr<TroopData> marching = w.Register(SceneWorld::TroopJson(51, 1, {12, 14}, true));
  const std::shared_ptr<TroopData> parked = w.Register(SceneWorld::TroopJson(52, 1, {13, 14}));
  TroopLogic* walker = w.Show(marching);
  TroopLogic* sitter = w.Show(parked);
  ASSERT_NE(walker, nullptr);
  ASSERT_NE(sitter, nullptr);
  // Both ids are saved because hiding sets the troop's own id to 0, after which the old entity
  // could not be looked up.
  const int first = marching->Id();
  const int parkedId = parked->Id();

  w.Distance(kMiddle);  // "team" 0
  EXPECT_EQ(marching->Id(), 0);
  w.Frames(2);
  EXPECT_FALSE(w.entity->HasEntity(first));
  EXPECT_TRUE(w.entity->HasEntity(parkedId)) << "a troop without a route stays";

  w.Distance(kNear);  // "team" 2
  // The new id is there as soon as the handler returns, but the entity itself may take some frames
  // to appear, hence the StepUntil below.
  const int second = marching->Id();
  EXPECT_NE(second, 0);
  EXPECT_NE(second, first);
  ASSERT_TRUE(marching->route().has_value());
  EXPECT_FALSE(marching->route()->empty());
  EXPECT_TRUE(w.StepUntil([&] { return w.entity->HasEntity(second); }));
  w.Distance(kNear + 1);
  EXPECT_EQ(marching->Id(), second) << "a shown troop keeps its entity";
}

// The building template `tid` on the cell at [x, y], and a shown building entity.
Tiled* WithBuilding(Started& w, int x, int y, int tid) {
  Tiled* cell = w.map->GetTiledByPos(x, y);
  hm::Building b;
  b.tid = tid;
  cell->RefreshBuilding(b);
  // The marker is assigned after RefreshBuilding, so the cell ends up holding it whatever the
  // refresh does to the entity id.
  cell->Entityid = w.ShowMarker();
  return cell;
}

TEST(SceneZoomTest, LeavingTroopDetailClearsTheEffectsAroundRouteTroops) {
  Started w;
  w.Distance(kNear);
  Tiled* at = w.map->GetTiledByPos(12, 14);
  const int capture = at->m_captureeffect = w.ShowMarker();
  std::vector<std::pair<Tiled*, int>> defended;
  for (Tiled* cell : w.map->GetAreaTileds({12, 14}, 1)) {
    cell->m_effectObject = w.ShowMarker();
    cell->m_cureffectpath = "defend";
    defended.emplace_back(cell, cell->m_effectObject);
  }
  ASSERT_EQ(defended.size(), 7u) << "the cell and its six neighbours";
  // Three columns east of the troop, so outside the radius of 1 that is cleared. Its effect must
  // survive, which shows that the clearing is local.
  Tiled* beyond = w.map->GetTiledByPos(15, 14);
  const int beyondEffect = beyond->m_effectObject = w.ShowMarker();
  // Registered, not shown: its entity would walk it off [12, 14] while the frames run.
  const std::shared_ptr<TroopData> marching = w.Register(SceneWorld::TroopJson(51, 1, {12, 14}, true));
  ASSERT_TRUE(marching->route().has_value());

  // The troop was registered but has no shown entity, so the clearing has to work from its data
  // and route alone.
  w.Distance(kMiddle);  // "team" 0
  EXPECT_EQ(at->m_captureeffect, 0);
  for (auto [cell, effect] : defended) {
    EXPECT_EQ(cell->m_effectObject, 0) << cell->id;
    EXPECT_EQ(cell->m_cureffectpath, "") << cell->id;
  }
  EXPECT_EQ(beyond->m_effectObject, beyondEffect) << "three cells away";
  w.Frames(2);
  EXPECT_FALSE(w.entity->HasEntity(capture));
  for (auto [cell, effect] : defended) EXPECT_FALSE(w.entity->HasEntity(effect)) << cell->id;
  EXPECT_TRUE(w.entity->HasEntity(beyondEffect));
}

// The cells' step of the distance pass: without troop detail (the middle band's models, the
// minimap band's icon scale) a cell's capture effect goes.
TEST(SceneZoomTest, TheDistancePassReachesTheCellsInView) {
  struct Case {
    float view;
    bool capture;
  };
  for (const Case c : {Case{kNear, true}, Case{kMiddle, false}, Case{kMinimap, false}}) {
    SCOPED_TRACE(c.view);
    Started w;
    w.Distance(kNear);
    // No troop is registered in this test, so a capture effect that goes was removed by the cells'
    // own step and not by the one around route troops.
    Tiled* cell = w.map->GetTiledByPos(13, 14);
    const int capture = cell->m_captureeffect = w.ShowMarker();
    w.Distance(c.view);
    EXPECT_EQ(cell->m_captureeffect, c.capture ? capture : 0);
    w.Frames(2);
    EXPECT_EQ(w.entity->HasEntity(capture), c.capture);
  }
}

TEST(SceneZoomTest, BuildingModelsFollowTheLevelOfTheirStepLessType) {
  Started w;
  w.Distance(kNear);
  Tiled* first = WithBuilding(w, 13, 14, 7);
  Tiled* second = WithBuilding(w, 11, 14, 7);
  Tiled* other = WithBuilding(w, 12, 15, 8);  // no level in any row
  const int kept = first->Entityid;
  const int hidden = other->Entityid;

  // The step to -19 stays in the near row. Template 7 has level 2 there and keeps its entities
  // with the same ids; template 8 has no entry, so its entity goes even though the band did not
  // change.
  w.Distance(kNear + 1);
  EXPECT_EQ(first->Entityid, kept);
  EXPECT_NE(second->Entityid, 0);
  EXPECT_EQ(other->Entityid, 0);
  w.Frames(2);
  EXPECT_TRUE(w.entity->HasEntity(kept));
  EXPECT_FALSE(w.entity->HasEntity(hidden));

  w.Distance(kMiddle);  // level 1 of template 7
  EXPECT_EQ(first->Entityid, 0);
  EXPECT_EQ(second->Entityid, 0);
  w.Frames(2);
  EXPECT_FALSE(w.entity->HasEntity(kept));
}

TEST(SceneZoomTest, OnePassAsksForTheBuildModelOncePerStepLessType) {
  Started w;
  Tiled* first = WithBuilding(w, 13, 14, 7);
  Tiled* second = WithBuilding(w, 11, 14, 7);
  Tiled* other = WithBuilding(w, 12, 15, 8);
  std::vector<int> asked;
  // The first call flips this to false and returns true, the second flips it back and returns
  // false, the third returns true again.
  bool answer = true;
  // Answers true, false, true, ...: a second question for one type would change its answer.
  auto ask = [&](Tiled& cell) {
    asked.push_back(cell.id);
    answer = !answer;
    return !answer;
  };
  // This map holds the answers of one pass. The first building asks and gets true, the second
  // shares its type and reuses that answer, and the third has a new type, asks again and gets
  // false.
  std::unordered_map<std::string, bool> pass;
  EXPECT_TRUE(GameScene::ShowBuildModel(*first, pass, ask));
  EXPECT_TRUE(GameScene::ShowBuildModel(*second, pass, ask));
  EXPECT_FALSE(GameScene::ShowBuildModel(*other, pass, ask));
  EXPECT_EQ(asked, (std::vector<int>{first->id, other->id}));
  std::unordered_map<std::string, bool> next;
  EXPECT_TRUE(GameScene::ShowBuildModel(*second, next, ask)) << "a new pass asks again";
  EXPECT_EQ(asked.size(), 3u);
}

TEST(SceneZoomTest, AMapDroppedByThePhaseIsNeverReachedAgain) {
  Started w;
  w.Distance(kNear);
  // A route troop without an entity is what a step to the near band would normally show, so it
  // gives the scene something to bring back wrongly once the map is gone.
  w.Register(SceneWorld::TroopJson(61, 1, {12, 14}, true))->ClearEntityId();
  auto scene = GameScene::Instance();
  const std::array<int, 2> centre = scene->cur_centerpos;
  w.Frames(2);
  const int entities = w.entity->EntityCount();

  // The phase and the fixture both hold the map, so both must let go. That GetGround then returns
  // null shows that the scene does not keep it alive.
  w.phase.ground.reset();
  w.map.reset();
  ASSERT_EQ(scene->GetGround(), nullptr);
  scene->Update();
  w.Distance(kMiddle);
  // Returning to near is the step that shows route troops again when there is a map.
  w.Distance(kNear);
  scene->ResetCenterTiled(20, 20);
  w.events->FireNow(nullptr, UpDateServerView::Create(IntPair{30, 30}, 7));
  w.Frames(3);
  EXPECT_EQ(scene->cur_centerpos, centre);
  // The count may fall while frames run, so only growth would be an error.
  EXPECT_LE(w.entity->EntityCount(), entities) << "nothing shown";
  EXPECT_TRUE(scene->GetRouteNextTiledsPos({1, 1}, Json::array({{3, 1}})).empty());
  EXPECT_EQ(scene->GetTiledPos(1, 1), pf::Vec3::zero());
}

TEST(SceneZoomTest, PinchAndMoveReachLuaFromThePerFrameStep) {
  Started w;
  auto scene = GameScene::Instance();
  // The phase's per-frame step.
  pf::PhaseHook frame = w.OnPhase(pf::FramePhase::Procedures, [scene] { scene->Update(); });
  const pf::Vec2 c = SceneWorld::Centre();
  // A drag of 120 pixels to the left over 8 frames must reach Lua as movement and never as a
  // scroll value.
  w.Play(pf::Cat(R"([{"drag": [)", c.x, ", ", c.y, R"(], "to": [)", c.x - 120, ", ", c.y, R"(], "frames": 8}])"));
  EXPECT_EQ(w.SceneCalls("SetScrollValue"), "");
  const std::string moves = w.SceneCalls("SetMouseMove");
  ASSERT_NE(moves, "");
  // The cell is read after the drag, so one of the recorded moves must carry the cell where the
  // camera ended up.
  EXPECT_NE(moves.find(pf::Cat(",", w.Cell(), "]")), std::string::npos) << moves;
  w.Play(pf::Cat(R"([{"pinch": [)", c.x, ", ", c.y, R"(], "from": 100, "to": 220, "frames": 8}])"));
  EXPECT_NE(w.SceneCalls("SetScrollValue"), "");
}

}  // namespace
}  // namespace hm::test
