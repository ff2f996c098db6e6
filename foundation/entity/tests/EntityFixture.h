#pragma once
// The base, entity and event services in a fresh world, an asset loader that records what it is
// asked for and answers with an empty node, and GameEntry filled.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/EntityGroup.h"
#include "foundation/entry/tests/ServicesFixture.h"
#include "platform/core/Node.h"
#include "platform/framework/AssetLoader.h"
#include "platform/framework/BaseComponent.h"
#include "platform/framework/EntityComponent.h"
#include "platform/framework/EventComponent.h"

namespace hm::test {

class RecordingLoader : public pf::AssetLoader {
 public:
  struct Request {
    std::string asset;
    int priority;
  };
  void LoadInstance(const std::string& asset, int priority, InstanceDone done) override {
    requests.push_back({asset, priority});
    Later([asset, done] { done(pf::Node::Create(asset), {}); });
  }
  std::vector<Request> requests;
};

class EntityFixture : public ServicesFixture {
 protected:
  EntityFixture() {
    pf::Node* services = pf::Node::Create("Services");
    base = services->AddComponent<pf::BaseComponent>();
    loader = std::make_shared<RecordingLoader>();
    base->SetAssetLoader(loader);
    entity = services->AddComponent<pf::EntityComponent>();
    event = services->AddComponent<pf::EventComponent>();
    AddEntityGroups(*entity);
    FillGameEntry();
  }
  void Frames(int n = 2) { world.Run(n, 0.02f); }

  pf::BaseComponent* base = nullptr;
  std::shared_ptr<RecordingLoader> loader;
  pf::EntityComponent* entity = nullptr;
  pf::EventComponent* event = nullptr;
};

}  // namespace hm::test
