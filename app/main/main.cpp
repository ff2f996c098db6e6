// hexmarch: the headless client.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/ClientApp.h"
#include "app/ClientOptions.h"
#include "platform/core/Log.h"

namespace {
void OnSignal(int) { hm::ClientApp::RequestStop(); }
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  std::optional<hm::ClientOptions> options = hm::ClientOptions::Parse(args, error);
  // Usage goes to stderr with exit code 2 here, while a request for help prints the same text to
  // stdout and exits 0, so a calling script can tell them apart.
  if (!options) {
    std::fprintf(stderr, "hexmarch: %s\n%s", error.c_str(), hm::ClientOptions::Usage());
    return 2;
  }
  if (options->help) {
    std::fputs(hm::ClientOptions::Usage(), stdout);
    return 0;
  }
  // Set before Run, so an early interrupt still becomes a stop request.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  pf::Log::SetConsoleLevel(pf::LogLevel::Info);
  return hm::ClientApp(std::move(*options)).Run();
}
