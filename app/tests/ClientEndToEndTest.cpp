// Runs hexmarch against hexmarch-devserver, two processes on 127.0.0.1: the login run to
// ProcedureInit and the world-map demo on the generated sample map (a march of troop 1001 from
// [40,40] to [46,40]), with its failure cases. Each case has its own run folder and ports and
// ends within 60 s of wall-clock time.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

// Handed to posix_spawn below, so the child programs run with this test's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The build folder: the nearest folder above this test binary holding both programs.
std::optional<fs::path> BuildDir() {
  // With an error code given, a failed read yields an empty path instead of a throw; the loop then
  // does not run and the result is nothing. The loop tries the binary's own folder and up to three
  // above it: for build/app/tests/x it looks in build/app/tests, build/app and then build, where
  // both programs are found.
  std::error_code ec;
  fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path();
  for (int i = 0; i < 4 && !dir.empty(); ++i, dir = dir.parent_path()) {
    if (fs::exists(dir / "app/hexmarch") && fs::exists(dir / "tools/devserver/hexmarch-devserver")) return dir;
  }
  return std::nullopt;
}

// Starts args[0] with its output going to the given file and returns its pid, or -1 on failure.
// posix_spawn does not search PATH, so args[0] has to be a path.
pid_t Spawn(const std::vector<std::string>& args, const fs::path& output) {
  std::vector<char*> argv;
  // These pointers borrow the strings in args, which must stay unchanged until the spawn call
  // returns. The list ends with a null pointer, as exec requires.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in the order they were added: stdout is opened on the file first, and stderr
  // then becomes a copy of it, so both streams land in one log.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = -1;
  // The call returns an error number and leaves the pid unspecified on failure, so -1 is put back
  // for callers to test.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// The exit status, or nothing when the process is still running at the deadline.
std::optional<int> WaitExit(pid_t pid, Clock::time_point deadline) {
  // The check comes before the clock is read, so a deadline of now still gives one non-blocking
  // look at the process. The destructor of Process relies on that.
  do {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    // A process ended by a signal is reported as the shell does it: SIGKILL, number 9, gives 137.
    // That keeps it apart from an ordinary exit code such as 0 or 1.
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (r < 0) return -1;
    std::this_thread::sleep_for(20ms);
  } while (Clock::now() < deadline);
  return std::nullopt;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Owns a child process, so an early return from a failed assertion leaves none behind. A child
// still running is killed and then waited for, which also removes its zombie entry. Whoever has
// already seen the exit sets pid to -1, because the system may give a reaped pid to another
// process.
struct Process {
  pid_t pid = -1;
  ~Process() {
    if (pid > 0 && !WaitExit(pid, Clock::now())) {
      kill(pid, SIGKILL);
      WaitExit(pid, Clock::now() + 5s);
    }
  }
};

// One "[hexmarch] troop 1001 at [x,y] status s t=seconds" line.
struct TraceLine {
  int x = 0, y = 0, status = 0;
  double t = 0;
};

// Picks out the lines of troop 1001 in log order and skips the rest. The search allows a prefix
// from the logger: a line ending in "troop 1001 at [41,40] status 3 t=2.5" becomes {41, 40, 3,
// 2.5}.
std::vector<TraceLine> Trace(const std::string& clientLog) {
  static const std::regex line(R"(\[hexmarch\] troop 1001 at \[(\d+),(\d+)\] status (\d+) t=([0-9.]+))");
  std::vector<TraceLine> out;
  for (const std::string& l : Lines(clientLog)) {
    std::smatch m;
    if (std::regex_search(l, m, line)) {
      out.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stod(m[4])});
    }
  }
  return out;
}

// The trace from the march push on: its first line is the push's status 3.
std::vector<TraceLine> March(const std::vector<TraceLine>& trace) {
  // Lines before the first status 3 are dropped, so index 0 is the push in the tests below. A
  // trace that has no such line gives an empty list.
  for (size_t i = 0; i < trace.size(); ++i) {
    if (trace[i].status == 3) return {trace.begin() + static_cast<std::ptrdiff_t>(i), trace.end()};
  }
  return {};
}

