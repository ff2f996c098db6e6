#pragma once
// Worlds for tests: frames of a fixed dt, stepping until a condition with a limit, loopback
// peers started and stopped, a temporary data folder and the log lines written meanwhile.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/PhaseHook.h"
#include "platform/core/World.h"
#include "platform/testkit/LogCapture.h"

namespace pf {

class AccountServicePeer;
class GameServerPeer;

// Where a wait gives up: after `frames` steps, after `time` of wall-clock time, or at the first
// of both when both are set. A time limit is for waits on peers and worker threads.
struct StepLimit {
  int frames = 0;                     // 0: no frame limit
  std::chrono::milliseconds time{0};  // 0: no time limit

  static StepLimit Frames(int n) { return {n, {}}; }
  static StepLimit Time(std::chrono::milliseconds t) { return {0, t}; }
};

// Runs `step` until `done` holds, checking before each step, or until the limit; the result is
// a last check of `done`. Waits with a time limit sleep 1 ms between steps so that worker
// threads get on. With neither limit set, `done` is checked once and nothing is stepped.
bool StepUntil(const std::function<void()>& step, const std::function<bool()>& done, StepLimit limit);

// Peers on 127.0.0.1 for one test: each is started on first use and stopped by Stop or at the
// end (a stopped peer is not started again).
class TestPeers {
 public:
  TestPeers();
  ~TestPeers();
  TestPeers(const TestPeers&) = delete;
  TestPeers& operator=(const TestPeers&) = delete;

  GameServerPeer& Game();
  AccountServicePeer& Account();
  void Stop();

 private:
  std::unique_ptr<GameServerPeer> m_Game;
  std::unique_ptr<AccountServicePeer> m_Account;
};

// A World with stepped clock sources and the main-thread queue bound to the test thread and
// emptied at both ends. Step() is one frame of dt(), run after `beforeStep` (work outside the
// world that each frame should include, such as a channel update); World::Step(dt) steps a
// frame of another length without it. Every log line is recorded as written (no redactor).
class TestWorld : public World {
 public:
  explicit TestWorld(float dt = 0.02f, StepLimit limit = StepLimit::Time(std::chrono::seconds(8)));
  ~TestWorld();

  float dt() const { return m_fDt; }
  // The limit of StepUntil when none is given.
  StepLimit limit() const { return m_kLimit; }

  using World::Step;
  void Step();
  void Step(int) = delete;  // a frame count: Frames(n)
  void Frames(int n);
  void Frames(int n, float dt);
  // Steps frames until `done` holds (see pf::StepUntil).
  bool StepUntil(const std::function<bool()>& done);
  bool StepUntil(const std::function<bool()>& done, StepLimit limit);
  // The same with frames of another length.
  bool StepUntil(const std::function<bool()>& done, StepLimit limit, float dt);

  std::function<void()> beforeStep;
  TestPeers peers;
  // Stops the peers (the end of the world does it too; call it first where services that talk
  // to them must be stopped after them).
  void StopPeers() { peers.Stop(); }

  // A fresh folder "<prefix>-<pid>-<n>" under the system temporary folder, with Prefs and
  // SecureStore open in it. At the end the store is closed, the preferences are deleted and the
  // folder is removed.
  const std::filesystem::path& OpenDataFolder(const std::string& prefix);
  const std::filesystem::path& dataFolder() const { return m_kDataFolder; }

  // Scripted input from the first frame on (Input is reset now and at the end).
  void AttachInput();
  // Console output at `level` and above while the world lives.
  void QuietConsole(LogLevel level = LogLevel::Fatal);

  // Log lines since the world was made (from any thread).
  std::vector<std::string> Logs() const;
  bool LogsContain(const std::string& part) const;

 private:
  float m_fDt;
  StepLimit m_kLimit;
  std::filesystem::path m_kDataFolder;
  PhaseHook m_kInputHook;
  bool m_bInput = false;
  bool m_bQuiet = false;
  LogLevel m_eConsoleLevel = LogLevel::Debug;
  LogCapture m_kLogCapture;
};

}  // namespace pf
