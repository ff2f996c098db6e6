/*
 * Drives a World frame by frame for tests and cleans up the process-wide state it touches. The
 * member StepUntil overloads end in the free StepUntil, which alternates the condition with one
 * frame, and those frames run beforeStep first. Peers are created on first request. The input
 * hook, console level and data folder are opt-in, and the destructor undoes just those that were
 * used.
 */
#include "platform/testkit/TestWorld.h"

#include <unistd.h>

#include <atomic>
#include <thread>

#include "platform/core/MainThread.h"
#include "platform/engine/Input.h"
#include "platform/engine/SecureStore.h"
#include "platform/framework/Prefs.h"
#include "platform/testkit/AccountServicePeer.h"
#include "platform/testkit/GameServerPeer.h"

namespace pf {

bool StepUntil(const std::function<void()>& step, const std::function<bool()>& done, StepLimit limit) {
  // Without this return the loop below would have no way to give up.
  if (limit.frames <= 0 && limit.time.count() <= 0) return done();
  const auto end = std::chrono::steady_clock::now() + limit.time;
  for (int frame = 0; !done(); ++frame) {
    // With 10 frames, the tenth step is followed by the loop's own check at frame 10 and then by
    // this one, so a condition with side effects runs twice at the limit.
    if (limit.frames > 0 && frame >= limit.frames) return done();
    if (limit.time.count() > 0) {
      if (std::chrono::steady_clock::now() >= end) return done();
      if (frame > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    step();
  }
  return true;
}

TestPeers::TestPeers() = default;
TestPeers::~TestPeers() { Stop(); }

GameServerPeer& TestPeers::Game() {
  // Stop keeps the object, so references handed out stay valid and a later call returns the
  // stopped peer without starting it.
  if (!m_Game) {
    m_Game = std::make_unique<GameServerPeer>();
    m_Game->Start();
  }
  return *m_Game;
}

AccountServicePeer& TestPeers::Account() {
  if (!m_Account) {
    m_Account = std::make_unique<AccountServicePeer>();
    m_Account->Start();
  }
  return *m_Account;
}

void TestPeers::Stop() {
  if (m_Game) m_Game->Stop();
  if (m_Account) m_Account->Stop();
}

TestWorld::TestWorld(float dt, StepLimit limit) : m_fDt(dt), m_kLimit(limit) {
  MainThread::BindToCurrentThread();
  MainThread::Clear();
  Log::SetRedactor({});
  clock().UseSteppedSources();
}

TestWorld::~TestWorld() {
  // Stopped here rather than by the member's destructor, because m_kLogCapture is declared after
  // peers and would already be gone by then.
  peers.Stop();
  if (m_bInput) {
    m_kInputHook.Reset();
    Input::Reset();
  }
  if (m_bQuiet) Log::SetConsoleLevel(m_eConsoleLevel);
  if (!m_kDataFolder.empty()) {
    SecureStore::Close();
    Prefs::Open({});
    Prefs::DeleteAll();
    // The error_code overload reports a failed removal without throwing; an exception leaving a
    // destructor would end the process.
    std::error_code ec;
    std::filesystem::remove_all(m_kDataFolder, ec);
  }
  MainThread::Clear();
}

void TestWorld::Step() {
  if (beforeStep) beforeStep();
  World::Step(m_fDt);
}

void TestWorld::Frames(int n) {
  for (int i = 0; i < n; ++i) Step();
}

void TestWorld::Frames(int n, float dt) {
  // Repeats the body of Step because that one is tied to m_fDt; beforeStep still runs once per
  // frame.
  for (int i = 0; i < n; ++i) {
    if (beforeStep) beforeStep();
    World::Step(dt);
  }
}

bool TestWorld::StepUntil(const std::function<bool()>& done) { return StepUntil(done, m_kLimit); }

bool TestWorld::StepUntil(const std::function<bool()>& done, StepLimit limit) {
  return pf::StepUntil([this] { Step(); }, done, limit);
}

bool TestWorld::StepUntil(const std::function<bool()>& done, StepLimit limit, float dt) {
  return pf::StepUntil([this, dt] { Frames(1, dt); }, done, limit);
}

const std::filesystem::path& TestWorld::OpenDataFolder(const std::string& prefix) {
  // Shared by all worlds in the process, so two worlds with the same prefix get endings such as -0
  // and -1, while the process id separates test programs running in parallel.
  static std::atomic<int> serial{0};
  m_kDataFolder = std::filesystem::temp_directory_path() /
                  (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
  std::filesystem::remove_all(m_kDataFolder);
  std::filesystem::create_directories(m_kDataFolder);
  Prefs::DeleteAll();
  Prefs::Open(m_kDataFolder / "prefs.json");
  SecureStore::Open(m_kDataFolder);
  return m_kDataFolder;
}

void TestWorld::AttachInput() {
  Input::Reset();
  m_kInputHook = Input::Attach(*this);
  m_bInput = true;
}

void TestWorld::QuietConsole(LogLevel level) {
  // Only the first call saves the level. Going from Debug to Error and then to Fatal still
  // restores Debug at the end.
  if (!m_bQuiet) m_eConsoleLevel = Log::ConsoleLevel();
  m_bQuiet = true;
  Log::SetConsoleLevel(level);
}

std::vector<std::string> TestWorld::Logs() const { return m_kLogCapture.Lines(); }

bool TestWorld::LogsContain(const std::string& part) const { return m_kLogCapture.Contains(part); }

}  // namespace pf
