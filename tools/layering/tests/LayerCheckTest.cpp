/*
 * Tests the layer checker on two kinds of input: the project's real sources and manifest, and
 * small made-up ones. The first test is itself the gate that holds the code base to the floor
 * rule, and it depends on the working directory. The others pin down the checker: a temporary
 * source tree with planted faults for Check, and short manifests and folder names for the loop
 * search, the floor table and the parser.
 */
#include "tools/layering/LayerCheck.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace hm {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, which the caller's check for an empty
// manifest relies on.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Lines(const std::vector<LayerCheck::Finding>& findings) {
  std::string out;
  for (const auto& f : findings) out += f.ToString() + "\n";
  return out;
}

// Every include of the sources (tests, fuzzers and benchmarks aside) stays on its floor and
// names a library its own library lists. Runs from the source root.
TEST(LayerCheckTest, SourcesKeepTheFloorRule) {
  const std::string manifest = ReadFile(HM_LIBRARY_MANIFEST);
  ASSERT_FALSE(manifest.empty()) << "no library manifest at " << HM_LIBRARY_MANIFEST;
  std::vector<LayerCheck::Library> libraries;
  std::string error;
  ASSERT_TRUE(LayerCheck::ParseManifest(manifest, libraries, error)) << error;
  // From another directory Check would find no folders to walk, and its empty result would pass
  // for a good one.
  ASSERT_TRUE(fs::exists("platform/core")) << "run from the source root";
  const auto findings = LayerCheck::Check(fs::current_path(), libraries);
  // The findings are printed on failure, so the log names each offending file and line.
  EXPECT_TRUE(findings.empty()) << Lines(findings);
  EXPECT_EQ(LayerCheck::DependencyCycles(libraries), std::vector<std::string>{});
}

// A source tree in the temp folder that lives as long as the object. The process id and the test
// name keep parallel runs and other tests out of it; reading the name needs a running test, so
// create it only inside a test body.
struct FixtureTree {
  fs::path root = fs::temp_directory_path() /
                  ("layering-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  FixtureTree() {
    // Clears what an interrupted run with the same process id and test name may have left.
    fs::remove_all(root);
    fs::create_directories(root);
  }
  ~FixtureTree() { fs::remove_all(root); }
  void Write(const std::string& file, const std::string& text) const {
    fs::create_directories((root / file).parent_path());
    // The stream is a temporary and closes at the end of the statement, so the text is on file
    // before Check reads it.
    std::ofstream(root / file) << text;
  }
};

// A planted upward include and an include of an unlisted library are caught with file and
// line; listed and lower includes, same-library and side-by-side includes, and anything under
// tests/ pass.
TEST(LayerCheckTest, CatchesAnUpwardIncludeAndAnUnlistedLibrary) {
  FixtureTree tree;
  tree.Write("platform/core/Node.h", "#pragma once\n");
  tree.Write("foundation/time/Clock.h", "#pragma once\n#include \"platform/core/Node.h\"\n");
  tree.Write("foundation/entry/Entry.h", "#pragma once\n");
  tree.Write("foundation/entry/Entry.cpp",
             "#include \"foundation/entry/Entry.h\"\n"
             "#include \"Side.h\"\n"
             "#include <vector>\n"
             "#include \"link/player/Player.h\"\n");
  tree.Write("foundation/entry/Side.h", "#pragma once\n");
  // The same upward include as in Entry.cpp, here under tests/ and so not reported.
  tree.Write("foundation/entry/tests/EntryTest.cpp", "#include \"link/player/Player.h\"\n");
  // The third line has the unlisted include. Its odd spacing shows that the pattern accepts blanks
  // around the "#".
  tree.Write("link/player/Player.h",
             "#pragma once\n"
             "#include \"foundation/entry/Entry.h\"\n"
             "  #  include \"foundation/time/Clock.h\"\n"
             "#include \"platform/core/Node.h\"\n");
  // hm_player leaves out hm_time. Both "foundation" folders are on floor 2, below link on 4, so
  // only the missing dependency can be at fault there.
  const std::string manifest =
      "pf_core platform/core :\n"
      "hm_time foundation/time : pf_core\n"
      "hm_entry foundation/entry : pf_core\n"
      "hm_player link/player : hm_entry pf_core\n";
  std::vector<LayerCheck::Library> libraries;
  std::string error;
  ASSERT_TRUE(LayerCheck::ParseManifest(manifest, libraries, error)) << error;

  const auto findings = LayerCheck::Check(tree.root, libraries);
  // Stops the test on a wrong count, since the two elements are indexed next. Their order follows
  // the manifest, where hm_entry comes before hm_player.
  ASSERT_EQ(findings.size(), 2u) << Lines(findings);
  EXPECT_EQ(findings[0].ToString(),
            "foundation/entry/Entry.cpp:4: #include \"link/player/Player.h\": runs up a floor, from foundation to link");
  EXPECT_EQ(findings[1].ToString(),
            "link/player/Player.h:3: #include \"foundation/time/Clock.h\": hm_time is not among the dependencies of "
            "hm_player");
}

