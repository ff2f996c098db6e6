#pragma once
// Shared pieces of the service-level tests: a log listener, the quiet refill of the GameEntry
// slots, an asset loader that can hold its answers, and a fixture owning a test world, whose
// GameEntry slots are refilled on set-up and once the world is gone.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/entry/GameEntry.h"
#include "platform/core/Log.h"
#include "platform/framework/AssetLoader.h"
#include "platform/testkit/TestWorld.h"

namespace hm::test {

// Points the GameEntry slots at the current services, quietly.
inline void FillGameEntry() {
  const pf::LogLevel level = pf::Log::ConsoleLevel();
  pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);
  GameEntry::InitBuiltinComponents();
  GameEntry::InitCustomComponents();
  pf::Log::SetConsoleLevel(level);
}

// Plain assets from memory, answered on the next frame or held until Release; records the
// requests and the unloads.
class HeldAssetLoader : public pf::AssetLoader {
 public:
  void LoadAsset(const std::string& asset, int priority, const pf::LoadAssetCallbacks& callbacks,
                 std::any userData) override {
    requests.push_back(asset);
    if (hold) {
      held.push_back({asset, callbacks, std::move(userData)});
      return;
    }
    pf::AssetLoader::LoadAsset(asset, priority, callbacks, std::move(userData));
  }
  void UnloadAsset(pf::Object* asset) override { unloaded.push_back(asset); }
  void Release() {
    hold = false;
    auto pending = std::move(held);
    held.clear();
    for (auto& r : pending) pf::AssetLoader::LoadAsset(r.asset, 0, r.callbacks, std::move(r.userData));
  }
  // How many times asset was requested.
  int Count(const std::string& asset) const {
    return static_cast<int>(std::count(requests.begin(), requests.end(), asset));
  }

  struct Held {
    std::string asset;
    pf::LoadAssetCallbacks callbacks;
    std::any userData;
  };
  std::vector<std::string> requests;
  std::vector<Held> held;
  std::vector<pf::Object*> unloaded;
  bool hold = false;
};

// Every log line while alive.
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

class ServicesFixture : public ::testing::Test {
 protected:
  ServicesFixture() : worldPtr(std::make_unique<pf::TestWorld>()), world(*worldPtr) {}
  ~ServicesFixture() override { CloseWorld(); }

  static void FillGameEntry() { test::FillGameEntry(); }

  // Destroys the world; no GameEntry slot outlives its service.
  void CloseWorld() {
    if (!worldPtr) return;
    worldPtr.reset();
    FillGameEntry();
  }

  std::unique_ptr<pf::TestWorld> worldPtr;
  pf::World& world;
};

}  // namespace hm::test
