#pragma once
// Smoothed value noise: random values on a square lattice of the given spacing (in cells),
// blended with a smoothstep between the four surrounding lattice points. Only +, -, * and / on
// doubles, so results are the same on every IEEE-754 machine.
#include <cstdint>

namespace hm {

class ValueNoise {
 public:
  ValueNoise(uint64_t seed, int32_t spacing);

  // In [0, 1).
  double At(int32_t x, int32_t y) const;
  // Two octaves (spacing and spacing / 2) weighted 2:1, in [0, 1).
  double Fractal(int32_t x, int32_t y) const;

 private:
  double Lattice(int64_t ix, int64_t iy, uint64_t salt) const;
  double Sample(int32_t x, int32_t y, int32_t spacing, uint64_t salt) const;

  uint64_t seed_;
  int32_t spacing_;
};

}  // namespace hm