TEST(LayerCheckTest, DependencyLoopsAreNamed) {
  struct Case {
    const char* manifest;
    std::vector<std::string> cycles;
  };
  // The second case reaches c by two routes without a loop. The fourth names "ext", which has no
  // line of its own and must be ignored, and the last depends on itself.
  const Case cases[] = {
      {"a x/a : b\nb x/b : c\nc x/c :\n", {}},
      {"a x/a : b c\nb x/b : c\nc x/c :\n", {}},
      {"a x/a : b\nb x/b : a\n", {"a -> b -> a"}},
      {"a x/a : b\nb x/b : c\nc x/c : a ext\n", {"a -> b -> c -> a"}},
      {"a x/a : a\n", {"a -> a"}},
  };
  for (const Case& c : cases) {
    std::vector<LayerCheck::Library> libraries;
    std::string error;
    ASSERT_TRUE(LayerCheck::ParseManifest(c.manifest, libraries, error)) << error;
    EXPECT_EQ(LayerCheck::DependencyCycles(libraries), c.cycles) << c.manifest;
  }
}

TEST(LayerCheckTest, FloorsRunInTheWrittenOrder) {
  struct Case {
    const char* folder;
    int floor;
  };
  // The last entries are the edges: "bench" is on no floor, and "platformx" and "recordsx" only
  // begin like a known folder, so the first gets -1 and the second falls back to foundation's 2.
  const Case cases[] = {
      {"platform/core", 0},   {"foundation/records", 1}, {"foundation/entity", 2}, {"foundation", 2},
      {"ui/helper", 3},       {"services/report", 3},    {"link/player", 4},       {"worldmap/model", 5},
      {"screens/map", 6},     {"hud", 6},                {"trial", 6},             {"battle/replay", 6},
      {"app", 7},             {"tools/mapgen", 7},       {"bench", -1},            {"platformx/core", -1},
      {"foundation/recordsx", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(LayerCheck::FloorOf(c.folder), c.floor) << c.folder;
}

TEST(LayerCheckTest, ManifestLinesNeedANameAFolderAndTheColon) {
  std::vector<LayerCheck::Library> libraries;
  std::string error;
  // The empty line in the middle must be skipped and not end up as a library.
  ASSERT_TRUE(LayerCheck::ParseManifest("hm_worldmap worldmap/model worldmap/cells : hm_link_player pf_core\n\n"
                                        "pf_core platform/core :\n",
                                        libraries, error));
  ASSERT_EQ(libraries.size(), 2u);
  EXPECT_EQ(libraries[0].name, "hm_worldmap");
  EXPECT_EQ(libraries[0].folders, (std::vector<std::string>{"worldmap/model", "worldmap/cells"}));
  EXPECT_EQ(libraries[0].deps, (std::vector<std::string>{"hm_link_player", "pf_core"}));
  EXPECT_TRUE(libraries[1].deps.empty());

  // In turn: no colon, no folder, no name.
  for (const char* bad : {"hm_x foundation/x pf_core\n", "hm_x : pf_core\n", " : pf_core\n"}) {
    EXPECT_FALSE(LayerCheck::ParseManifest(bad, libraries, error)) << bad;
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(error.rfind("line 1: ", 0), 0u) << error;
    // The list still held the two libraries of the good manifest before the first bad one, so this
    // shows that a failure clears it.
    EXPECT_TRUE(libraries.empty());
  }
}

}  // namespace
}  // namespace hm
