#pragma once
// The floor rule over the sources: a library includes only its own floor's listed libraries and
// lower floors. Floors, lowest first: platform; foundation's records floor (foundation/records,
// foundation/json, foundation/utility); the rest of foundation; ui and
// services; link; worldmap; hud, screens, trial and battle; app and tools. Sources under tests/,
// fuzz/ and bench/ may include anything.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace hm {

class LayerCheck {
 public:
  // One library of the build: its source folders (relative to the source root) and the
  // project libraries it lists as dependencies.
  struct Library {
    std::string name;
    std::vector<std::string> folders;
    std::vector<std::string> deps;
  };

  // An include line that breaks the rule; line 0 when the finding is about a folder.
  struct Finding {
    std::string file;
    int line = 0;
    std::string include;
    std::string reason;
    std::string ToString() const;
  };

  // Reads the manifest the build writes, one "name folder... : dependency..." line per library.
  // False with the reason on a line without a name, a folder or the colon.
  static bool ParseManifest(std::string_view text, std::vector<Library>& out, std::string& error);

  // The floor of a source folder such as "link/player", 0 for platform; -1 when it is on none.
  static int FloorOf(std::string_view folder);
  static std::string_view FloorName(int floor);

  // Dependency loops among the libraries, each as "a -> b -> a"; the build wants none.
  static std::vector<std::string> DependencyCycles(const std::vector<Library>& libraries);

  // Scans the include lines ("#include \"...\"") of every source of the libraries under root.
  static std::vector<Finding> Check(const std::filesystem::path& root, const std::vector<Library>& libraries);
};

}  // namespace hm
