#pragma once
// The map entities on the headless entity service (tests only): in-memory templates, "tiles"
// rows, detail levels at one camera distance, and the player hooks on the event service.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/config/TilesConfig.h"
#include "foundation/entity/EntityExtension.h"
#include "foundation/entity/tests/EntityTemplates.h"
#include "foundation/events/GameEvents.h"
#include "link/player/MainPlayer.h"
#include "link/player/PlayerServices.h"
#include "platform/core/Node.h"
#include "platform/core/Transform.h"
#include "platform/framework/EventComponent.h"
#include "worldmap/camera/CameraController.h"
#include "worldmap/model/MapServices.h"
#include "worldmap/scene/GameScene.h"

namespace hm::test {

class MapEntityFixture : public EntityTemplateFixture {
 protected:
  static constexpr float kDistance = 30.0f;

  MapEntityFixture() {
    EntityExtension::s_iSerialId = 0;
    MapServices::Set({.GetTiles = [this](int id) -> const TilesConfig* {
      auto it = tiles.find(id);
      return it == tiles.end() ? nullptr : &it->second;
    }});
    PlayerServices::Hooks hooks;
    hooks.Bus = event;
    PlayerServices::Set(std::move(hooks));
    CameraController::Instance()->SetViewDistance(kDistance);
  }
  ~MapEntityFixture() override {
    MapServices::Set({});
    PlayerServices::Set({});
    GameScene::Instance()->Dispose();
  }

  // The level of a detail key at the test's camera distance.
  static void Level(std::string_view key, int level) {
    GameScene::Instance()->steplessdic[static_cast<int>(kDistance)][std::string(key)] = level;
  }
  // The level changes and the camera says so.
  void ChangeLevel(std::string_view key, int level) {
    Level(key, level);
    event->FireNow(this, CameraDistanceArgs::Create());
  }
  TilesConfig& Row(int id, int type, std::optional<int> level) {
    TilesConfig& row = tiles[id];
    row.id = id;
    row.type = type;
    row.level = level;
    return row;
  }
  void Login(int playerId, int64_t gid) {
    MainPlayer::OnLogin(nlohmann::json{{"id", playerId}, {"gid", gid}, {"city_pos", {1, 1}}});
    Frames(1);
    ASSERT_NE(MainPlayer::Instance(), nullptr);
  }
  template <typename TLogic>
  int Show(const std::string& asset, std::shared_ptr<EntityData> data, EntityGroup group = EntityGroup::Tiled) {
    const int id = EntityExtension::ShowComEntity<TLogic>(entity, asset, std::move(data), group);
    Frames();
    return id;
  }
  size_t Listeners(int eventId) const { return event->EventHandlerCount(eventId); }

  std::map<int, TilesConfig> tiles;
};

}  // namespace hm::test