std::string Describe(const std::vector<TraceLine>& trace) {
  std::string out;
  for (const TraceLine& l : trace) {
    out += "[" + std::to_string(l.x) + "," + std::to_string(l.y) + "] status " + std::to_string(l.status) +
           " t=" + std::to_string(l.t) + "\n";
  }
  return out;
}

class ClientEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::optional<fs::path> build = BuildDir();
    ASSERT_TRUE(build) << "hexmarch and hexmarch-devserver must be built next to this test";
    m_kBuild = *build;
    m_kSource = fs::current_path();
    ASSERT_TRUE(fs::exists(m_kSource / "content/devserver/demo.json")) << "run from the source folder";
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The pid and the test name keep the folders of parallel runs and of different cases apart.
    m_kRun = fs::temp_directory_path() / ("hexmarch-e2e-" + std::to_string(getpid()) + "-" + info->name());
    fs::remove_all(m_kRun);
    fs::create_directories(m_kRun);
    // Counted from the set-up, so time spent starting the server comes out of the client's share.
    m_kDeadline = Clock::now() + 55s;
  }

  void TearDown() override {
    // A failed case keeps its logs, settings and scripts for inspection.
    if (HasFailure()) {
      std::cerr << "run folder kept: " << m_kRun << "\n";
    } else {
      fs::remove_all(m_kRun);
    }
  }

  fs::path Generated() const { return m_kBuild / "content-gen"; }
  fs::path DemoScenario() const { return m_kSource / "content/devserver/demo.json"; }
  fs::path DemoInput() const { return m_kSource / "content/input/demo-world-map.json"; }

  // Starts the devserver on the scenario and writes the client's settings for its account URL.
  void StartServer(const fs::path& scenario) {
    // The time limit ends the server by itself if this test process dies before it can stop it.
    m_kServer.pid = Spawn({(m_kBuild / "tools/devserver/hexmarch-devserver").string(), "--scenario", scenario.string(),
                           "--ports-file", (m_kRun / "ports").string(), "--max-seconds", "120"},
                          m_kRun / "devserver.log");
    ASSERT_GT(m_kServer.pid, 0);
    std::string accountUrl;
    // Polls for up to 10 s. A ports file that does not exist yet reads as empty text, so the loop
    // just tries again.
    for (auto end = Clock::now() + 10s; Clock::now() < end && accountUrl.empty();) {
      for (const std::string& line : Lines(ReadFile(m_kRun / "ports"))) {
        // 12 is the length of "ACCOUNT_URL=", so what remains is the bare URL.
        if (line.rfind("ACCOUNT_URL=", 0) == 0) accountUrl = line.substr(12);
      }
      std::this_thread::sleep_for(20ms);
    }
    // An empty URL after the wait fails here too, and the server's log is shown as the reason.
    ASSERT_EQ(accountUrl.rfind("http://127.0.0.1:", 0), 0u) << ReadFile(m_kRun / "devserver.log");
    // The stream is a temporary, closed at the end of the statement, so the whole file is written
    // before a client is started on it. The URL is placed between the two raw strings, inside
    // their quotes.
    std::ofstream(m_kRun / "settings.json") << R"({"OnlineDB": false, "NeedLog": false, "NeedGM": false,
      "BuildMode": "Small", "Hosts": {"Account": ")"
                                            << accountUrl << R"("}})";
  }

  // Runs the client to its exit (nothing when it is still running at the case's deadline).
  std::optional<int> RunClient(const std::vector<std::string>& options) {
    std::vector<std::string> args = {(m_kBuild / "app/hexmarch").string(), "--data", (m_kRun / "data").string(),
                                     "--settings", (m_kRun / "settings.json").string(), "--fixed-dt", "0.02"};
    args.insert(args.end(), options.begin(), options.end());
    Process client;
    client.pid = Spawn(args, m_kRun / "client.log");
    // A failed spawn gives the same empty result as a timeout, with the log text left as it was.
    if (client.pid <= 0) return std::nullopt;
    std::optional<int> code = WaitExit(client.pid, m_kDeadline);
    // The exit has been seen, so the destructor must not touch the pid again. Otherwise the log is
    // read as it stands, and the client is killed when this function returns.
    if (code) client.pid = -1;
    m_kClientLog = ReadFile(m_kRun / "client.log");
    return code;
  }

  // The world-map demo's options, on these content roots and this input script.
  std::vector<std::string> WorldMapOptions(const fs::path& generated, const fs::path& input, int maxSeconds) const {
    // The generated root comes first because the first content root wins when both hold an asset.
    return {"--content", generated.string(), "--content", (m_kSource / "content").string(), "--input", input.string(),
            "--until", "input", "--max-seconds", std::to_string(maxSeconds), "--trace", "troops"};
  }

  // Stops the devserver and reads its log; it must stop cleanly.
  void StopServer() {
    // Does nothing when no server is running, so the pid is cleared after a seen exit. If the
    // server ignores SIGTERM for 10 s the pid is kept, and the destructor of Process kills it. The
    // log is read last, to include what the server writes while stopping.
    if (m_kServer.pid <= 0) return;
    kill(m_kServer.pid, SIGTERM);
    std::optional<int> code = WaitExit(m_kServer.pid, Clock::now() + 10s);
    EXPECT_TRUE(code && *code == 0);
    if (code) m_kServer.pid = -1;
    m_kServerLog = ReadFile(m_kRun / "devserver.log");
  }

  // Runs the demo as scripts/demo does.
  void RunDemo() {
    // A fatal failure inside a helper only returns from that helper; this macro makes the caller
    // stop as well.
    ASSERT_NO_FATAL_FAILURE(StartServer(DemoScenario()));
    // The client's own limit of 50 s is shorter than the case's 55 s, so a stuck script normally
    // ends with exit code 1 and a full log and not with a kill.
    m_kCode = RunClient(WorldMapOptions(Generated(), DemoInput(), 50));
    // Stopped before the client's result is asserted, so the server's log is there to read in
    // either case.
    StopServer();
    ASSERT_TRUE(m_kCode) << "the client did not exit in time\n" << m_kClientLog;
  }

  fs::path m_kBuild, m_kSource, m_kRun;
  Clock::time_point m_kDeadline;
  Process m_kServer;
  std::optional<int> m_kCode;
  std::string m_kClientLog, m_kServerLog;
};

