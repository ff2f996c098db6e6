#include "tools/mapgen/HexGrid.h"

#include <cstdlib>

namespace hm {

namespace {

struct Cube {
  int64_t q, r, s;
};

Cube ToCube(HexCell c) {
  const int64_t q = c.x - (c.y - (c.y & 1)) / 2;
  return {q, c.y, -q - c.y};
}

HexCell FromCube(int64_t q, int64_t r) {
  return {static_cast<int32_t>(q + (r - (r & 1)) / 2), static_cast<int32_t>(r)};
}

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t d = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --d;
  return d;
}

// Nearest integer to n / d (d > 0); callers make sure n / d is never exactly a half.
int64_t RoundDiv(int64_t n, int64_t d) { return FloorDiv(2 * n + d, 2 * d); }

}  // namespace

std::array<HexCell, 6> HexGrid::Around(HexCell c) {
  if (c.y & 1) {
    return {{{c.x + 1, c.y}, {c.x + 1, c.y - 1}, {c.x, c.y - 1}, {c.x - 1, c.y}, {c.x, c.y + 1},
             {c.x + 1, c.y + 1}}};
  }
  return {{{c.x + 1, c.y}, {c.x, c.y - 1}, {c.x - 1, c.y - 1}, {c.x - 1, c.y}, {c.x - 1, c.y + 1},
           {c.x, c.y + 1}}};
}

int HexGrid::Neighbours(int32_t index, std::array<int32_t, 6>& out) const {
  int n = 0;
  for (const HexCell& c : Around(CellOf(index))) {
    if (Contains(c)) out[n++] = Index(c);
  }
  return n;
}

int32_t HexGrid::Distance(HexCell a, HexCell b) {
  const Cube ca = ToCube(a), cb = ToCube(b);
  return static_cast<int32_t>((std::llabs(ca.q - cb.q) + std::llabs(ca.r - cb.r) + std::llabs(ca.s - cb.s)) / 2);
}

std::vector<HexCell> HexGrid::Line(HexCell a, HexCell b) {
  const int64_t n = Distance(a, b);
  if (n == 0) return {a};
  const Cube ca = ToCube(a), cb = ToCube(b);
  // Sample i sits at ca + (cb - ca) * i / n. Everything is scaled by 8n and nudged by +1, +2, -3
  // (summing to zero) so no component lands exactly on a half and the rounding is unambiguous.
  const int64_t d = 8 * n;
  std::vector<HexCell> cells;
  cells.reserve(static_cast<size_t>(n + 1));
  for (int64_t i = 0; i <= n; ++i) {
    const int64_t nq = 8 * (ca.q * n + (cb.q - ca.q) * i) + 1;
    const int64_t nr = 8 * (ca.r * n + (cb.r - ca.r) * i) + 2;
    const int64_t ns = 8 * (ca.s * n + (cb.s - ca.s) * i) - 3;
    int64_t q = RoundDiv(nq, d), r = RoundDiv(nr, d), s = RoundDiv(ns, d);
    const int64_t dq = std::llabs(nq - q * d), dr = std::llabs(nr - r * d), ds = std::llabs(ns - s * d);
    if (dq > dr && dq > ds) {
      q = -r - s;
    } else if (dr > ds) {
      r = -q - s;
    }
    cells.push_back(FromCube(q, r));
  }
  return cells;
}

}  // namespace hm
