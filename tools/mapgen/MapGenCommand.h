#pragma once
// Command line of hexmarch-mapgen. Every option is checked before anything is generated or
// written; a bad option prints the usage and gives exit code 2.
#include <ostream>
#include <string>
#include <vector>

namespace hm {

class MapGenCommand {
 public:
  static constexpr int kOk = 0;
  static constexpr int kWriteFailed = 1;
  static constexpr int kUsage = 2;

  static const char* Usage();
  // args excludes the program name.
  static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

}  // namespace hm
