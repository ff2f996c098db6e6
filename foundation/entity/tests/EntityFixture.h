#pragma once
// A world with the base, entity and event services, an asset loader that records what it is
// asked for and answers with an empty node, and GameEntry filled.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/EntityGroup.h"
#include "foundation/entry/GameEntry.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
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

class LogCapture {
 public:
  LogCapture() {
    pf::Log::AddListener(this, [this](const std::string& m, const std::string&, pf::LogLevel) { lines.push_back(m); });
  }
  ~LogCapture() { pf::Log::RemoveListener(this); }
  int Count(const std::string& text) const {
    int n = 0;
    for (const auto& l : lines) n += l == text ? 1 : 0;
    return n;
  }
  std::vector<std::string> lines;
};

class EntityFixture : public ::testing::Test {
 protected:
  EntityFixture() : worldPtr(std::make_unique<pf::World>()), world(*worldPtr) {
    pf::MainThread::Clear();
    world.clock().UseSteppedSources();
    pf::Node* services = pf::Node::Create("Services");
    base = services->AddComponent<pf::BaseComponent>();
    loader = std::make_shared<RecordingLoader>();
    base->SetAssetLoader(loader);
    entity = services->AddComponent<pf::EntityComponent>();
    event = services->AddComponent<pf::EventComponent>();
    AddEntityGroups(*entity);
    FillGameEntry();
  }
  ~EntityFixture() override {
    worldPtr.reset();
    FillGameEntry();  // no slot outlives the services
  }

  static void FillGameEntry() {
    const pf::LogLevel level = pf::Log::ConsoleLevel();
    pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);
    GameEntry::InitBuiltinComponents();
    GameEntry::InitCustomComponents();
    pf::Log::SetConsoleLevel(level);
  }

  void Frames(int n = 2) { world.Run(n, 0.02f); }

  std::unique_ptr<pf::World> worldPtr;
  pf::World& world;
  pf::BaseComponent* base = nullptr;
  std::shared_ptr<RecordingLoader> loader;
  pf::EntityComponent* entity = nullptr;
  pf::EventComponent* event = nullptr;
};

}  // namespace hm::test
