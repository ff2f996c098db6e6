/*
 * Keeps four 64-bit words of state that SplitMix fills from a seed and Next advances. The range,
 * real and chance helpers each consume Next, so the order of calls decides what a caller gets.
 */
#include "tools/mapgen/MapRng.h"

namespace hm {

namespace {
inline uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

uint64_t MapRng::SplitMix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

MapRng::MapRng(uint64_t seed) {
  uint64_t state = seed;
  for (auto& s : s_) s = SplitMix(state);
}

MapRng MapRng::ForStream(uint64_t seed, uint64_t stream) {
  // The multiplier spreads small stream numbers over the whole word before they are mixed into the
  // seed.
  uint64_t state = seed ^ (stream * 0xD1B54A32D192ED03ull);
  return MapRng(SplitMix(state));
}

MapRng MapRng::FromState(uint64_t s0, uint64_t s1, uint64_t s2, uint64_t s3) {
  MapRng rng;
  rng.s_[0] = s0;
  rng.s_[1] = s1;
  rng.s_[2] = s2;
  rng.s_[3] = s3;
  return rng;
}

uint64_t MapRng::Next() {
  const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

uint64_t MapRng::Below(uint64_t bound) {
  if (bound == 0) return 0;
  // Values below `threshold` would make the low residues more likely; draw again.
  const uint64_t threshold = (0 - bound) % bound;
  // With bound 3 the threshold is 1: only r = 0 is redrawn, leaving a multiple of 3 values.
  for (;;) {
    const uint64_t r = Next();
    if (r >= threshold) return r % bound;
  }
}

int64_t MapRng::Range(int64_t lo, int64_t hi) {
  if (hi <= lo) return lo;
  // Unsigned arithmetic wraps where hi - lo would overflow; the full range gives span 0.
  const uint64_t span = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo) + 1;
  if (span == 0) return static_cast<int64_t>(Next());  // the full 64-bit range
  return static_cast<int64_t>(static_cast<uint64_t>(lo) + Below(span));
}

double MapRng::Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

bool MapRng::Chance(uint64_t num, uint64_t den) { return Below(den) < num; }

}  // namespace hm
