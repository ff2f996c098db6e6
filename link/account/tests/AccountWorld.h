/*
 * Sets up the services in its constructor and takes them down in its destructor. Hooks,
 * preferences, secure store, log level and the AccountManager instance belong to the whole
 * process, so two worlds must not overlap. Tests move it with Step or StepUntil; Auth and
 * LoadServerList send a request, step until the reply is in and pass it to the manager, as the
 * login screens would otherwise have to do in separate calls.
 */
#pragma once
// A stepped world with the event, routine and report services, a fresh AccountManager, the
// account peer as the account host, and preferences plus secure store in a temporary folder.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/definition/GameDef.h"
#include "foundation/entry/GameEntry.h"
#include "foundation/events/GameEvents.h"
#include "foundation/time/RoutineComponent.h"
#include "link/account/AccountManager.h"
#include "link/account/AccountServices.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/Node.h"
#include "platform/core/World.h"
#include "platform/engine/SecureStore.h"
#include "platform/framework/EventComponent.h"
#include "platform/framework/Prefs.h"
#include "platform/testkit/AccountServicePeer.h"
#include "services/report/GameReportComponent.h"

namespace hm::test {

struct AccountWorld {
  using Json = nlohmann::ordered_json;

  std::filesystem::path dir;
  pf::World world;
  pf::EventComponent* events = nullptr;
  RoutineComponent* routines = nullptr;
  GameReportComponent* report = nullptr;
  pf::AccountServicePeer peer;
  std::shared_ptr<AccountManager> am;
  // The clock hook reads this member on each call, so a test moves server time by assigning to it.
  int64_t serverSeconds = 1'000'000;
  std::vector<std::string> dialogs;
  int selectEvents = 0;
  std::mutex logLock;
  std::vector<std::string> logs;
  char key = 0;
  pf::LogLevel consoleLevel = pf::LogLevel::Debug;

  // The default of 10 s is longer than the 8 s limit of StepUntil, so a silent peer shows up as a
  // wait that failed. Tests of the time-out itself pass a shorter value.
  explicit AccountWorld(std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    pf::MainThread::BindToCurrentThread();
    pf::MainThread::Clear();
    pf::Log::SetRedactor({});
    consoleLevel = pf::Log::ConsoleLevel();
    pf::Log::SetConsoleLevel(pf::LogLevel::Fatal);  // the partial GameEntry start is noisy
    // The listener captures this world, and the same pointer is the key by which the destructor
    // removes it.
    pf::Log::AddListener(this, [this](const std::string& msg, const std::string&, pf::LogLevel) {
      std::lock_guard<std::mutex> lock(logLock);
      logs.push_back(msg);
    });
    // Process id and test name keep parallel runs apart. The test info is null outside a running
    // test, so a world can only be built inside one.
    dir = std::filesystem::temp_directory_path() /
          ("account-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers of an earlier run with the same name would otherwise be read back as saved values.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    pf::Prefs::DeleteAll();
    pf::Prefs::Open(dir / "prefs.json");
    pf::SecureStore::Open(dir);

    world.clock().UseSteppedSources();
    pf::Node* services = pf::Node::Create("Services");
    events = services->AddComponent<pf::EventComponent>();
    routines = services->AddComponent<RoutineComponent>();
    report = services->AddComponent<GameReportComponent>();
    services->AddComponent<GameEntry>();
    world.Step(0.02f);

    peer.Start();
    // Asked for after Start, when the peer has its address.
    GameDef::SetAccountHost(peer.BaseUrl());
    AccountServices::Hooks hooks;
    hooks.Bus = events;
    hooks.GetServerSeconds = [this] { return serverSeconds; };
    hooks.GetDeviceId = [] { return std::string("device-42"); };
    hooks.GetCurLanguageTxt = [](const std::string& k, const std::string& p1, const std::string& p2) {
      return k + "|" + p1 + "|" + p2;
    };
    hooks.ShowDialog = [this](const std::string& content) { dialogs.push_back(content); };
    hooks.RequestTimeout = timeout;
    AccountServices::Set(std::move(hooks));

    // The manager outlives a world, so the old instance goes before this test takes a new one.
    AccountManager::Instance()->Dispose();
    am = AccountManager::Instance();
    am->Reset();
    events->Subscribe(LoginSelectServerArgs::EventId,
                      pf::EventHandler(this, [this](void*, pf::BaseEventArgs&) { ++selectEvents; }, &key));
  }

  ~AccountWorld() {
    // Routines stop first, so none is waiting for a reply when the peer goes away.
    routines->StopAll();
    peer.Stop();
    // The hooks capture this world and point to its event component, so they must not outlast it.
    AccountServices::Set({});
    am->Reset();
    am->Dispose();
    pf::Log::RemoveListener(this);
    pf::Log::SetConsoleLevel(consoleLevel);
    pf::SecureStore::Close();
    pf::Prefs::Open({});
    pf::Prefs::DeleteAll();
    // Comes after both stores have let go of the folder.
    std::filesystem::remove_all(dir);
  }

  // One frame; `extra` runs first (such as a network update).
  void Step() {
    if (extra) extra();
    world.Step(0.02f);
  }

  // Each frame advances the world by 0.02 s, but the limit is real time, because the replies come
  // over real connections. The condition is first checked after a frame, and once more when time
  // has run out.
  bool StepUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(8)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      Step();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  // Posts an own-account auth and hands the reply to the manager; the text key it gives.
  std::string Auth(const std::string& account, const std::string& password) {
    bool replied = false;
    std::string text;
    am->PostRequestAuth(AccountManager::AUTH_TYPE_VELKOR, AccountManager::AuthBody(Auth_Velkor{account, password}),
                        [&](const std::string& t) {
                          replied = true;
                          text = t;
                        });
    // This text is no language key, so a comparison with an expected key or with "" fails.
    if (!StepUntil([&] { return replied; })) return "no reply";
    return am->OnAuthReply(account, text);
  }

  bool LoadServerList() {
    bool replied = false;
    std::string text;
    am->RequestServerList([&](const std::string& t) {
      replied = true;
      text = t;
    });
    // False when no reply came and also when the manager refuses it; the manager sees the text
    // only after a reply.
    return StepUntil([&] { return replied; }) && am->OnServerListReply(text);
  }

  // The pending reports as plain numbers, in the order the component holds them.
  std::vector<int> Reports() const {
    std::vector<int> out;
    for (const auto& r : report->Pending()) out.push_back(static_cast<int>(r.Status));
    return out;
  }

  // Searches the lines since this world was built, by substring.
  bool LogsContain(const std::string& text) {
    std::lock_guard<std::mutex> lock(logLock);
    for (const auto& line : logs) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::function<void()> extra;
};

}  // namespace hm::test
