/*
 * Checks what the scene does with a battle pushed over the network: it passes it on as a
 * ScreenBattle event, shows the result or queues it per cell, and lets the cell fight it out.
 * BattleWorld logs a player in, brings the view near and records the events. A test builds a
 * battle with Battle, sends it with Push, which also steps a frame, and then reads the queue, the
 * popups, the recorded events or the cell. Waiting results are shown a certain time apart, and
 * CheckUntil runs the scene's check on each step until a condition holds.
 */
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "foundation/entity/TroopData.h"
#include "foundation/events/GameEvents.h"
#include "foundation/records/BattleResult.h"
#include "link/network/EventTag.h"
#include "link/network/NetworkEventArgs.h"
#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "platform/framework/AssetLoader.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/EventSubscription.h"
#include "platform/framework/UIGroup.h"
#include "worldmap/scene/GameScene.h"
#include "worldmap/scene/PlaceholderUIForm.h"
#include "worldmap/scene/tests/SceneWorld.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/troops/TroopLogic.h"

namespace hm::test {
namespace {

using Json = nlohmann::ordered_json;

// Has to agree with the login data below, where troop 100 has "aid" 5, the same as the player's
// id. That makes its battles the player's own.
constexpr int64_t kOwnTroop = 100;

class BattleWorld : public SceneWorld {
 public:
  BattleWorld() {
    // The player's troop stands on (20, 20), away from the default battle cell (10, 10), so it
    // does not mix with the troops there.
    SceneWorld::Login(Json::parse(R"({"id": 5, "age": 30, "city_pos": [12, 14],
      "troops": {"100": {"guid": 100, "aid": 5, "status": 2, "cur_pos": [20, 20]}}})"));
    pf::AssetLoader& loader = services->GetComponent<pf::BaseComponent>()->GetAssetLoader();
    // The popup's asset has to be known to the loader before a battle can open it. The node
    // carries the PlaceholderUIForm that Popups casts to.
    loader.RegisterTemplate(GameScene::kBattleResultAsset, [] {
      pf::Node* n = pf::Node::Create("BattleResultUIForm");
      n->AddComponent<PlaceholderUIForm>();
      return n;
    });
    Init();
    SetView(kNear);
    // Past the pacing interval since start-up, so a first battle shows at once.
    StepUntil([] { return TroopData::RealtimeSinceStartup() > 2.5f; });
    m_kScreen = pf::EventSubscription(*events, ScreenBattle::EventId,
                                      pf::EventHandler(this, [this](void*, pf::BaseEventArgs& e) {
                                        screens.push_back(static_cast<ScreenBattle&>(e).Data());
                                      }));
  }

  // A battle on (x, y): side 1 troop g1, side 2 troop g2.
  static Json Battle(int64_t id, int64_t g1, int64_t g2, int x = 10, int y = 10, int camp1 = 1, int count1 = 3,
                     int result = 3) {
    // The order is position, cell index, result, battle id, side 1, side 2. A side holds the troop
    // guid first, the camp third and the count fifth. With the defaults the index is 10 + 10 * 60
    // = 610.
    return Json::array({{x, y}, x + y * 60, result, id, {g1, 7, camp1, 0, count1}, {g2, 8, 1, 0, 3}});
  }
  void Push(const Json& b) {
    // The scene handles the battle inside FireNow; the frame after it lets what it started take
    // effect.
    events->FireNow(this, NetworkEventArgs::Create(EventTag::battle, {b}));
    Frames(1);
  }
  // The battle ids waiting on (x, y), oldest first.
  std::vector<int64_t> Waiting(int x = 10, int y = 10) {
    std::vector<int64_t> out;
    auto scene = GameScene::Instance();
    // The key is the same index that Battle writes, so 60 must match in both places. A cell
    // without an entry gives an empty list, just like one whose results have all been shown.
    auto it = scene->battleresult.find(x + y * 60);
    if (it != scene->battleresult.end()) {
      for (const BattleResult& r : it->second.Results) out.push_back(r.m_lBattleID);
    }
    return out;
  }
  std::vector<PlaceholderUIForm*> Popups() {
    std::vector<PlaceholderUIForm*> out;
    // The group may not exist, which counts as no popups. Other forms in it are left out by asset
    // name.
    if (pf::UIGroup* g = ui->GetUIGroup("Tips")) {
      for (pf::UIFormLogic* f : g->GetAllUIForms())
        if (f->UIFormAssetName() == GameScene::kBattleResultAsset) out.push_back(dynamic_cast<PlaceholderUIForm*>(f));
    }
    return out;
  }

  // Frames with the scene's per-frame battle check until `done`.
  bool CheckUntil(const std::function<bool()>& done) {
    return StepUntil([&] {
      // The check runs before `done`, so the condition sees the result of the current step.
      GameScene::Instance()->CheckBattleResult();
      return done();
    }, pf::StepLimit::Frames(1000));
  }

  std::vector<nlohmann::json> screens;

