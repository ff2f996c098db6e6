#pragma once
// Tests only: a configuration service on a node whose tables are answered from memory
// (view -> {"rows": [...]} text; other views are empty), loaded before it is returned.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/config/GameConfigComponent.h"
#include "platform/core/MainThread.h"
#include "platform/core/Node.h"
#include "platform/framework/BaseComponent.h"
#include "platform/testkit/TestWorld.h"

namespace hm::test {

// One row of a table text: {"key": "<id>", "value": {...}}.
inline nlohmann::json ConfigRow(int id, nlohmann::json value) {
  value["id"] = id;
  return nlohmann::json{{"key", std::to_string(id)}, {"value", std::move(value)}};
}

inline std::string ConfigRows(std::vector<nlohmann::json> rows) {
  return nlohmann::json{{"rows", std::move(rows)}}.dump();
}

// Adds the service to `services` (which needs a BaseComponent for the local tables) and steps
// `world` until every table is in. The main thread must be bound.
inline GameConfigComponent* LoadConfigTables(pf::TestWorld& world, pf::Node* services,
                                             std::map<std::string, std::string> views) {
  auto* base = services->GetComponent<pf::BaseComponent>();
  if (base == nullptr) base = services->AddComponent<pf::BaseComponent>();
  const std::vector<std::string> settings = {"OnlineDB=false"};
  base->ApplyOverrides(settings);
  auto* cfg = services->AddComponent<GameConfigComponent>();
  cfg->SetTextAssetLoader([views](const std::string& asset, GameConfigComponent::TextLoaded done) {
    std::string view = asset.substr(asset.rfind('/') + 1);
    view = view.substr(0, view.find('.'));
    const auto it = views.find(view);
    const std::string text = it != views.end() ? it->second : std::string(R"({"rows": []})");
    const bool table = asset.find("/db/") != std::string::npos;
    pf::MainThread::Post([done, text, table] {
      if (table) {
        done(text, "");
      } else {
        done(std::nullopt, "missing");
      }
    });
  });
  cfg->LoadConfigs();
  EXPECT_TRUE(world.StepUntil([cfg] { return cfg->IsInit(); }));
  return cfg;
}

}  // namespace hm::test
