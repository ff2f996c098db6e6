/*
 * Checks which library may include which, from the build's manifest and the text of the sources.
 * ParseManifest turns the manifest into libraries, and both Check and DependencyCycles work on
 * that list. Check walks each library's folders, resolves every quoted include to the library that
 * owns the target and compares the two floors, then the dependency list. Folders map to floors and
 * to owners in the same way: the longest matching folder wins, so a nested folder can differ from
 * the one around it. Nothing is kept between calls except constant tables and the include pattern.
 */
#include "tools/layering/LayerCheck.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <system_error>

namespace hm {
namespace {

namespace fs = std::filesystem;

struct FloorRule {
  std::string_view prefix;  // a top folder, or a folder below one
  int floor;
};

// Longest prefix wins, so the records floor (plain records, their JSON mapper and the generic
// containers and parsers they use) sits below the rest of foundation.
constexpr std::array<FloorRule, 15> kFloors = {{
    {"platform", 0},
    {"foundation/records", 1},
    {"foundation/json", 1},
    {"foundation/utility", 1},
    {"foundation", 2},
    {"ui", 3},
    {"services", 3},
    {"link", 4},
    {"worldmap", 5},
    {"hud", 6},
    {"screens", 6},
    {"trial", 6},
    {"battle", 6},
    {"app", 7},
    {"tools", 7},
}};

// Indexed by floor number, so it needs one entry for each floor from 0 to 7, in order. A floor
// added to kFloors needs its name here too.
constexpr std::array<std::string_view, 8> kFloorNames = {
    "platform", "foundation records", "foundation", "ui and services",
    "link",     "worldmap",           "hud, screens, trial and battle", "app and tools",
};

// The slash test keeps "platformx/core" from counting as under "platform". A folder is not under
// itself; FloorOf tests for equality separately.
bool IsUnder(std::string_view path, std::string_view folder) {
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

bool IsSource(const fs::path& file) {
  const std::string ext = file.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".inl";
}

// Looks at the last part of a path only, so such a folder is skipped at whatever depth the walk
// meets it. Names with a leading dot are skipped too.
bool IsSkippedFolder(const std::string& leaf) {
  return leaf == "tests" || leaf == "fuzz" || leaf == "bench" || (!leaf.empty() && leaf[0] == '.');
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> out;
  std::istringstream in{std::string(text)};
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Folder -> library index, longest folder first.
class Owners {
 public:
  explicit Owners(const std::vector<LayerCheck::Library>& libraries) {
    for (size_t i = 0; i < libraries.size(); ++i)
      for (const std::string& f : libraries[i].folders) m_kFolders.push_back({f, i});
    // Of stops at the first match, so the longer folder must come first for a nested library to
    // own its files.
    std::sort(m_kFolders.begin(), m_kFolders.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  }
  // The library and the folder of it that hold a path; null when no library does.
  const std::pair<std::string, size_t>* Of(std::string_view path) const {
    for (const auto& entry : m_kFolders)
      if (IsUnder(path, entry.first)) return &entry;
    return nullptr;
  }

 private:
  // Of hands out pointers into this vector, so it must not change after the constructor.
  std::vector<std::pair<std::string, size_t>> m_kFolders;
};

}  // namespace

std::string LayerCheck::Finding::ToString() const {
  std::string out = file + ":" + std::to_string(line) + ": ";
  if (!include.empty()) out += "#include \"" + include + "\": ";
  return out + reason;
}

bool LayerCheck::ParseManifest(std::string_view text, std::vector<Library>& out, std::string& error) {
  out.clear();
  std::istringstream in{std::string(text)};
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    const size_t colon = line.find(':');
    // Without a colon the position is npos and substr takes the whole line, so the missing colon
    // can be tested after the split.
    const std::vector<std::string> head = Words(std::string_view(line).substr(0, colon));
    if (colon == std::string::npos || head.size() < 2) {
      // Blank lines are counted as well, so the number matches the manifest as an editor shows it.
      error = "line " + std::to_string(number) + ": expected \"name folder... : dependency...\"";
      // Drops the libraries already read, so a failed parse never leaves half a list.
      out.clear();
      return false;
    }
    Library lib;
    lib.name = head[0];
    lib.folders.assign(head.begin() + 1, head.end());
    lib.deps = Words(std::string_view(line).substr(colon + 1));
    out.push_back(std::move(lib));
  }
  return true;
}

int LayerCheck::FloorOf(std::string_view folder) {
  const FloorRule* best = nullptr;
  for (const FloorRule& rule : kFloors) {
    // "foundation/records" matches both "foundation" (10 characters, floor 2) and itself (18
    // characters, floor 1), and the longer one gives 1. "foundation/recordsx" matches only
    // "foundation" and gets 2.
    if (folder != rule.prefix && !IsUnder(folder, rule.prefix)) continue;
    if (best == nullptr || rule.prefix.size() > best->prefix.size()) best = &rule;
  }
  return best != nullptr ? best->floor : -1;
}

// Takes the -1 of FloorOf as well, which gives "no floor".
std::string_view LayerCheck::FloorName(int floor) {
  return floor >= 0 && floor < static_cast<int>(kFloorNames.size()) ? kFloorNames[floor] : "no floor";
}

// Walks the dependencies depth first. Open marks a library on the current path, Done one whose
// dependencies have all been followed. Meeting an Open library again closes a loop, which is the
// part of the path from that library to the end.
std::vector<std::string> LayerCheck::DependencyCycles(const std::vector<Library>& libraries) {
  std::map<std::string, const Library*> byName;
  for (const Library& lib : libraries) byName[lib.name] = &lib;
  enum class Mark { None, Open, Done };
  std::map<std::string, Mark> marks;
  std::vector<std::string> path;
  std::vector<std::string> cycles;
  // Member sets of the loops already reported, so the same libraries are not named again from
  // another starting point.
  std::set<std::set<std::string>> seen;
  std::function<void(const std::string&)> visit = [&](const std::string& name) {
    marks[name] = Mark::Open;
    path.push_back(name);
    for (const std::string& dep : byName[name]->deps) {
      // A dependency without a manifest line of its own is passed over. This also keeps the lookup
      // in visit from adding a null library under that name.
      if (byName.count(dep) == 0) continue;
      if (marks[dep] == Mark::Open) {
        // With a -> b -> c on the path and c depending on a, start is a and the text becomes "a ->
        // b -> c -> a". A library that lists itself gives "a -> a".
        const auto start = std::find(path.begin(), path.end(), dep);
        std::set<std::string> members(start, path.end());
        if (!seen.insert(members).second) continue;
        std::string text;
        for (auto it = start; it != path.end(); ++it) text += *it + " -> ";
        cycles.push_back(text + dep);
      } else if (marks[dep] == Mark::None) {
        visit(dep);
      }
    }
    path.pop_back();
    // A Done library is not entered again, so one reached by two routes, as when a needs b and c
    // and b needs c, is no loop.
    marks[name] = Mark::Done;
  };
  for (const Library& lib : libraries)
    if (marks[lib.name] == Mark::None) visit(lib.name);
  return cycles;
}

std::vector<LayerCheck::Finding> LayerCheck::Check(const fs::path& sourceRoot, const std::vector<Library>& libraries) {
  // Allows blanks before and after the "#". Only the quoted form matches, so includes in angle
  // brackets are never looked at.
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::error_code rootError;
  // The walk yields paths that begin with this root, and they are made relative to it again to
  // compare them with the manifest's folders.
  fs::path root = fs::weakly_canonical(fs::absolute(sourceRoot), rootError);
  if (rootError) root = fs::absolute(sourceRoot);
  const Owners owners(libraries);
  std::vector<Finding> findings;

  for (size_t self = 0; self < libraries.size(); ++self) {
    const Library& lib = libraries[self];
    const std::set<std::string> listed(lib.deps.begin(), lib.deps.end());
    for (const std::string& folder : lib.folders) {
      const int floor = FloorOf(folder);
      if (floor < 0) {
        // Without a floor there is nothing to compare against, so the folder is reported once and
        // its files are not scanned.
        findings.push_back({folder, 0, "", "the folder of " + lib.name + " is on no floor"});
        continue;
      }
      std::error_code ec;
      std::vector<fs::path> files;
      for (auto it = fs::recursive_directory_iterator(root / folder, ec); !ec && it != fs::recursive_directory_iterator();
           it.increment(ec)) {
        if (it->is_directory() && IsSkippedFolder(it->path().filename().string())) {
          // Keeps the iterator from entering the folder on its next step; continue alone would
          // only pass over the entry itself.
          it.disable_recursion_pending();
          continue;
        }
        if (it->is_regular_file() && IsSource(it->path())) files.push_back(it->path());
      }
      // Directory order is unspecified; sorting keeps the findings in the same order from run to
      // run.
      std::sort(files.begin(), files.end());
      for (const fs::path& file : files) {
        const std::string rel = file.lexically_relative(root).generic_string();
        const auto* owner = owners.Of(rel);
        if (owner == nullptr || owner->second != self) continue;  // a library nested in this folder
        std::ifstream in(file);
        int number = 0;
        for (std::string line; std::getline(in, line);) {
          ++number;
          std::smatch m;
          if (!std::regex_search(line, m, kInclude)) continue;
          const std::string include = m[1].str();
          // A path next to the including file, else one from the source root.
          std::string target = fs::path(include).lexically_normal().generic_string();
          const fs::path beside = file.parent_path() / include;
          // An include of "Side.h" from foundation/entry/Entry.cpp becomes
          // "foundation/entry/Side.h" when that file exists, and so finds its owner. Otherwise the
          // include text is taken as a path from the root.
          if (fs::exists(beside, ec)) target = beside.lexically_normal().lexically_relative(root).generic_string();
          const auto* to = owners.Of(target);
          // Null means the target lies in no library of the manifest, such as an external header;
          // such includes are not judged.
          if (to == nullptr || to->second == self) continue;
          const Library& other = libraries[to->second];
          const int otherFloor = FloorOf(to->first);
          // The floor is tested first, so listing a higher library as a dependency does not permit
          // the include. One on the same or a lower floor still has to be listed.
          if (otherFloor > floor) {
            findings.push_back({rel, number, include,
                                "runs up a floor, from " + std::string(FloorName(floor)) + " to " +
                                    std::string(FloorName(otherFloor))});
          } else if (listed.count(other.name) == 0) {
            findings.push_back({rel, number, include, other.name + " is not among the dependencies of " + lib.name});
          }
        }
      }
    }
  }
  return findings;
}

}  // namespace hm
