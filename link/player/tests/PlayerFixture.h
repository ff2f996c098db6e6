#pragma once
// A player model on its own event bus, with scripted time, Lua answers and configuration rows.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/config/BuildingsConfig.h"
#include "foundation/config/NoviceBuffConfig.h"
#include "foundation/config/Parameter.h"
#include "foundation/events/GameEvents.h"
#include "link/network/EventTag.h"
#include "link/network/NetworkEventArgs.h"
#include "link/player/MainPlayer.h"
#include "link/player/PlayerServices.h"
#include "link/player/WorldMapHooks.h"
#include "platform/core/Log.h"
#include "platform/framework/EventBus.h"

namespace hm::test {

using Json = nlohmann::ordered_json;

class PlayerFixture : public ::testing::Test {
 protected:
  pf::EventBus bus;
  int64_t serverSeconds = 1'700'000'000;
  int64_t joinTime = 1'600'000'000;
  std::map<std::string, Json> luaResults;  // chunk code -> first result
  std::map<int, NoviceBuffConfig> noviceBuffs;
  std::map<std::string, Parameter> parameters;
  std::map<int, BuildingsConfig> buildingRows;
  std::vector<std::string> addGridCalls;  // keys handed to the world-map scene
  std::vector<std::string> events;        // names of the player-model events heard, in order
  std::vector<int64_t> troopGuids;        // Guid of each TroopChangedArgs
  std::vector<int> backpackTypes;
  std::vector<std::string> errors;        // error and info log lines
  std::vector<std::string> infos;
  int sdkUpdates = 0;

  void SetUp() override {
    PlayerServices::Hooks hooks;
    hooks.Bus = &bus;
    hooks.GetServerSeconds = [this] { return serverSeconds; };
    hooks.GetJoinServerTime = [this] { return joinTime; };
    // Code without a scripted answer returns nullopt, which plays the part of a Lua call that
    // gives no result.
    hooks.DoString = [this](const std::string& code, const std::string& chunk) -> std::optional<Json> {
      EXPECT_EQ(chunk, "chunkName");
      auto it = luaResults.find(code);
      if (it == luaResults.end()) return std::nullopt;
      return it->second;
    };
    // Returns a pointer into the map, or null for an unknown id. Adding further rows does not move
    // existing ones, so the pointer stays good.
    hooks.GetNoviceBuff = [this](int id) -> const NoviceBuffConfig* {
      auto it = noviceBuffs.find(id);
      return it == noviceBuffs.end() ? nullptr : &it->second;
    };
    hooks.GetParameter = [this](std::string_view name) -> const Parameter* {
      // The map's default ordering cannot look up a string_view, so the name is copied into a
      // string.
      auto it = parameters.find(std::string(name));
      return it == parameters.end() ? nullptr : &it->second;
    };
    hooks.GetBuilding = [this](int id) -> const BuildingsConfig* {
      auto it = buildingRows.find(id);
      return it == buildingRows.end() ? nullptr : &it->second;
    };
    hooks.UpdatePlayerInfo = [this] { ++sdkUpdates; };
    PlayerServices::Set(std::move(hooks));

    WorldMapHooks::Hooks scene;
    // The scene is called directly and not through the bus, so these calls are kept in a list of
    // their own and do not appear in events.
    scene.OnAddGrid = [this](void*, AddGridArgsKey& e) { addGridCalls.push_back(e.Key()); };
    WorldMapHooks::Set(std::move(scene));

    Listen<TroopChangedArgs>("TroopChanged", [this](TroopChangedArgs& e) { troopGuids.push_back(e.Guid()); });
    Listen<GridChangedArgs>("GridChanged");
    // Own and group cells share the keys list, which therefore shows the order across both kinds.
    Listen<GridChangedArgsKey>("GridChangedKey", [this](GridChangedArgsKey& e) { keys.push_back(e.Key()); });
    Listen<GroupGridChangedArgs>("GroupGridChanged");
    Listen<GroupGridChangedArgsKey>("GroupGridChangedKey",
                                    [this](GroupGridChangedArgsKey& e) { keys.push_back(e.Key()); });
    Listen<MapMaskChangedArgs>("MapMaskChanged");
    Listen<PointsChangedArgs>("PointsChanged");
    Listen<OccupyRewardChangedArgs>("OccupyRewardChanged");
    Listen<PlayerPersonalInfoChangedArgs>("PlayerPersonalInfoChanged");
    Listen<HeroChangedArgs>("HeroChanged");
    Listen<HeroDeleteArgs>("HeroDelete");
    Listen<BackpackUpdateArgs>("BackpackUpdate",
                               [this](BackpackUpdateArgs& e) { backpackTypes.push_back(e.LogicType()); });
    Listen<TutorialChangedEventArgs>("TutorialChanged");

    // this is also the token by which TearDown removes the listener. Levels other than Error and
    // Info are not recorded.
    pf::Log::AddListener(this, [this](const std::string& msg, const std::string&, pf::LogLevel level) {
      if (level == pf::LogLevel::Error) errors.push_back(msg);
      if (level == pf::LogLevel::Info) infos.push_back(msg);
    });
  }

