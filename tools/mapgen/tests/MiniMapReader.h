/*
 * Turns the four byte buffers of a map into one MiniMap. MiniCursor walks a buffer and remembers a
 * failed read, so the parsing code can read on and test Ok() afterwards. ReadMiniMap takes the
 * world buffer first, then passes the other three through one shared lambda, and returns a map
 * only when each buffer is used up exactly.
 */
#pragma once
// A small, strict reader of the four map data files, written independently of the generator and
// of ByteBuffer so tests check the bytes rather than the encoder's own idea of them.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace hm::test {

// A file that cannot be opened gives an empty vector, which ReadMiniMap refuses because its first
// number cannot be read.
inline std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class MiniCursor {
 public:
  explicit MiniCursor(const std::vector<uint8_t>& bytes) : b_(bytes) {}
  bool Ok() const { return ok_; }
  bool AtEnd() const { return pos_ == b_.size(); }
  // Reads n bytes, at most 4, as a big-endian number: 01 02 gives 258. After one short read ok_
  // stays false, and later calls return 0 without moving. pos_ never passes the end, so the
  // subtraction cannot wrap.
  uint32_t U(int n) {
    if (!ok_ || b_.size() - pos_ < static_cast<size_t>(n)) {
      ok_ = false;
      return 0;
    }
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | b_[pos_++];
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U(4)); }
  int16_t I16() { return static_cast<int16_t>(U(2)); }
  uint8_t U8() { return static_cast<uint8_t>(U(1)); }
  int8_t I8() { return static_cast<int8_t>(U(1)); }
  float F32() {
    const uint32_t bits = U(4);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
  // A count that must be non-negative and leave room for count * itemSize bytes.
  int32_t Count(size_t itemSize) {
    const int32_t n = I32();
    // The product is taken in 64 bits so a large count cannot overflow it. With itemSize 8, a
    // count of 3 needs 24 bytes left. A refused count becomes 0, so the caller's loop does not
    // start.
    if (n < 0 || static_cast<uint64_t>(n) * itemSize > b_.size() - pos_) ok_ = false;
    return ok_ ? n : 0;
  }

 private:
  // Held by reference: the vector must outlive the cursor.
  const std::vector<uint8_t>& b_;
  size_t pos_ = 0;
  bool ok_ = true;
};

struct MiniCell {
  uint8_t terrain, cropland, level, state;
  int16_t country;
  int32_t region;
};
struct MiniMountain {
  int32_t id, centre;
  std::vector<int32_t> cells;
};
struct MiniEntry {  // a road, range or border
  int32_t key;
  std::vector<int32_t> cells;
  std::vector<int> widths;                     // ranges only
  std::vector<std::pair<float, float>> points;  // roads only: x, z
};

struct MiniMap {
  int32_t width = 0, depth = 0;
  std::vector<MiniCell> cells;
  std::vector<std::pair<int32_t, int32_t>> centres;  // id, index
  std::vector<MiniMountain> mountains;
  std::vector<MiniEntry> roads, ranges, borders;
};

// nullopt when any file is truncated, has a negative count or trailing bytes.
inline std::optional<MiniMap> ReadMiniMap(const std::vector<uint8_t>& world, const std::vector<uint8_t>& roads,
                                          const std::vector<uint8_t>& curves, const std::vector<uint8_t>& borders) {
  MiniMap m;
  MiniCursor w(world);
  m.width = w.I32();
  m.depth = w.I32();
  // The 64-bit product avoids int32_t overflow, and the cap of 2^26 cells bounds the cell loop,
  // which runs to its end even after a short read.
  if (!w.Ok() || m.width <= 0 || m.depth <= 0 || static_cast<int64_t>(m.width) * m.depth > (1 << 26)) return std::nullopt;
  const int64_t size = static_cast<int64_t>(m.width) * m.depth;
  for (int64_t i = 0; i < size; ++i) {
    // Braces evaluate their items from left to right, so the reads follow the file's order: 1 + 1
    // + 1 + 1 + 2 + 4 = 10 bytes a cell.
    MiniCell c{w.U8(), w.U8(), w.U8(), w.U8(), w.I16(), w.I32()};
    m.cells.push_back(c);
  }
  for (int32_t n = w.Count(8); n > 0; --n) {
    // The id is read in its own statement because the order of evaluating function arguments is
    // not fixed.
    const int32_t id = w.I32();
    m.centres.emplace_back(id, w.I32());
  }
  // 9 bytes is the smallest mountain: id, centre and a one-byte cell count.
  for (int32_t n = w.Count(9); n > 0 && w.Ok(); --n) {
    MiniMountain mt{w.I32(), w.I32(), {}};
    for (int k = w.U8(); k > 0 && w.Ok(); --k) mt.cells.push_back(w.I32());
    m.mountains.push_back(std::move(mt));
  }
  if (!w.Ok() || !w.AtEnd()) return std::nullopt;

  // The kind says what follows each cell index: 1 is a road with two floats (12 bytes), 2 a range
  // with a signed byte width (5), and 0 a border with nothing more (4). An entry takes at least 8
  // bytes, its key and its count.
  const auto readEntries = [](const std::vector<uint8_t>& bytes, size_t itemSize, int kind, std::vector<MiniEntry>& out) {
    MiniCursor c(bytes);
    for (int32_t n = c.Count(8); n > 0 && c.Ok(); --n) {
      MiniEntry e{c.I32(), {}, {}, {}};
      for (int32_t p = c.Count(itemSize); p > 0 && c.Ok(); --p) {
        e.cells.push_back(c.I32());
        if (kind == 1) {
          const float x = c.F32();
          e.points.emplace_back(x, c.F32());
        } else if (kind == 2) {
          e.widths.push_back(c.I8());
        }
      }
      out.push_back(std::move(e));
    }
    return c.Ok() && c.AtEnd();
  };
  if (!readEntries(roads, 12, 1, m.roads) || !readEntries(curves, 5, 2, m.ranges) || !readEntries(borders, 4, 0, m.borders)) {
    return std::nullopt;
  }
  return m;
}

inline std::optional<MiniMap> ReadMiniMapDir(const std::filesystem::path& dir) {
  return ReadMiniMap(ReadFileBytes(dir / "Data/World_S1_Client.bytes"), ReadFileBytes(dir / "RoadData/RoadS1.bytes"),
                     ReadFileBytes(dir / "MountainCurve/Curve_World_S1.bytes"),
                     ReadFileBytes(dir / "CityBorderData/CityBorder_World_S1.bytes"));
}

}  // namespace hm::test
