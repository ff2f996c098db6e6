// hexmarch-devserver: the local account web service and game server for the demo and tests.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "platform/core/Log.h"
#include "tools/devserver/DevScenario.h"
#include "tools/devserver/DevServer.h"

namespace {
// The handler only sets a flag, as little else is allowed in a signal handler; the loop in main
// notices it after at most one sleep and poll.
std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop = true; }

const char* kUsage =
    "usage: hexmarch-devserver --scenario FILE [--ports-file FILE] [--max-seconds N]\n"
    "  Serves the scenario on 127.0.0.1 and prints the ports it bound. --ports-file writes\n"
    "  ACCOUNT_URL=... and GAME_PORT=... lines once both peers listen. Stops on SIGINT/SIGTERM\n"
    "  or after --max-seconds (default 600).\n";
}  // namespace

// Exit codes: 0 after a normal stop or --help, 1 when a peer cannot start, 2 for bad arguments or
// an unusable scenario.
int main(int argc, char** argv) {
  std::string scenarioFile, portsFile;
  double maxSeconds = 600;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--help" || a == "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    // Options other than help take a value, so a last argument without one ends here, known or
    // not.
    if (i + 1 >= argc) {
      std::fprintf(stderr, "hexmarch-devserver: missing value or unknown option: %s\n%s", a.c_str(), kUsage);
      return 2;
    }
    std::string v = argv[++i];
    if (a == "--scenario") {
      scenarioFile = v;
    } else if (a == "--ports-file") {
      portsFile = v;
    } else if (a == "--max-seconds") {
      try {
        maxSeconds = std::stod(v);
      } catch (...) {
        maxSeconds = -1;
      }
      // A failed stod arrives here as -1. Written as a negation, the test also refuses NaN, which
      // the text "nan" parses to.
      if (!(maxSeconds > 0)) {
        std::fprintf(stderr, "hexmarch-devserver: --max-seconds needs a positive number\n");
        return 2;
      }
    } else {
      std::fprintf(stderr, "hexmarch-devserver: unknown option: %s\n%s", a.c_str(), kUsage);
      return 2;
    }
  }
  if (scenarioFile.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  pf::Log::SetConsoleLevel(pf::LogLevel::Info);
  std::optional<hm::DevScenario> scenario = hm::DevScenario::Load(scenarioFile);
  if (!scenario) return 2;
  hm::DevServer server(std::move(*scenario));
  if (!server.Start()) return 1;
  pf::Log::Info(pf::Cat("[devserver] account service on ", server.AccountUrl()));
  pf::Log::Info(pf::Cat("[devserver] game server on 127.0.0.1:", server.GamePort()));
  if (!portsFile.empty()) {
    // Writing under another name and renaming afterwards keeps a waiting reader from seeing a
    // half-written file. The inner block closes the stream, so both lines are flushed before the
    // rename.
    const std::string tmp = portsFile + ".tmp";
    {
      std::ofstream out(tmp, std::ios::trunc);
      out << "ACCOUNT_URL=" << server.AccountUrl() << "\nGAME_PORT=" << server.GamePort() << "\n";
    }
    std::rename(tmp.c_str(), portsFile.c_str());
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  // The steady clock keeps the limit unaffected by changes to the wall clock; the double duration
  // allows fractions such as 0.5.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
  while (!g_stop && std::chrono::steady_clock::now() < deadline) {
    server.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Handles what came in during the last sleep. It has to precede Stop, after which Poll returns
  // at once; frames not yet due are dropped.
  server.Poll();
  server.Stop();
  pf::Log::Info("[devserver] stopped");
  return 0;
}
