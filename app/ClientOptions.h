#pragma once
// The command line of the headless client.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hm {

struct ClientOptions {
  static constexpr const char* kUntilInput = "input";   // --until input: the input script's last step
  static constexpr const char* kTraceTroops = "troops";

  std::vector<std::filesystem::path> contentRoots;  // --content DIR (repeatable; first wins)
  std::filesystem::path dataFolder = "hexmarch-data";  // --data DIR
  std::filesystem::path settingsFile;                 // --settings FILE
  std::filesystem::path inputFile;                    // --input FILE
  std::string until;                                  // --until NAME: exit 0 once entered (or "input")
  double maxSeconds = 0;                              // --max-seconds N: exit 1 when reached (0: none)
  float fixedDt = 0;                                  // --fixed-dt S (0: real time)
  std::vector<std::string> overrides;                 // --set Name=Value
  std::vector<std::string> traces;                    // --trace troops
  bool help = false;

  // Null with a message in `error` for a bad command line.
  static std::optional<ClientOptions> Parse(const std::vector<std::string>& args, std::string& error);
  static const char* Usage();
  bool Traces(const std::string& name) const;
};

}  // namespace hm
