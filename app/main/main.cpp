// hexmarch: the headless client.
#include <cstdio>
#include <cstring>

#include "platform/core/Log.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::puts("hexmarch 0.1");
      return 0;
    }
  }
  pf::Log::SetConsoleLevel(pf::LogLevel::Info);
  pf::Log::Info("[hexmarch] start");
  pf::Log::Info("[hexmarch] done");
  return 0;
}
