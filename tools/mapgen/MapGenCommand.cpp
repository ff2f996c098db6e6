/*
 * Runs the map generator from a list of arguments. Run reads options as pairs of name and value,
 * checks how they fit together, loads the optional base table, then generates the map and prepares
 * the manifest and table texts. After that the outputs are written in turn: map files, manifest,
 * tiles table. Bad input, including an unusable base table, gives kUsage, and a failed output
 * gives kWriteFailed.
 */
#include "tools/mapgen/MapGenCommand.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "tools/mapgen/MapFileWriter.h"
#include "tools/mapgen/MapGenOptions.h"
#include "tools/mapgen/MapGenerator.h"
#include "tools/mapgen/MapManifest.h"
#include "tools/mapgen/TileCatalog.h"

namespace hm {

namespace {

// from_chars stops at the first character it cannot use, so ptr must have reached the end: "12x"
// parses as 12 but is refused. It takes no leading spaces or plus sign either.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

// The value is range-checked in 64 bits before it is narrowed, and out is left alone on failure.
// With lo 0 and hi 1000000, "1000001" and "-1" are both refused.
bool ParseCount(const std::string& text, int32_t lo, int64_t hi, std::optional<int32_t>& out) {
  int64_t v = 0;
  if (!ParseNumber(text, v) || v < lo || v > hi) return false;
  out = static_cast<int32_t>(v);
  return true;
}

}  // namespace

const char* MapGenCommand::Usage() {
  return "usage: hexmarch-mapgen [options]\n"
         "  --seed N          64-bit seed (default 1)\n"
         "  --width N         columns, 1 to 4096 (default 160)\n"
         "  --depth N         rows, 1 to 4096 (default 160)\n"
         "  --regions N       region count, 1 to 32767 and at most width x depth\n"
         "  --mountains N     mountain count, 0 to 1000000\n"
         "  --ranges N        mountain-range count, 0 to 1000000\n"
         "  --roads N         road count, 0 to 1000000\n"
         "  --out DIR         write the four map data files under DIR\n"
         "  --manifest FILE   write the JSON manifest of the map\n"
         "  --tiles-table FILE  write the \"tiles\" configuration table of the map's cell kinds\n"
         "  --tiles-base FILE   a \"tiles\" table whose rows the written table holds too\n"
         "                      (the map's row wins an id both have)\n"
         "At least one of --out, --manifest and --tiles-table is required.\n";
}

int MapGenCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  MapGenOptions options;
  std::optional<std::filesystem::path> outDir, manifestPath, tilesPath, tilesBase;
  const auto usage = [&](const std::string& why) {
    err << "hexmarch-mapgen: " << why << "\n" << Usage();
    return kUsage;
  };

  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& name = args[i];
    // Handled before the value check because help takes no value. Options are read from left to
    // right, so a bad one ahead of it is reported instead.
    if (name == "--help" || name == "-h") {
      out << Usage();
      return kOk;
    }
    // A last argument has no value to go with it: "--seed" gives a missing value, while "map"
    // gives an unknown option.
    if (i + 1 >= args.size()) return usage(name.rfind("--", 0) == 0 ? "missing value for " + name : "unknown option " + name);
    const std::string& value = args[i + 1];
    bool ok = true;
    std::optional<int32_t> count;
    if (name == "--seed") {
      // from_chars reports a number above 64 bits as out of range, so it is refused and does not
      // wrap.
      ok = value.find_first_not_of("0123456789") == std::string::npos && ParseNumber(value, options.seed);
    } else if (name == "--width" || name == "--depth") {
      // Width and depth are plain integers, so the parsed value goes through count.
      ok = ParseCount(value, MapGenOptions::kMinSide, MapGenOptions::kMaxSide, count);
      if (ok) (name == "--width" ? options.width : options.depth) = *count;
    } else if (name == "--regions") {
      ok = ParseCount(value, 1, MapGenOptions::kMaxRegions, options.regions);
    } else if (name == "--mountains") {
      ok = ParseCount(value, 0, MapGenOptions::kMaxFeatures, options.mountains);
    } else if (name == "--ranges") {
      ok = ParseCount(value, 0, MapGenOptions::kMaxFeatures, options.ranges);
    } else if (name == "--roads") {
      ok = ParseCount(value, 0, MapGenOptions::kMaxFeatures, options.roads);
    } else if (name == "--out" || name == "--manifest" || name == "--tiles-table" || name == "--tiles-base") {
      ok = !value.empty();
      (name == "--out" ? outDir : name == "--manifest" ? manifestPath : name == "--tiles-table" ? tilesPath : tilesBase) =
          value;
    } else {
      return usage("unknown option " + name);
    }
    if (!ok) return usage("bad value for " + name + ": " + value);
    // Steps over the value; the loop's own increment then reaches the next name.
    ++i;
  }
  // Checked after the loop because --width and --depth may follow --regions. On a 10 x 10 map, 101
  // regions are refused.
  if (options.regions && *options.regions > options.Cells()) return usage("more regions than cells");
  if (!outDir && !manifestPath && !tilesPath) return usage("nothing to write");
  if (tilesBase && !tilesPath) return usage("--tiles-base needs --tiles-table");
  ConfigJson base;
  if (tilesBase) {
    std::ifstream in(*tilesBase, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, text that is not JSON comes back as a discarded value; a file
    // that could not be opened shows in the stream state.
    base = ConfigJson::parse(text.str(), nullptr, false);
    if (!in || base.is_discarded()) {
      err << "hexmarch-mapgen: cannot read the tiles base " << tilesBase->string() << "\n";
      return kUsage;
    }
  }

  const GeneratedMap map = MapGenerator::Generate(options);
  // Everything is produced before the first file is written.
  std::string manifestText, tilesText;
  if (manifestPath) manifestText = MapManifest::Build(map, options.seed).dump() + "\n";
  if (tilesPath) {
    ConfigJson table = TileCatalog::TilesTable(TileCatalog::UsedConfigIds(map));
    if (tilesBase) {
      std::string why;
      std::optional<ConfigJson> merged = TileCatalog::WithBase(base, std::move(table), why);
      // A base that cannot be merged ends the run here, before an output is touched.
      if (!merged) {
        err << "hexmarch-mapgen: the tiles base " << tilesBase->string() << ": " << why << "\n";
        return kUsage;
      }
      table = std::move(*merged);
    }
    tilesText = table.dump() + "\n";
  }

  // Outputs are written one after another, and those already written stay when a later one fails.
  if (outDir && !MapFileWriter::WriteMap(map, *outDir)) {
    err << "hexmarch-mapgen: cannot write the map files under " << outDir->string() << "\n";
    return kWriteFailed;
  }
  if (manifestPath && !MapFileWriter::WriteFile(*manifestPath, manifestText)) {
    err << "hexmarch-mapgen: cannot write " << manifestPath->string() << "\n";
    return kWriteFailed;
  }
  if (tilesPath && !MapFileWriter::WriteFile(*tilesPath, tilesText)) {
    err << "hexmarch-mapgen: cannot write " << tilesPath->string() << "\n";
    return kWriteFailed;
  }
  out << "hexmarch-mapgen: seed " << options.seed << ", " << map.width << " x " << map.depth << ", "
      << map.regions.size() << " regions, " << map.mountains.size() << " mountains, " << map.ranges.size()
      << " ranges, " << map.roads.size() << " roads\n";
  return kOk;
}

}  // namespace hm