TEST_F(ClientEndToEndTest, LogsInAgainstTheDevserverAndReachesProcedureInit) {
  ASSERT_NO_FATAL_FAILURE(StartServer(DemoScenario()));
  std::optional<int> code = RunClient({"--content", (m_kSource / "content").string(), "--input",
                                       (m_kSource / "content/input/demo-login.json").string(), "--until",
                                       "ProcedureInit", "--max-seconds", "45"});
  StopServer();
  ASSERT_TRUE(code) << "the client did not exit in time";
  const std::string& clientLog = m_kClientLog;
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
  // Searching from one past the first match finds a second one if the panel was fitted again.
  EXPECT_EQ(clientLog.find(fitted, first + 1), std::string::npos);

  EXPECT_NE(m_kServerLog.find("[devserver] game <- login (seq 0)"), std::string::npos) << m_kServerLog;
  EXPECT_NE(m_kServerLog.find("[devserver] account <- POST /auth/velkor account 'demo'"), std::string::npos);
  // The password typed into the form never reaches the devserver's log.
  EXPECT_EQ(m_kServerLog.find("demo-pass-1"), std::string::npos);
}

TEST_F(ClientEndToEndTest, TheDemoScenarioEndsWithTheServerHavingSeenTheMarchOrder) {
  ASSERT_NO_FATAL_FAILURE(RunDemo());
  EXPECT_EQ(*m_kCode, 0) << m_kClientLog;
  EXPECT_NE(m_kClientLog.find("[hexmarch] The input script has run its last step."), std::string::npos);
  EXPECT_NE(m_kServerLog.find("[devserver] game <- login (seq 0)"), std::string::npos) << m_kServerLog;
  EXPECT_NE(m_kServerLog.find("[devserver] game <- login_done (seq "), std::string::npos) << m_kServerLog;
  EXPECT_NE(m_kServerLog.find(R"([devserver] game <- op ["forward",[1001,[46,40]]] (seq )"), std::string::npos)
      << m_kServerLog;
  // The view is reported on a cell within 2 of the city's [40,40].
  static const std::regex see(R"(\[devserver\] game <- see \[\[(\d+),(\d+)\],(\d+),(\d+)\] \(seq)");
  // One matching report is enough, as the view may be sent from other cells too. With the city at
  // 40, a report on [41,39] counts and one on [43,40] does not.
  bool seen = false;
  for (const std::string& line : Lines(m_kServerLog)) {
    std::smatch m;
    if (!std::regex_search(line, m, see)) continue;
    seen = seen || (std::abs(std::stoi(m[1]) - 40) <= 2 && std::abs(std::stoi(m[2]) - 40) <= 2);
  }
  EXPECT_TRUE(seen) << m_kServerLog;
}