 private:
  // Declared after `screens` and so destroyed before it: the handler writes into that vector and
  // must be gone first.
  pf::EventSubscription m_kScreen;
};

TEST(SceneBattlesTest, AFullQueueEvictsTheOldestOtherBattle) {
  BattleWorld w;
  for (int64_t id = 1; id <= 5; ++id) w.Push(BattleWorld::Battle(id, 300 + id, 400 + id));
  // 1 was shown at once; 2, 3, 4 waited; 5 evicted 2.
  EXPECT_EQ(w.Waiting(), (std::vector<int64_t>{3, 4, 5}));
  // The event is fired for each battle, the evicted one included.
  EXPECT_EQ(w.screens.size(), 5u);
  // The cell is listed once, as 610, however many results wait on it.
  EXPECT_EQ(GameScene::Instance()->queueindex, (std::vector<int>{10 + 10 * 60}));
}

TEST(SceneBattlesTest, ThePlayersBattlesArePreferred) {
  struct Case {
    const char* name;
    // Becomes side 2 of the fifth battle and decides whether that battle is the player's.
    int64_t newSide;
    std::vector<int64_t> waiting;
  } cases[] = {
      {"a new battle without the player is dropped", 301, {2, 3, 4}},
      {"a new battle of the player drops the oldest", kOwnTroop, {3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BattleWorld w;
    w.Push(BattleWorld::Battle(1, 300, 400));  // shown at once
    for (int64_t id = 2; id <= 4; ++id) w.Push(BattleWorld::Battle(id, kOwnTroop, 400 + id));
    // The queue is full with 2, 3 and 4, all the player's. With 301 the newcomer gives way; with
    // the player's troop 100 the oldest, 2, goes and 5 is added.
    w.Push(BattleWorld::Battle(5, 500, c.newSide));
    EXPECT_EQ(w.Waiting(), c.waiting);
    EXPECT_EQ(w.screens.size(), 5u);  // fired whatever happened to the record
  }
}

TEST(SceneBattlesTest, DisplaysArePacedPerCell) {
  BattleWorld w;
  // Read before the push, so it is no later than the first display, from which the interval runs.
  const float shown = TroopData::RealtimeSinceStartup();
  w.Push(BattleWorld::Battle(1, 300, 400));
  EXPECT_TRUE(w.Waiting().empty());  // shown at once
  w.Push(BattleWorld::Battle(2, 300, 400));
  EXPECT_EQ(w.Waiting(), (std::vector<int64_t>{2}));
  ASSERT_TRUE(w.CheckUntil([&] { return w.Waiting().empty(); }));
  EXPECT_GT(TroopData::RealtimeSinceStartup() - shown, GameScene::cheackintervals);
}

TEST(SceneBattlesTest, WithoutTroopModelsResultsAreDiscardedWithoutDisplay) {
  BattleWorld w;
  w.SetView(kMiddle);  // "team" 0
  // Camp 0 would open a popup in the near view, so finding none at the end shows that the display
  // was left out and not merely unneeded.
  for (int64_t id = 1; id <= 3; ++id) w.Push(BattleWorld::Battle(id, 300, 400, 10, 10, 0));
  EXPECT_EQ(w.Waiting(), (std::vector<int64_t>{2, 3}));
  const float start = TroopData::RealtimeSinceStartup();
  ASSERT_TRUE(w.CheckUntil([&] { return w.Waiting().size() == 1; }));
  // Discarding keeps a pace too: the queue does not empty in one go just because nothing is shown.
  EXPECT_GT(TroopData::RealtimeSinceStartup() - start, 1.5f);
  w.Frames(10);
  EXPECT_TRUE(w.Popups().empty());
}

TEST(SceneBattlesTest, ThePopupRule) {
  struct Case {
    const char* name;
    int camp1, count1;
    bool popup;
  } cases[] = {
      {"side 1 without a camp", 0, 3, true},
      {"both counts 2 or less", 1, 2, true},  // side 2 set to 1 below
      {"camps and a count of 3", 1, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BattleWorld w;
    Json b = BattleWorld::Battle(9, 300, 400, 10, 10, c.camp1, c.count1);
    // Lowers side 2's count from 3 to 1. Side 1 alone at 2 would not be enough, as the rule wants
    // both counts at 2 or less.
    if (c.count1 == 2) b[5][4] = 1;
    w.Push(b);
    w.Frames(5);
    const std::vector<PlaceholderUIForm*> popups = w.Popups();
    ASSERT_EQ(popups.size(), c.popup ? 1u : 0u);
    if (c.popup) {
      // The pointer form of any_cast gives null for another type instead of throwing, so a wrong
      // argument fails the assertion below.
      const auto* r = std::any_cast<BattleResult>(&popups[0]->openedWith);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->m_lBattleID, 9);
      EXPECT_EQ(r->troop_guid1, 300);
      EXPECT_EQ(r->troop_guid2, 400);
      EXPECT_EQ(r->pos, (std::vector<int32_t>{10, 10}));
    }
  }
}

TEST(SceneBattlesTest, MalformedBattlesAreNotQueuedButStillScreened) {
  BattleWorld w;
  w.Push(BattleWorld::Battle(1, 300, 400));
  // Battle 1 is shown at once and 2 waits. The queue must still hold exactly 2 after the malformed
  // ones, so they neither join it nor push anything out.
  w.Push(BattleWorld::Battle(2, 300, 400));
  // Three ways to be malformed: four entries instead of six, a side with four values instead of
  // five, and a position outside the map.
  Json shortArray = Json::array({{10, 10}, 610, 3, 7});
  Json shortSide = BattleWorld::Battle(3, 300, 400);
  shortSide[5] = Json::array({400, 8, 1, 0});
  Json offMap = BattleWorld::Battle(4, 300, 400, 90, 90);
  for (const Json& b : {shortArray, shortSide, offMap}) w.Push(b);
  EXPECT_EQ(w.Waiting(), (std::vector<int64_t>{2}));
  EXPECT_EQ(w.screens.size(), 5u);
  // The third event is the short array, passed on unchanged. Dumping and parsing turns it into the
  // plain json type that the events carry.
  EXPECT_EQ(w.screens[2], nlohmann::json::parse(shortArray.dump()));
  EXPECT_TRUE(w.LogsContain("[GameScene.OnBattle] Battle skipped"));
}

TEST(SceneBattlesTest, TheResultKeepsOneSideOrBoth) {
  struct Case {
    const char* name;
    int result;
    std::vector<int64_t> shown;
    int64_t guid1, guid2;
  } cases[] = {
      {"side 1 stays", 1, {300}, 300, 0},
      {"side 2 stays", 2, {400}, 0, 400},
      // 3 is a draw, which the cell does not fight out; any other value keeps both sides.
      {"both stay", 4, {300, 400}, 300, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BattleWorld w;
    // Both troops have to stand on the cell beforehand, so that the result has something to
    // remove.
    w.Show(SceneWorld::TroopJson(300, 2, {10, 10}));
    w.Show(SceneWorld::TroopJson(400, 2, {10, 10}));
    w.Push(BattleWorld::Battle(1, 300, 400, 10, 10, 1, 3, c.result));
    const Tiled* cell = w.map->GetTiledByPos(10, 10);
    std::vector<int64_t> shown;
    for (const auto& [guid, placed] : cell->troopentities) shown.push_back(guid);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(cell->_curresult.m_lBattleID, 1);
    // The side that leaves the cell has its guid set to 0 in the cell's current result.
    EXPECT_EQ(cell->_curresult.troop_guid1, c.guid1);
    EXPECT_EQ(cell->_curresult.troop_guid2, c.guid2);
    EXPECT_TRUE(cell->inbattleShow);
  }
}

TEST(SceneBattlesTest, SidesComeFromTheBattleCellAndSide1SetsTheFacing) {
  struct Case {
    const char* name;
    int64_t side1;
    hm::Ground::Pos at;  // where side 1's troop entity stands (none for guid 301)
    // Side 2 gets 90 when side 1 stands on the cell at yaw 90, and side 1 itself gets -90, half a
    // turn away. Without a usable side 1 the angle is 150.
    float side2Angle;
  } cases[] = {
      {"side 1 a troop entity on the cell at yaw 90", 300, {10, 10}, 90},
      {"side 1 without a troop entity", 301, {0, 0}, 150},
      {"side 1 registered on another cell", 302, {20, 20}, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BattleWorld w;
    TroopLogic* side1 = c.side1 == 301 ? nullptr : w.Show(SceneWorld::TroopJson(c.side1, 2, c.at));
    w.Show(SceneWorld::TroopJson(400, 2, {10, 10}));
    // Turned before the push, because the battle reads the facing. Troop 302 is turned as well,
    // yet side 2 gets 150, so a troop on another cell has no say.
    if (side1 != nullptr) side1->transform()->SetRotation(pf::Quat::Euler(0, 90, 0));
    w.Push(BattleWorld::Battle(1, c.side1, 400, 10, 10, 1, 3, 4));
    const Tiled* cell = w.map->GetTiledByPos(10, 10);
    // `at` throws for a missing guid, so presence is asserted first.
    ASSERT_EQ(cell->troopentities.count(400), 1u);
    EXPECT_NEAR(cell->troopentities.at(400).angle, c.side2Angle, 0.01f);
    if (c.side1 == 300) {
      ASSERT_EQ(cell->troopentities.count(300), 1u);
      EXPECT_NEAR(cell->troopentities.at(300).angle, -90, 0.01f);
      EXPECT_EQ(cell->troopentities.at(300).entityid, side1->Id());
    } else {
      EXPECT_EQ(cell->troopentities.count(c.side1), 0u);  // entity id 0: nothing of it is fought out
    }
  }
}

}  // namespace
}  // namespace hm::test
