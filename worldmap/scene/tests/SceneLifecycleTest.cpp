/*
 * Starts and disposes the world-map scene inside a simulated world and checks what each step
 * leaves behind: menu forms, the view centre, calls recorded on the Lua side, event subscriptions
 * and hooks. Tests that need a player log it in before Init, because start-up reads the city and
 * age from it, and then reach the scene through GameScene::Instance(). Dispose empties that slot,
 * so a test that looks at a disposed scene keeps its own shared_ptr. Handler totals are compared
 * with a count taken before the scene starts, since the world holds subscriptions on the same
 * event component.
 */
#include <gtest/gtest.h>

#include <any>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "link/network/EventTag.h"
#include "link/network/NetworkSendEventArgs.h"
#include "link/player/WorldMapHooks.h"
#include "platform/network/NetworkComponent.h"
#include "platform/testkit/GameServerPeer.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/GameScene.h"
#include "worldmap/scene/PlaceholderUIForm.h"
#include "worldmap/scene/tests/SceneWorld.h"

namespace hm::test {
namespace {

using Json = nlohmann::ordered_json;

// The player's city stands in the middle of the blank 60 x 60 map.
const Json kPlayer = {{"id", 5}, {"city_pos", {12, 14}}, {"age", 30}};

// Tags of the messages fired for the game channel.
struct SendTap {
  // The handler captures this, so a tap must stay at one address for as long as sub is alive.
  explicit SendTap(pf::EventComponent& events)
      : sub(events, NetworkSendEventArgs::EventId, pf::EventHandler(this, [this](void*, pf::BaseEventArgs& e) {
              const auto& packet = static_cast<NetworkSendEventArgs&>(e).Packet();
              // An event may carry no packet; it then adds no tag.
              if (packet) tags.push_back(packet->Tag);
            })) {}
  int Count(const std::string& tag) const { return static_cast<int>(std::count(tags.begin(), tags.end(), tag)); }
  std::vector<std::string> tags;
  // Declared after tags so that it is destroyed first and no event can reach a vector that is
  // already gone.
  pf::EventSubscription sub;
};

TEST(SceneLifecycleTest, MenusOpenInOrderAndCloseTogether) {
  SceneWorld w;
  SceneWorld::Login(kPlayer);
  w.Init();
  auto scene = GameScene::Instance();
  // The order matters: the ids in m_kMenuUIIDList are compared index by index with these names.
  const std::vector<std::string> menus = {GameScene::kRightMenuAsset, GameScene::kMainMenuAsset, GameScene::kTopMenuAsset};
  ASSERT_TRUE(w.StepUntil([&] { return w.FormsIn("Menu").size() == 3; }));
  EXPECT_EQ(w.FormsIn("Menu"), menus);
  ASSERT_EQ(scene->m_kMenuUIIDList.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(w.ui->GetUIForm(scene->m_kMenuUIIDList[i])->UIFormAssetName(), menus[i]);

  // NeedGM is on in this world: the console opens in "Debug" with the scene.
  ASSERT_TRUE(w.StepUntil([&] { return w.FormsIn("Debug").size() == 1; }));
  auto* gm = w.ui->GetUIForm<PlaceholderUIForm>(GameScene::kGMAsset);
  ASSERT_NE(gm, nullptr);
  // The pointer form of any_cast gives null on a type mismatch instead of throwing. The form is
  // handed a weak_ptr, so an open console does not keep the scene alive.
  const auto* handed = std::any_cast<std::weak_ptr<GameScene>>(&gm->openedWith);
  ASSERT_NE(handed, nullptr);
  EXPECT_EQ(handed->lock(), scene);

  scene->HideMenuUI();
  EXPECT_TRUE(scene->m_kMenuUIIDList.empty());
  // The id list empties at once, while the forms themselves are only looked at after two more
  // frames.
  w.Frames(2);
  EXPECT_TRUE(w.FormsIn("Menu").empty());
  scene->ShowMenuUI();
  EXPECT_EQ(scene->m_kMenuUIIDList.size(), 3u);
}

TEST(SceneLifecycleTest, StartUpPlacesTheViewOnTheCityAndStartsLua) {
  SceneWorld w;
  SceneWorld::Login(kPlayer);
  w.Init();
  auto scene = GameScene::Instance();
  EXPECT_EQ(scene->cur_centerpos, (std::array<int, 2>{12, 14}));
  EXPECT_EQ(w.camera->Camera2GroundTile(), (std::array<int, 2>{12, 14}));
  // Init reaches Lua with no arguments, which the recorder writes as an empty list.
  EXPECT_EQ(w.SceneCalls("Init"), "[]");
  EXPECT_EQ(w.events->EventHandlerCount(UpDateServerView::EventId), 1u);

  // The view report recentres and reaches Lua with the centre and the server view.
  w.events->FireNow(nullptr, UpDateServerView::Create(IntPair{13, 14}, 7));
  EXPECT_EQ(scene->cur_centerpos, (std::array<int, 2>{13, 14}));
  EXPECT_EQ(w.SceneCalls("OnUpDateServerView"), "[13,14,7]");
  // Both coordinates are exact as floats, so their text is stable; the whole number 200 arrives as
  // 200.0.
  w.events->FireNow(nullptr, ScreenClick::Create(pf::Vec2(100.5f, 200)));
  EXPECT_EQ(w.SceneCalls("OnScreenClick"), "[100.5,200.0]");
}

TEST(SceneLifecycleTest, StartUpWithoutACityWarnsAndRunsTheRest) {
  SceneWorld w;
  SceneWorld::Login(Json{{"id", 5}, {"age", 30}});
  // Has to exist before Init, which is the call that logs the warning.
  LogRecorder log;
  w.Init();
  auto scene = GameScene::Instance();
  EXPECT_TRUE(log.Has(pf::LogLevel::Warning, "[GameScene.Init] No player or no city_pos"));
  EXPECT_EQ(scene->cur_centerpos, (std::array<int, 2>{0, 0}));
  EXPECT_EQ(scene->m_kMenuUIIDList.size(), 3u);
  EXPECT_EQ(w.events->EventHandlerCount(CameraDistanceArgs::EventId), 2u) << "the scene's beside the world's";
  // The missing city skips only the centring: menus, subscriptions and the Lua start still happen.
  EXPECT_EQ(w.events->EventHandlerCount(static_cast<int>(EventTag::units)), 1u);
  EXPECT_EQ(w.SceneCalls("Init"), "[]");
}

TEST(SceneLifecycleTest, TheAgeNoticeShowsOncePerProcessWithItsTextsAsArguments) {
  // The flag is static and outlives scenes, so an earlier test in the same process could have left
  // it set.
  GameScene::popnotice = false;
  SceneWorld w;
  SceneWorld::Login(Json{{"id", 5}, {"city_pos", {12, 14}}, {"age", 16}});
  w.Init();
  GameScene::Instance()->Dispose();
  // The second start-up runs on a new scene object; only the static flag can keep the notice from
  // showing again.
  w.Init();
  // The text contains a semicolon and single quotes, which arrive unchanged because it is passed
  // as an argument.
  EXPECT_EQ(w.Recorded("UIHelper", "Dialog"),
            "[8,Notice,This game is for players aged 16 and over; play 'within reason'.]");
  EXPECT_TRUE(GameScene::popnotice);
}

TEST(SceneLifecycleTest, ThePlayerModelReachesTheSceneOnlyWhileItIsInitialised) {
  SceneWorld w;
  SceneWorld::Login(kPlayer);
  // Clears the hooks first, so those found after Init can only have been set by it.
  WorldMapHooks::Set({});
  w.Init();
  EXPECT_TRUE(static_cast<bool>(WorldMapHooks::Get().OnAddGrid));
  EXPECT_TRUE(static_cast<bool>(WorldMapHooks::Get().GetRegionUnit));
  // Called directly instead of through the event component, so the test itself has to give the
  // pooled object back.
  AddGridArgsKey* e = AddGridArgsKey::Create("[3,4]");
  WorldMapHooks::OnAddGrid(nullptr, *e);  // reaches the scene's (still empty) member
  pf::ReferencePool::Release(e);
  GameScene::Instance()->Dispose();
  EXPECT_FALSE(static_cast<bool>(WorldMapHooks::Get().OnAddGrid));
  // With no hook set the call answers -1 instead of failing.
  EXPECT_EQ(WorldMapHooks::GetRegionUnit(1), -1);
}

TEST(SceneLifecycleTest, DisposeEndsTheViewAndEverySubscriptionAndHidesTheEntities) {
  SceneWorld w;
  pf::GameServerPeer peer;
  ASSERT_TRUE(peer.Start());
  auto* network = w.Add<pf::NetworkComponent>();
  ASSERT_NE(w.ConnectChannel(*network, "Scene", peer), nullptr);
  // The farewell has to travel to the peer over a connection, so the wait is bounded by five
  // seconds of time.
  const pf::StepLimit real = pf::StepLimit::Time(std::chrono::seconds(5));

  SceneWorld::Login(kPlayer);
  // Taken after the channel is connected, so that the later comparison covers only what Init adds.
  const size_t before = w.events->EventHandlerCount();
  w.Init();
  EXPECT_GT(w.events->EventHandlerCount(), before);
  TroopLogic* troop = w.Show(SceneWorld::TroopJson(41, 1, {12, 14}));
  ASSERT_NE(troop, nullptr);
  // The id is copied while the troop is live; after Dispose the entity is looked up by id and the
  // pointer is not used again.
  const int shown = troop->Id();

  // Holding the old scene keeps its address from being reused, without which the inequality below
  // would prove little.
  std::shared_ptr<GameScene> scene = GameScene::Instance();
  scene->Dispose();
  EXPECT_NE(GameScene::Instance(), scene) << "the slot is emptied";
  EXPECT_EQ(w.events->EventHandlerCount(), before);
  EXPECT_EQ(scene->GetGround(), nullptr);
  EXPECT_EQ(scene->game, nullptr);
  EXPECT_EQ(w.SceneCalls("Dispose"), "[]");
  ASSERT_TRUE(w.StepUntil([&] { return !peer.MessagesNamed("no_see").empty(); }, real));
  // The wait above ends at the first message; these frames give a duplicate the time to show up
  // before the exact count.
  w.Frames(5);
  ASSERT_EQ(peer.MessagesNamed("no_see").size(), 1u);
  EXPECT_EQ(peer.MessagesNamed("no_see")[0].body, Json::array({"no_see"}));
  EXPECT_FALSE(w.entity->HasEntity(shown));
  // Closes the channel while the peer still exists, since the peer is destroyed before the world.
  network->DestroyNetworkChannel("Scene");
}

TEST(SceneLifecycleTest, DisposeWithoutInitOnlyEmptiesTheSlot) {
  SceneWorld w;
  SendTap sent(*w.events);
  // Counted after the tap has subscribed, so its own handler is part of the baseline.
  const size_t before = w.events->EventHandlerCount();
  std::shared_ptr<GameScene> scene = GameScene::Instance();
  scene->Dispose();
  w.Frames(2);
  EXPECT_NE(GameScene::Instance(), scene);
  EXPECT_EQ(sent.Count("no_see"), 0);
  EXPECT_EQ(w.events->EventHandlerCount(), before);
  // Neither a start nor an end was reported to Lua, because Dispose has nothing to undo when Init
  // never ran.
  EXPECT_EQ(w.Lua("return tostring(#GameScene:GetInstance().received)"), "0");
}

TEST(SceneLifecycleTest, UnsMessageEndsOnlyTheNotificationHandler) {
  SceneWorld w;
  SceneWorld::Login(kPlayer);
  w.Init();
  const int msgPush = static_cast<int>(EventTag::msg_push);
  ASSERT_EQ(w.events->EventHandlerCount(msgPush), 1u);
  GameScene::Instance()->UnsMessage();
  EXPECT_EQ(w.events->EventHandlerCount(msgPush), 0u);
  // The cell updates keep their handler: UnsMessage gives up the notifications and leaves the map
  // running.
  EXPECT_EQ(w.events->EventHandlerCount(static_cast<int>(EventTag::units)), 1u);
  // A second start-up replaces the subscriptions instead of adding to them.
  w.Init();
  EXPECT_EQ(w.events->EventHandlerCount(msgPush), 1u);
  EXPECT_EQ(w.events->EventHandlerCount(static_cast<int>(EventTag::units)), 1u);
}

}  // namespace
}  // namespace hm::test
