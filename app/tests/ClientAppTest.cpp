#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/ClientApp.h"
#include "foundation/gfx/QualityComponent.h"
#include "foundation/records/PlayerHooks.h"
#include "foundation/records/Troop.h"
#include "link/player/MainPlayer.h"
#include "platform/core/Log.h"

namespace hm {
namespace {

namespace fs = std::filesystem;

// The client redacts its log from the first line, also when no log file is kept: here the
// run ends at once (the data folder cannot be made) with a line holding a secret-like value.
TEST(ClientAppTest, RedactsTheLogFromTheFirstLine) {
  const fs::path base = fs::temp_directory_path() / ("hexmarch-app-" + std::to_string(getpid()));
  fs::remove_all(base);
  fs::create_directories(base);
  std::ofstream(base / "file") << "x";

  std::vector<std::string> lines;
  int owner = 0;
  pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);
  pf::Log::AddListener(&owner, [&lines](const std::string& m, const std::string&, pf::LogLevel) { lines.push_back(m); });
  ClientOptions options;
  options.dataFolder = base / "file" / "token=abc123def";
  const int code = ClientApp(options).Run();
  pf::Log::RemoveListener(&owner);
  pf::Log::SetRedactor(nullptr);
  fs::remove_all(base);

  EXPECT_EQ(code, 2);
  bool sawLine = false;
  for (const std::string& l : lines) {
    EXPECT_EQ(l.find("abc123def"), std::string::npos) << l;
    sawLine = sawLine || l.find("token=***") != std::string::npos;
  }
  EXPECT_TRUE(sawLine);
}

// The client's wiring gives the floors below the player layer its player and its troop
// reader; unwired, they have neither.
TEST(ClientAppTest, WiringLetsTheLowerFloorsReadThePlayerLayer) {
  const PlayerHooks::Json troopJson = PlayerHooks::Json::parse(R"({"guid": 77, "aid": 5})");
  Troop troop;
  std::string err;
  ASSERT_FALSE(PlayerHooks::ReadTroop(troopJson, troop, err));

  ClientApp::WireServices(ClientOptions{});
  MainPlayer::OnLogin(R"({"id": 1234})");
  EXPECT_EQ(PlayerHooks::PlayerId(), std::optional<int32_t>(1234));
  EXPECT_EQ(QualityComponent::GetQualityKey(), "QualityLevel.1234");
  EXPECT_TRUE(PlayerHooks::ReadTroop(troopJson, troop, err)) << err;
  EXPECT_EQ(troop.guid, 77);
  EXPECT_EQ(troop.aid, 5);

  ClientApp::UnwireServices();
  EXPECT_EQ(PlayerHooks::PlayerId(), std::nullopt);
  EXPECT_EQ(QualityComponent::GetQualityKey(), "");
  EXPECT_FALSE(PlayerHooks::ReadTroop(troopJson, troop, err));
}

}  // namespace
}  // namespace hm
