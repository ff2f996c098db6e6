/*
 * Computes lattice values from seed, coordinates and salt on demand instead of storing a grid. A
 * sample therefore depends only on its position, not on which cells were asked for earlier.
 */
#include "tools/mapgen/ValueNoise.h"

#include "tools/mapgen/MapRng.h"

namespace hm {

namespace {
// Rounds towards minus infinity, where C++ division truncates: -1 / 8 must be lattice column -1,
// not 0.
int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t d = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --d;
  return d;
}
double Smooth(double t) { return t * t * (3.0 - 2.0 * t); }
double Lerp(double a, double b, double t) { return a + (b - a) * t; }
}  // namespace

// Spacing is a divisor in Sample, so it is at least 1.
ValueNoise::ValueNoise(uint64_t seed, int32_t spacing) : seed_(seed), spacing_(spacing < 1 ? 1 : spacing) {}

double ValueNoise::Lattice(int64_t ix, int64_t iy, uint64_t salt) const {
  uint64_t state = seed_ ^ (static_cast<uint64_t>(ix) * 0x9E3779B97F4A7C15ull) ^
                   (static_cast<uint64_t>(iy) * 0xC2B2AE3D27D4EB4Full) ^ (salt * 0x165667B19E3779F9ull);
  return static_cast<double>(MapRng::SplitMix(state) >> 11) * 0x1.0p-53;
}

double ValueNoise::Sample(int32_t x, int32_t y, int32_t spacing, uint64_t salt) const {
  const int64_t ix = FloorDiv(x, spacing), iy = FloorDiv(y, spacing);
  // For x = 13 and spacing 8, ix is 1 and the blend uses Smooth(0.625).
  const double fx = Smooth(static_cast<double>(x - ix * spacing) / spacing);
  const double fy = Smooth(static_cast<double>(y - iy * spacing) / spacing);
  const double top = Lerp(Lattice(ix, iy, salt), Lattice(ix + 1, iy, salt), fx);
  const double bottom = Lerp(Lattice(ix, iy + 1, salt), Lattice(ix + 1, iy + 1, salt), fx);
  return Lerp(top, bottom, fy);
}

double ValueNoise::At(int32_t x, int32_t y) const { return Sample(x, y, spacing_, 0); }

double ValueNoise::Fractal(int32_t x, int32_t y) const {
  const int32_t fine = spacing_ / 2 < 1 ? 1 : spacing_ / 2;
  // Salt 1 gives the finer octave its own lattice values.
  return (2.0 * Sample(x, y, spacing_, 0) + Sample(x, y, fine, 1)) / 3.0;
}

}  // namespace hm
