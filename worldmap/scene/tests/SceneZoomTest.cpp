#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/TroopData.h"
#include "link/procedure/ProcedureGame.h"
#include "platform/lua/LuaLiteral.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/GameScene.h"
#include "worldmap/scene/tests/SceneWorld.h"

namespace hm::test {
namespace {

using Json = nlohmann::ordered_json;

const Json kPlayer = {{"id", 5}, {"city_pos", {12, 14}}, {"age", 30}};

// A started scene whose start-up events are dispatched and forgotten.
struct Started : SceneWorld {
  Started() {
    Login(kPlayer);
    Init();
    events->Drain();
    for (auto* e : {&bottomRight, &topRight, &topLeft, &hud}) e->clear();
  }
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
  EXPECT_EQ(w.Recorded("UIManager:GetInstance()", "Push").find("]["), std::string::npos) << "pushed once per band";
  w.events->Drain();
  EXPECT_EQ(w.topLeft, (std::vector<bool>{false, false}));

  w.Distance(kNear);
  EXPECT_FALSE(scene->mapOpen());
  EXPECT_EQ(w.Recorded("UIManager:GetInstance()", "Pop"), "[6,MapUI]");
  w.Distance(kMiddle);
  EXPECT_EQ(w.Recorded("UIManager:GetInstance()", "Pop"), "[6,MapUI]") << "popped once";
  w.events->Drain();
  EXPECT_EQ(w.topLeft, (std::vector<bool>{false, false, true, true}));
  EXPECT_EQ(w.SceneCalls("OnCameraDis").substr(0, 1), "[");
  EXPECT_NE(w.SceneCalls("OnCameraDis").find(pf::Cat("[", pf::LuaLiteral::Number(kMiddle), ",", w.Cell(), "]")),
            std::string::npos);
}

TEST(SceneZoomTest, TheNearBandShowsTheHudAtOnceTheMinimapBandQueuesItsHiding) {
  Started w;
  w.Distance(kMinimap);
  EXPECT_TRUE(w.bottomRight.empty());
  EXPECT_TRUE(w.topRight.empty());
  EXPECT_TRUE(w.hud.empty());
  w.events->Drain();
  EXPECT_EQ(w.bottomRight, (std::vector<bool>{false}));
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
  const std::shared_ptr<TroopData> marching = w.Register(SceneWorld::TroopJson(51, 1, {12, 14}, true));
  const std::shared_ptr<TroopData> parked = w.Register(SceneWorld::TroopJson(52, 1, {13, 14}));
  TroopLogic* walker = w.Show(marching);
  TroopLogic* sitter = w.Show(parked);
  ASSERT_NE(walker, nullptr);
  ASSERT_NE(sitter, nullptr);
  const int first = marching->Id();
  const int parkedId = parked->Id();

  w.Distance(kMiddle);  // "team" 0
  EXPECT_EQ(marching->Id(), 0);
  w.Frames(2);
  EXPECT_FALSE(w.entity->HasEntity(first));
  EXPECT_TRUE(w.entity->HasEntity(parkedId)) << "a troop without a route stays";

  w.Distance(kNear);  // "team" 2
  const int second = marching->Id();
  EXPECT_NE(second, 0);
  EXPECT_NE(second, first);
  ASSERT_TRUE(marching->route().has_value());
  EXPECT_FALSE(marching->route()->empty());
  EXPECT_TRUE(w.StepUntil([&] { return w.entity->HasEntity(second); }));
  w.Distance(kNear + 1);
  EXPECT_EQ(marching->Id(), second) << "a shown troop keeps its entity";
}

TEST(SceneZoomTest, AMapDroppedByThePhaseIsNeverReachedAgain) {
  Started w;
  w.Distance(kNear);
  w.Register(SceneWorld::TroopJson(61, 1, {12, 14}, true))->ClearEntityId();
  auto scene = GameScene::Instance();
  const std::array<int, 2> centre = scene->cur_centerpos;
  w.Frames(2);
  const int entities = w.entity->EntityCount();

  w.phase.ground.reset();
  w.map.reset();
  ASSERT_EQ(scene->GetGround(), nullptr);
  scene->Update();
  w.Distance(kMiddle);
  w.Distance(kNear);
  scene->ResetCenterTiled(20, 20);
  w.events->FireNow(nullptr, UpDateServerView::Create(IntPair{30, 30}, 7));
  w.Frames(3);
  EXPECT_EQ(scene->cur_centerpos, centre);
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
  w.Play(pf::Cat(R"([{"drag": [)", c.x, ", ", c.y, R"(], "to": [)", c.x - 120, ", ", c.y, R"(], "frames": 8}])"));
  EXPECT_EQ(w.SceneCalls("SetScrollValue"), "");
  const std::string moves = w.SceneCalls("SetMouseMove");
  ASSERT_NE(moves, "");
  EXPECT_NE(moves.find(pf::Cat(",", w.Cell(), "]")), std::string::npos) << moves;
  w.Play(pf::Cat(R"([{"pinch": [)", c.x, ", ", c.y, R"(], "from": 100, "to": 220, "frames": 8}])"));
  EXPECT_NE(w.SceneCalls("SetScrollValue"), "");
}

}  // namespace
}  // namespace hm::test
