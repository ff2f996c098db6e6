// Runs hexmarch against hexmarch-devserver, two processes on 127.0.0.1, with the demo input
// script: the client must log in, have the server see "login" and reach ProcedureInit.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The build folder: the nearest folder above this test binary holding both programs.
std::optional<fs::path> BuildDir() {
  std::error_code ec;
  fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
  for (int i = 0; i < 4 && !dir.empty(); ++i, dir = dir.parent_path()) {
    if (fs::exists(dir / "app/hexmarch") && fs::exists(dir / "tools/devserver/hexmarch-devserver")) return dir;
  }
  return std::nullopt;
}

pid_t Spawn(const std::vector<std::string>& args, const fs::path& output) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The exit status, or nothing when the process is still running at the limit.
std::optional<int> WaitExit(pid_t pid, std::chrono::seconds limit) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (r < 0) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct Process {
  pid_t pid = -1;
  ~Process() {
    if (pid > 0 && !WaitExit(pid, std::chrono::seconds(0))) {
      kill(pid, SIGKILL);
      WaitExit(pid, std::chrono::seconds(5));
    }
  }
};

TEST(ClientEndToEndTest, LogsInAgainstTheDevserverAndReachesProcedureInit) {
  std::optional<fs::path> build = BuildDir();
  ASSERT_TRUE(build) << "hexmarch and hexmarch-devserver must be built next to this test";
  const fs::path source = fs::current_path();
  ASSERT_TRUE(fs::exists(source / "content/devserver/demo.json")) << "run from the source folder";

  const fs::path run = fs::temp_directory_path() / ("hexmarch-e2e-" + std::to_string(getpid()));
  fs::remove_all(run);
  fs::create_directories(run);

  Process devserver;
  devserver.pid = Spawn({(*build / "tools/devserver/hexmarch-devserver").string(), "--scenario",
                         (source / "content/devserver/demo.json").string(), "--ports-file", (run / "ports").string(),
                         "--max-seconds", "120"},
                        run / "devserver.log");
  ASSERT_GT(devserver.pid, 0);
  std::string accountUrl;
  for (auto end = Clock::now() + std::chrono::seconds(10); Clock::now() < end && accountUrl.empty();) {
    std::istringstream ports(ReadFile(run / "ports"));
    for (std::string line; std::getline(ports, line);) {
      if (line.rfind("ACCOUNT_URL=", 0) == 0) accountUrl = line.substr(12);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(accountUrl.rfind("http://127.0.0.1:", 0), 0u) << ReadFile(run / "devserver.log");

  std::ofstream(run / "settings.json") << R"({"OnlineDB": false, "NeedLog": false, "NeedGM": false,
    "BuildMode": "Small", "Hosts": {"Account": ")"
                                       << accountUrl << R"("}})";
  Process client;
  client.pid = Spawn({(*build / "app/hexmarch").string(), "--content", (source / "content").string(), "--data",
                      (run / "data").string(), "--settings", (run / "settings.json").string(), "--input",
                      (source / "content/input/demo-login.json").string(), "--until", "ProcedureInit",
                      "--max-seconds", "60", "--fixed-dt", "0.02"},
                     run / "client.log");
  ASSERT_GT(client.pid, 0);
  std::optional<int> code = WaitExit(client.pid, std::chrono::seconds(90));
  ASSERT_TRUE(code) << "the client did not exit in time";
  client.pid = -1;
  const std::string clientLog = ReadFile(run / "client.log");
  EXPECT_EQ(*code, 0) << clientLog;
  EXPECT_NE(clientLog.find("[ProcedureBase.OnEnter] ProcedureInit"), std::string::npos);
  EXPECT_NE(clientLog.find("[hexmarch] request sent: login"), std::string::npos);
  // The quality level applied after login switched the engine's pipeline settings.
  EXPECT_NE(clientLog.find("[QualitySettings] Quality level "), std::string::npos);
  // The launch phase's advance loads of the UI atlases end without a line.
  EXPECT_EQ(clientLog.find("Assets/GameMain/UI/Atlas/"), std::string::npos) << clientLog;
  // The login form's safe-area panel fits once: the screen does not change meanwhile.
  const std::string fitted = "New safe area applied to Node_SDK: x=0, y=0, w=1920, h=1080 on full extents w=1920, h=1080";
  const size_t first = clientLog.find(fitted);
  EXPECT_NE(first, std::string::npos);
  EXPECT_EQ(clientLog.find(fitted, first + 1), std::string::npos);

  kill(devserver.pid, SIGTERM);
  std::optional<int> serverCode = WaitExit(devserver.pid, std::chrono::seconds(10));
  EXPECT_TRUE(serverCode && *serverCode == 0);
  devserver.pid = -1;
  const std::string serverLog = ReadFile(run / "devserver.log");
  EXPECT_NE(serverLog.find("[devserver] game <- login (seq 0)"), std::string::npos) << serverLog;
  EXPECT_NE(serverLog.find("[devserver] account <- POST /auth/velkor account 'demo'"), std::string::npos);
  // The password typed into the form never reaches the devserver's log.
  EXPECT_EQ(serverLog.find("demo-pass-1"), std::string::npos);
  fs::remove_all(run);
}

}  // namespace
