#pragma once
// Deterministic generator: splitmix64 seeding xoshiro256**, with our own mappings to ranges and
// reals so one seed gives the same sequence with every compiler and standard library.
#include <cstdint>

namespace hm {

class MapRng {
 public:
  explicit MapRng(uint64_t seed);
  // An independent stream for one generation stage: changing how much one stage draws does not
  // shift what the others get.
  static MapRng ForStream(uint64_t seed, uint64_t stream);
  // A generator in the given raw state (not all zero), for checking against reference output.
  static MapRng FromState(uint64_t s0, uint64_t s1, uint64_t s2, uint64_t s3);

  uint64_t Next();
  // Uniform in [0, bound); 0 when bound is 0. No modulo bias.
  uint64_t Below(uint64_t bound);
  // Uniform in [lo, hi]; lo when hi < lo.
  int64_t Range(int64_t lo, int64_t hi);
  // Uniform in [0, 1) with 53 random bits.
  double Unit();
  // True with probability num / den.
  bool Chance(uint64_t num, uint64_t den);

  static uint64_t SplitMix(uint64_t& state);

 private:
  MapRng() = default;
  uint64_t s_[4] = {};
};

}  // namespace hm