TEST_F(ClientEndToEndTest, TheTraceShowsEachCellOfTheMarchOnceThenTheStop) {
  ASSERT_NO_FATAL_FAILURE(RunDemo());
  EXPECT_EQ(*m_kCode, 0) << m_kClientLog;
  const std::vector<TraceLine> march = March(Trace(m_kClientLog));
  // Eight lines are one for the push, six for the cells 41 to 46 and one for the stop. Fatal,
  // because the loop and the checks after it index up to 7.
  ASSERT_EQ(march.size(), 8u) << Describe(Trace(m_kClientLog));
  // The push at [40,40], then the cells 41 to 46 of row 40, walking, then the stop on [46,40].
  for (size_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(march[i].x, 40 + static_cast<int>(i));
    EXPECT_EQ(march[i].y, 40);
    EXPECT_EQ(march[i].status, 3);
  }
  EXPECT_EQ(march[7].x, 46);
  EXPECT_EQ(march[7].y, 40);
  EXPECT_EQ(march[7].status, 2);
}

TEST_F(ClientEndToEndTest, TheMarchKeepsItsPaceOnTheClientClock) {
  ASSERT_NO_FATAL_FAILURE(RunDemo());
  EXPECT_EQ(*m_kCode, 0) << m_kClientLog;
  const std::vector<TraceLine> march = March(Trace(m_kClientLog));
  ASSERT_EQ(march.size(), 8u) << Describe(Trace(m_kClientLog));
  const double push = march[0].t;
  // The first new cell shows almost at once, not after a full 2 s. Cell 41 therefore comes near 0
  // s, cell 46 near 10 s, and the stop near 12 s once the last cell's time has passed.
  EXPECT_LE(march[1].t - push, 0.5) << Describe(march);
  // Six cells in the 12 s between "start_time" and "end_time": one every 2 s.
  for (size_t i = 2; i < 7; ++i) EXPECT_NEAR(march[i].t - march[i - 1].t, 2.0, 0.3) << Describe(march);
  EXPECT_NEAR(march[7].t - push, 12.0, 1.0) << Describe(march);
}

TEST_F(ClientEndToEndTest, WithoutTheStopPushTheClientEndsAtItsTimeLimitStillWalking) {
  nlohmann::ordered_json scenario = nlohmann::ordered_json::parse(ReadFile(DemoScenario()));
  for (auto& rule : scenario["rules"]) {
    auto& frames = rule["frames"];
    // Removes the frames sent with a delay, among them the stop push. Erasing moves the later
    // elements, so the loop has to go on from the iterator that erase returns.
    for (auto it = frames.begin(); it != frames.end();) it = it->contains("delay_ms") ? frames.erase(it) : it + 1;
  }
  std::ofstream(m_kRun / "scenario.json") << scenario.dump(1);
  ASSERT_NO_FATAL_FAILURE(StartServer(m_kRun / "scenario.json"));
  // 30 s leaves ample time for the 12 s march, so the troop has reached its last cell when the
  // limit ends the run.
  std::optional<int> code = RunClient(WorldMapOptions(Generated(), DemoInput(), 30));
  StopServer();
  ASSERT_TRUE(code) << "the client did not exit in time";
  EXPECT_EQ(*code, 1) << m_kClientLog;
  EXPECT_NE(m_kClientLog.find("[hexmarch] Time limit of 30 s reached in ProcedureGame"), std::string::npos)
      << m_kClientLog;
  const std::vector<TraceLine> trace = Trace(m_kClientLog);
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back().x, 46) << Describe(trace);
  EXPECT_EQ(trace.back().y, 40);
  // Still status 3 on the target cell: arriving there does not stop the troop on the client, only
  // the server's push does.
  EXPECT_EQ(trace.back().status, 3);
}

