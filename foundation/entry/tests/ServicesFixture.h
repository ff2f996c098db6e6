#pragma once
// Shared pieces of the service-level tests: a log listener and a fixture owning a test world,
// whose GameEntry slots are refilled on set-up and once the world is gone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/entry/GameEntry.h"
#include "platform/core/Log.h"
#include "platform/testkit/TestWorld.h"

namespace hm::test {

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

  // Points the GameEntry slots at the current services, quietly.
  static void FillGameEntry() {
    const pf::LogLevel level = pf::Log::ConsoleLevel();
    pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);
    GameEntry::InitBuiltinComponents();
    GameEntry::InitCustomComponents();
    pf::Log::SetConsoleLevel(level);
  }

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
