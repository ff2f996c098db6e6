#pragma once
// The command line of the headless client.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hm {

struct ClientOptions {
  std::vector<std::filesystem::path> contentRoots;  // --content DIR (repeatable; first wins)
  std::filesystem::path dataFolder = "hexmarch-data";  // --data DIR
  std::filesystem::path settingsFile;                 // --settings FILE
  std::filesystem::path inputFile;                    // --input FILE
  std::string until;                                  // --until NAME: exit 0 once entered
  double maxSeconds = 0;                              // --max-seconds N: exit 1 when reached (0: none)
  float fixedDt = 0;                                  // --fixed-dt S (0: real time)
  std::vector<std::string> overrides;                 // --set Name=Value
  bool help = false;

  // Null with a message in `error` for a bad command line.
  static std::optional<ClientOptions> Parse(const std::vector<std::string>& args, std::string& error);
  static const char* Usage();
};

}  // namespace hm
