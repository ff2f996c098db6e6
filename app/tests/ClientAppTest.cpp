#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/ClientApp.h"
#include "foundation/gfx/QualityComponent.h"
#include "foundation/records/PlayerHooks.h"
#include "foundation/records/Troop.h"
#include "link/player/MainPlayer.h"
#include "app/StartScene.h"
#include "foundation/entry/GameEntry.h"
#include "link/network/NetworkChannelHelper.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/World.h"
#include "platform/framework/EventComponent.h"
#include "platform/framework/EventSubscription.h"
#include "platform/framework/ProcedureComponent.h"
#include "platform/network/NetworkComponent.h"
#include "platform/testkit/GameServerPeer.h"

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

// The client's wiring gives the floors below the player layer its player; unwired, they have
// none.
TEST(ClientAppTest, WiringLetsTheLowerFloorsReadThePlayerLayer) {
  ClientApp::WireServices(ClientOptions{});
  MainPlayer::OnLogin(nlohmann::ordered_json::parse(R"({"id": 1234})"));
  EXPECT_EQ(PlayerHooks::PlayerId(), std::optional<int32_t>(1234));
  EXPECT_EQ(QualityComponent::GetQualityKey(), "QualityLevel.1234");

  ClientApp::UnwireServices();
  EXPECT_EQ(PlayerHooks::PlayerId(), std::nullopt);
  EXPECT_EQ(QualityComponent::GetQualityKey(), "");
}

// A refused login reaches the account manager once, through the client's own wiring: the
// server's ["info", ["login_failed", ...]] over a real socket gives one refusal (one dialog
// request, logged by the account manager) and, beside it, the one id-0 event of the info item.
TEST(ClientAppTest, ARefusedLoginReachesTheAccountManagerOnce) {
  pf::MainThread::Clear();
  pf::MainThread::BindToCurrentThread();
  pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);
  int refusals = 0;
  int owner = 0;
  pf::Log::AddListener(&owner, [&refusals](const std::string& m, const std::string&, pf::LogLevel) {
    if (m == "[AccountManager.LoginFailed] login_window_login_error_7") ++refusals;
  });
  struct Unwire {
    const void* owner;
    ~Unwire() {
      ClientApp::UnwireServices();
      pf::Log::RemoveListener(owner);
      pf::MainThread::Clear();
    }
  } unwire{&owner};
  pf::GameServerPeer peer;
  ASSERT_TRUE(peer.Start());
  pf::World world;
  world.clock().UseSteppedSources();
  StartScene::Options scene;
  scene.overrides = {"NeedGM=false", "BuildMode=LocalFull"};
  ASSERT_NE(StartScene::Build(world, scene), nullptr);
  ClientApp::WireServices(ClientOptions{});
  world.Step(0.02f);
  pf::EventComponent* bus = GameEntry::Event();
  pf::NetworkComponent* network = GameEntry::Network();
  ASSERT_NE(bus, nullptr);
  ASSERT_NE(network, nullptr);
  int noneEvents = 0;
  pf::EventSubscription none(*bus, 0, pf::EventHandler(&noneEvents, [&](void*, pf::BaseEventArgs&) { ++noneEvents; }));
  auto channel = network->CreateNetworkChannel("PathFinding", pf::ServiceType::Tcp,
                                               std::make_unique<NetworkChannelHelper>(*bus));
  ASSERT_NE(channel, nullptr);
  auto stepUntil = [&](const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
      world.Step(0.02f);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  };
  channel->Connect("127.0.0.1", peer.Port());
  ASSERT_TRUE(stepUntil([&] { return channel->Connected(); }));
  ASSERT_TRUE(peer.WaitForConnections(1, std::chrono::seconds(5)));
  ASSERT_TRUE(peer.Push(pf::GameServerPeer::Json::parse(R"(["info",["login_failed",5,"full"]])")));
  ASSERT_TRUE(stepUntil([&] { return refusals > 0; }));
  for (int i = 0; i < 20; ++i) world.Step(0.02f);
  EXPECT_EQ(refusals, 1);
  EXPECT_EQ(noneEvents, 1);
  EXPECT_TRUE(channel->Connected());  // a refused login leaves the channel open
  network->DestroyNetworkChannel("PathFinding");
  if (pf::ProcedureComponent* procedure = GameEntry::Procedure()) procedure->Shutdown();
}

}  // namespace
}  // namespace hm
