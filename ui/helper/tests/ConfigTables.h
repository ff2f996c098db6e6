#pragma once
// Tests only: a configuration service whose tables are answered from memory (view ->
// {"rows": [...]} text; other views are empty), loaded before Load returns. Before the base
// service has started the tables are local assets; once it runs with the online tables they
// come from a test server, which the object keeps until it goes.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/config/GameConfigComponent.h"
#include "foundation/definition/GameDef.h"
#include "platform/core/MainThread.h"
#include "platform/core/Node.h"
#include "platform/framework/BaseComponent.h"
#include "platform/testkit/HttpTestServer.h"
#include "platform/testkit/TestWorld.h"

namespace hm::test {

// One row of a table text: {"key": "<id>", "value": {...}} with the id filled in.
inline nlohmann::json ConfigRow(int id, nlohmann::json value) {
  value["id"] = id;
  return nlohmann::json{{"key", std::to_string(id)}, {"value", std::move(value)}};
}

inline std::string ConfigRows(std::vector<nlohmann::json> rows) {
  return nlohmann::json{{"rows", std::move(rows)}}.dump();
}

class ConfigTables {
 public:
  ConfigTables() = default;
  ConfigTables(const ConfigTables&) = delete;
  ConfigTables& operator=(const ConfigTables&) = delete;
  ~ConfigTables() {
    if (!m_kPreviousHost.empty()) GameDef::SetConfigHost(m_kPreviousHost);
    m_kServer.Stop();
  }

  // Adds the service to `services` and steps `world` until every table is in. The main thread
  // must be bound.
  GameConfigComponent* Load(pf::TestWorld& world, pf::Node* services, std::map<std::string, std::string> views) {
    auto* base = services->GetComponent<pf::BaseComponent>();
    if (base == nullptr) base = services->AddComponent<pf::BaseComponent>();
    if (!base->started()) {
      const std::vector<std::string> settings = {"OnlineDB=false"};
      base->ApplyOverrides(settings);
    }
    auto* cfg = services->AddComponent<GameConfigComponent>();
    if (base->OnlineDB()) {
      Serve(views);
    } else {
      cfg->SetTextAssetLoader([views](const std::string& asset, GameConfigComponent::TextLoaded done) {
        std::string view = asset.substr(asset.rfind('/') + 1);
        view = view.substr(0, view.find('.'));
        const auto it = views.find(view);
        const std::string text = it != views.end() ? it->second : std::string(kEmpty);
        const bool table = asset.find("/db/") != std::string::npos;
        pf::MainThread::Post([done, text, table] {
          if (table) {
            done(text, "");
          } else {
            done(std::nullopt, "missing");
          }
        });
      });
    }
    cfg->LoadConfigs();
    EXPECT_TRUE(world.StepUntil([cfg] { return cfg->IsInit(); }));
    EXPECT_TRUE(cfg->FailedViews().empty());
    return cfg;
  }

 private:
  static constexpr const char* kEmpty = R"({"rows": []})";

  void Serve(const std::map<std::string, std::string>& views) {
    // The (table, view) pairs a load asks for.
    static const std::vector<std::pair<std::string, std::string>> kViews = {
        {"heroes", "heroes"}, {"scene", "stepless_map"}, {"common", "parameters"}, {"heroes", "teams"},
        {"state", "countries"}, {"avatar", "novice_buffs"}, {"state", "state"}, {"heroes", "spells"},
        {"heroes", "buffs"}, {"buildings", "building_effects"}, {"buildings", "buildings"},
        {"buildings", "tiles"}, {"buildings", "monsters"}, {"item", "items"}, {"avatar", "special_props"},
        {"heroes", "battle_scenes"}, {"avatar", "msg_push"}, {"activity", "list"}, {"scene", "grid_ui_click"},
        {"activity", "trial_map"}, {"activity", "trial_monster"}, {"activity", "trial_special_monster"},
        {"avatar", "camp"}, {"tools", "commands"}, {"config", "role_languages"},
    };
    ASSERT_TRUE(m_kServer.Start());
    for (const auto& [table, view] : kViews) {
      const auto it = views.find(view);
      m_kServer.SetResponse("GET", "/yx_config_tech_2/_design/" + table + "/_view/" + view,
                            pf::HttpTestServer::Response(200, it != views.end() ? it->second : std::string(kEmpty)));
    }
    m_kPreviousHost = GameDef::ConfigHost();
    GameDef::SetConfigHost(m_kServer.BaseUrl());
  }

  pf::HttpTestServer m_kServer;
  std::string m_kPreviousHost;
};

}  // namespace hm::test
