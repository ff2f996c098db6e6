#pragma once
// The client's start scene on a world of stepped clocks, its services wired as the client wires
// them (tests only). The content roots and the main-thread queue are as they were once it ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/ClientApp.h"
#include "app/StartScene.h"
#include "platform/assets/ContentStore.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/World.h"

namespace hm::test {

class StartSceneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    pf::MainThread::Clear();
    pf::MainThread::BindToCurrentThread();
    pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);
    m_kRoots = pf::ContentStore::Shared().Roots();
  }
  void TearDown() override {
    world.reset();
    pf::ContentStore::Shared().SetRoots(m_kRoots);
    pf::MainThread::Clear();
  }

  // The start scene built with the setting overrides and stepped one frame, then the services
  // wired; false when the scene was not built.
  bool Boot(std::vector<std::string> overrides) {
    world = std::make_unique<pf::World>();
    world->clock().UseSteppedSources();
    StartScene::Options scene;
    scene.overrides = std::move(overrides);
    if (StartScene::Build(*world, scene) == nullptr) return false;
    world->Step(0.02f);
    ClientApp::WireServices(ClientOptions{});
    return true;
  }

  std::unique_ptr<pf::World> world;

 private:
  std::vector<std::filesystem::path> m_kRoots;
};

}  // namespace hm::test
