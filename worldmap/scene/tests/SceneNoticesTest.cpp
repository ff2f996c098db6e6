#include <gtest/gtest.h>

#include <vector>

#include "foundation/events/GameEvents.h"
#include "link/network/EventTag.h"
#include "link/network/NetworkEventArgs.h"
#include "link/player/MainPlayer.h"
#include "platform/framework/EventSubscription.h"
#include "worldmap/camera/CameraController.h"
#include "worldmap/cells/Tiled.h"
#include "worldmap/model/Ground.h"
#include "worldmap/scene/GameScene.h"
#include "worldmap/scene/tests/SceneWorld.h"
#include "worldmap/troops/TroopLogic.h"

namespace hm::test {
namespace {

using Json = nlohmann::ordered_json;

class NoticeWorld : public SceneWorld {
 public:
  NoticeWorld() {
    SceneWorld::Login(Json{{"id", 5}, {"age", 30}, {"city_pos", {12, 14}}});
    Init();
    Count<MoveCityArgs>(moves);
    Count<PlayerBuildingChangedArgs>(buildingEvents);
  }
  void Push(EventTag tag, std::vector<Json> data) {
    events->FireNow(this, NetworkEventArgs::Create(tag, std::move(data)));
    Frames(1);
  }
  // A city of `owner` on the cell, shown by an entity of the entity service.
  int City(int x, int y, int owner) {
    Tiled* cell = map->GetTiledByPos(x, y);
    cell->building.tid = 3;
    cell->building.owner = owner;
    TroopLogic* shown = Show(TroopJson(900 + x, 2, {x, y}));
    cell->Entityid = shown->Id();
    return shown->Id();
  }

  int moves = 0;
  int buildingEvents = 0;

 private:
  template <class T>
  void Count(int& into) {
    m_kSubs.emplace_back(*events, T::EventId, pf::EventHandler(&into, [&into](void*, pf::BaseEventArgs&) { ++into; }));
  }
  std::vector<pf::EventSubscription> m_kSubs;
};

TEST(SceneNoticesTest, MoveCityHidesTheOldCityAndMovesTheCameraHome) {
  NoticeWorld w;
  const int old = w.City(12, 14, 5);
  const int foreign = w.City(30, 30, 8);
  w.camera->ResetDefaultPos(w.map->GetTiledByPos(20, 20)->position);
  const pf::Vec3 home = w.camera->DefaultPos();
  w.camera->ResetDefaultPos({});

  w.Push(EventTag::move_city_done, {Json{20, 20}, Json{12, 14}});
  EXPECT_FALSE(w.entity->HasEntity(old));
  EXPECT_EQ(w.camera->DefaultPos(), home);
  EXPECT_EQ(w.moves, 1);

  w.Push(EventTag::move_city_done, {Json{20, 20}, Json{30, 30}});  // not the player's city
  EXPECT_TRUE(w.entity->HasEntity(foreign));
  w.Push(EventTag::move_city_done, {Json{20, 20}});  // without the old position: ignored
  EXPECT_EQ(w.moves, 2);
}

TEST(SceneNoticesTest, KickoutHidesTheCity) {
  NoticeWorld w;
  const int city = w.City(30, 30, 8);
  w.Push(EventTag::kickout, {Json(), Json{30, 30}});
  EXPECT_FALSE(w.entity->HasEntity(city));
}

TEST(SceneNoticesTest, BuildingChangesAndTitle) {
  NoticeWorld w;
  MainPlayer* p = MainPlayer::Instance();
  w.Push(EventTag::building_changed, {Json::parse(R"({"edifice": [3, 4], "queue": {"1": 99}, "other": 1})")});
  ASSERT_TRUE(p->buildings.edifice.has_value());
  EXPECT_EQ(*p->buildings.edifice, (std::vector<int32_t>{3, 4}));
  EXPECT_TRUE(p->buildings.queue.has_value());
  EXPECT_EQ(w.buildingEvents, 1);

  w.Push(EventTag::title_levelup, {Json{{"title_lv", "7"}}});
  EXPECT_EQ(p->title_lv, 7);
  w.Push(EventTag::title_levelup, {Json{{"title_lv", "x"}}});
  EXPECT_EQ(p->title_lv, 7);
}

}  // namespace
}  // namespace hm::test
