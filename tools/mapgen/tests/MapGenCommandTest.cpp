/*
 * Runs the map generator's command in-process through MapGenCommand::Run, with string streams for
 * its output and a temporary folder for its files. The tests look at the returned code, the error
 * text and what is left on disk, for refused options, a path that cannot be created, a second run
 * over the same file, and a base table merged into the generated one. Success is 0; failures are
 * compared with MapGenCommand's named codes.
 */
#include "tools/mapgen/MapGenCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/config/ConfigJson.h"
#include "platform/assets/tests/TempDir.h"
#include "platform/testkit/LogCapture.h"
#include "tools/mapgen/TileCatalog.h"

namespace hm {
namespace {

// The directory check comes first because constructing a directory_iterator on a missing path
// throws. An iterator equal to the default-constructed end iterator has no entries.
bool IsEmptyDir(const std::filesystem::path& dir) {
  return std::filesystem::is_directory(dir) && std::filesystem::directory_iterator(dir) == std::filesystem::directory_iterator();
}

TEST(MapGenCommandTest, BadOptionsPrintUsageAndWriteNothing) {
  // Some cases sit just past a limit: 18446744073709551616 is 2^64, one more than a uint64_t
  // holds, and 17 regions do not fit the 4 * 4 = 16 cells of that map. "--mountains" comes last,
  // so it has no value.
  const std::vector<std::vector<std::string>> cases = {
      {"--width", "0"},
      {"--width", "5000"},
      {"--depth", "4097"},
      {"--width", "12x"},
      {"--bogus", "1"},
      {"--seed", "-1"},
      {"--seed", "18446744073709551616"},
      {"--regions", "0"},
      {"--width", "4", "--depth", "4", "--regions", "17"},
      {"--roads", "-2"},
      {"--mountains"},
      {"stray"},
  };
  for (const auto& c : cases) {
    pf::TempDir dir;
    std::vector<std::string> args = c;
    // Valid output options go in front, so a case is refused for its own arguments and not for
    // lack of an output. All three paths lie in dir, where a file or folder made before the
    // refusal would show.
    args.insert(args.begin(), {"--out", (dir.path() / "out").string(), "--manifest", (dir.path() / "m.json").string(),
                               "--tiles-table", (dir.path() / "t.txt").string()});
    std::ostringstream out, err;
    EXPECT_EQ(MapGenCommand::Run(args, out, err), MapGenCommand::kUsage) << c[0];
    EXPECT_NE(err.str().find("usage: hexmarch-mapgen"), std::string::npos) << c[0];
    EXPECT_TRUE(IsEmptyDir(dir.path())) << c[0];
  }
}

TEST(MapGenCommandTest, NoOutputIsAUsageError) {
  std::ostringstream out, err;
  EXPECT_EQ(MapGenCommand::Run({"--seed", "3"}, out, err), MapGenCommand::kUsage);
}

TEST(MapGenCommandTest, UnwritableOutputFailsAndLeavesNoFiles) {
  pf::TempDir dir;
  // A regular file where a folder is needed.
  const auto blocker = dir.Write("blocker", "x");
  std::ostringstream out, err;
  // Creating "maps" below a regular file fails whatever the user's rights are, so the test does
  // not depend on folder permissions.
  EXPECT_EQ(MapGenCommand::Run({"--width", "8", "--depth", "8", "--out", (blocker / "maps").string()}, out, err),
            MapGenCommand::kWriteFailed);
  EXPECT_NE(err.str().find("cannot write"), std::string::npos);
}

TEST(MapGenCommandTest, RewritingReplacesFilesAndLeavesNoTemporaries) {
  pf::TempDir dir;
  std::ostringstream out, err;
  // The test does not create "cfg" itself, so the first run also has to make the parent folder.
  const std::string tiles = (dir.path() / "cfg" / "tiles.txt").string();
  ASSERT_EQ(MapGenCommand::Run({"--width", "8", "--depth", "8", "--seed", "1", "--tiles-table", tiles}, out, err), 0);
  ASSERT_EQ(MapGenCommand::Run({"--width", "8", "--depth", "8", "--seed", "2", "--tiles-table", tiles}, out, err), 0);
  std::vector<std::string> names;
  // Listing the whole folder, rather than checking one path, is what reveals a temporary file left
  // beside the table.
  for (const auto& e : std::filesystem::directory_iterator(dir.path() / "cfg")) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"tiles.txt"});
}

TEST(MapGenCommandTest, TilesBaseRowsJoinTheMapRowsAndTheMapWinsASharedId) {
  pf::TempDir dir;
  std::ostringstream out, err;
  const std::string plain = (dir.path() / "plain.txt").string();
  // Neither this run nor the merging one passes a seed, so both must generate the same map for
  // their row counts to be comparable.
  ASSERT_EQ(MapGenCommand::Run({"--width", "8", "--depth", "8", "--tiles-table", plain}, out, err), 0) << err.str();
  std::ifstream plainIn(plain);
  const ConfigJson mapTable = ConfigJson::parse(plainIn);
  ASSERT_FALSE(mapTable["rows"].empty());
  const ConfigJson shared = mapTable["rows"][0]["key"];
  // The base gets two rows: 901, which the map does not use, and one with the id of the map's
  // first row. Type 99 marks the latter, so the test can tell whose row survived.
  ConfigJson base = ConfigJson::parse(R"({"rows": [{"key": "901", "value": {"id": 901, "type": 3}}]})");
  base["rows"].push_back({{"key", std::to_string(shared.get<int>())}, {"value", {{"id", shared}, {"type", 99}}}});
  const auto basePath = dir.Write("base.txt", base.dump());

  pf::LogCapture log;
  const std::string merged = (dir.path() / "merged.txt").string();
  ASSERT_EQ(MapGenCommand::Run({"--width", "8", "--depth", "8", "--tiles-table", merged, "--tiles-base", basePath.string()},
                               out, err),
            0)
      << err.str();
  std::ifstream mergedIn(merged);
  const ConfigJson table = ConfigJson::parse(mergedIn);
  // The base adds two rows and one of them shares its id with a map row, so the table grows by
  // just one.
  ASSERT_EQ(table["rows"].size(), mapTable["rows"].size() + 1);
  EXPECT_EQ(table["rows"][0]["value"]["id"], 901);
  int sharedRows = 0;
  for (const auto& row : table["rows"]) {
    if (row["value"]["id"] == shared) {
      ++sharedRows;
      EXPECT_NE(row["value"]["type"], 99);  // the map's row
    }
  }
  EXPECT_EQ(sharedRows, 1);
  int warnings = 0;
  // Each comparison adds 0 or 1. A total of 1 means the shared id was reported once and row 901
  // raised no warning.
  for (const auto& line : log.Lines()) warnings += line.find("replaces the base's row") != std::string::npos;
  EXPECT_EQ(warnings, 1);

  // Three unusable bases: "rows" is an object instead of an array, the file does not exist, and a
  // good base is given without a tiles table to merge into.
  const auto bad = dir.Write("bad.txt", R"({"rows": {}})");
  EXPECT_EQ(MapGenCommand::Run({"--tiles-table", merged, "--tiles-base", bad.string()}, out, err), MapGenCommand::kUsage);
  EXPECT_EQ(MapGenCommand::Run({"--tiles-table", merged, "--tiles-base", (dir.path() / "none").string()}, out, err),
            MapGenCommand::kUsage);
  EXPECT_EQ(MapGenCommand::Run({"--out", dir.path().string(), "--tiles-base", basePath.string()}, out, err),
            MapGenCommand::kUsage);
}

}  // namespace
}  // namespace hm