  // The hooks and the log listener are global and would otherwise call into a destroyed fixture
  // during the next test.
  void TearDown() override {
    pf::Log::RemoveListener(this);
    PlayerServices::Set({});
    WorldMapHooks::Set({});
  }

  std::vector<std::string> keys;  // Key of each GridChangedArgsKey / GroupGridChangedArgsKey

  // Subscribes to E by its EventId and records the name, then runs fn if one is given. The cast to
  // E holds because the handler is registered under that type's id.
  template <class E>
  void Listen(const char* name, std::function<void(E&)> fn = {}) {
    // Each handler gets an owner pointer of its own, which stays valid for as long as the fixture
    // lives.
    m_Owners.push_back(std::make_unique<char>());
    bus.Subscribe(E::EventId, pf::EventHandler(
                                  m_Owners.back().get(),
                                  [this, name, fn](void* sender, pf::BaseEventArgs& e) {
                                    // Checked for every event a listener hears, so an event sent
                                    // by a replaced player fails the test.
                                    EXPECT_EQ(sender, MainPlayer::Instance());
                                    events.push_back(name);
                                    if (fn) fn(static_cast<E&>(e));
                                  }));
  }

  // Logs in with the JSON object and checks that it became the instance.
  MainPlayer& Login(const Json& player) {
    MainPlayer::OnLogin(player);
    // Runs whatever the login queued. The recorded lists are not cleared here, so a test that
    // looks at events after a login calls ClearHeard first.
    bus.Drain();
    EXPECT_NE(MainPlayer::Instance(), nullptr);
    return *MainPlayer::Instance();
  }

  // Delivers one push with its payload items and runs the event queue.
  void Push(EventTag tag, std::vector<Json> items) {
    // After a push the lists hold only what that push caused. addGridCalls and sdkUpdates are not
    // part of this: they keep counting until a test resets them.
    ClearHeard();
    bus.Fire(nullptr, NetworkEventArgs::Create(tag, std::move(items)));
    bus.Drain();
  }
  // Shorthand for a push with one payload item. Pushes whose handler reads several items, such as
  // the marks, use the vector form.
  void Push(EventTag tag, const char* payload) { Push(tag, std::vector<Json>{Json::parse(payload)}); }

  void ClearHeard() {
    events.clear();
    troopGuids.clear();
    keys.clear();
    backpackTypes.clear();
    errors.clear();
    infos.clear();
  }

  // Looks for part anywhere within an error line, so a test can name just the key or the method.
  // Info lines are not searched.
  bool LoggedError(std::string_view part) const {
    for (const auto& line : errors)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

 private:
  std::vector<std::unique_ptr<char>> m_Owners;
};

}  // namespace hm::test