TEST_F(ClientEndToEndTest, ATruncatedMapFileFailsTheMapReadyWait) {
  const fs::path generated = m_kRun / "content-gen";
  // Works on a copy in the run folder, since the other cases read the generated content in the
  // build folder.
  fs::copy(Generated(), generated, fs::copy_options::recursive);
  const fs::path world = generated / "Assets/WorldMapEditor/ConfigData/Data/World_S1_Client.bytes";
  ASSERT_TRUE(fs::exists(world));
  fs::resize_file(world, fs::file_size(world) / 2);
  // The demo's script with a shorter wait for the map.
  nlohmann::ordered_json input = nlohmann::ordered_json::parse(ReadFile(DemoInput()));
  for (auto& step : input["steps"]) {
    // Steps without a wait_until give the empty default and are left alone. A wait of 10 s runs
    // out well before the client's 50 s limit, so the script's failure is what ends the run.
    if (step.value("wait_until", "") == "map_ready") step["timeout"] = 10;
  }
  std::ofstream(m_kRun / "input.json") << input.dump(1);
  ASSERT_NO_FATAL_FAILURE(StartServer(DemoScenario()));
  std::optional<int> code = RunClient(WorldMapOptions(generated, m_kRun / "input.json", 50));
  StopServer();
  ASSERT_TRUE(code) << "the client did not exit in time";
  // Exit code 1 also stands for the time limit, so the log lines checked below show which of the
  // two it was.
  EXPECT_EQ(*code, 1) << m_kClientLog;
  EXPECT_NE(m_kClientLog.find("[hexmarch] dialog: map_load_failed"), std::string::npos) << m_kClientLog;
  EXPECT_NE(m_kClientLog.find("[hexmarch] The input script failed: Timed out after 10 s waiting for map_ready"),
            std::string::npos)
      << m_kClientLog;
  EXPECT_EQ(m_kClientLog.find("Time limit of"), std::string::npos);
}

// The devserver logs paths, account names, the names of what it receives and sends and the
// arguments of "see" and "op"; no other body, and never the password.
TEST_F(ClientEndToEndTest, TheDevserverLogHoldsNoBodyButThoseOfSeeAndOp) {
  ASSERT_NO_FATAL_FAILURE(RunDemo());
  EXPECT_EQ(*m_kCode, 0) << m_kClientLog;
  // A list of permitted line shapes: a line that fits none of them fails the test, so new kinds of
  // output must be added here on purpose. Arguments are allowed for see and op alone. "game <-
  // login (seq 0)" fits the plain shape, while the same line with a body after the name fits none.
  static const std::vector<std::regex> allowed = {
      std::regex(R"(\[info\] \[devserver\] account service on http://127\.0\.0\.1:\d+)"),
      std::regex(R"(\[info\] \[devserver\] game server on 127\.0\.0\.1:\d+)"),
      std::regex(R"(\[info\] \[devserver\] account <- (GET|POST) /[\w/]+( account '\w+')?)"),
      std::regex(R"(\[info\] \[devserver\] game <- (see|op) \[[\[\]",\w]*\] \(seq \d+\))"),
      std::regex(R"(\[info\] \[devserver\] game <- [\w:]+ \(seq \d+\))"),
      std::regex(R"(\[info\] \[devserver\] game -> [\w:]+(, [\w:]+)*( \(after \d+\.\d s\))?)"),
      std::regex(R"(\[info\] \[devserver\] stopped)"),
  };
  const std::vector<std::string> lines = Lines(m_kServerLog);
  // With an empty log the loop would check nothing and pass.
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    bool known = false;
    // Matches the whole line, where a search would accept extra text before or after a permitted
    // part.
    for (const std::regex& r : allowed) known = known || std::regex_match(line, r);
    EXPECT_TRUE(known) << line;
  }
  EXPECT_EQ(m_kServerLog.find("demo-pass-1"), std::string::npos);
  // The delayed stop push is logged with its delay, which equals the 12 s length of the march.
  EXPECT_NE(m_kServerLog.find("[devserver] game -> dynamic_units (after 12.0 s)"), std::string::npos) << m_kServerLog;
}

}  // namespace
