#pragma once
// The engine's shared random generator.

#include <cstdint>
#include <random>

namespace glide::platform {

/// One seeded generator for the whole game, so a run with a seed is reproducible.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
  void seed(std::uint64_t s) { engine_.seed(s); }
  /// Uniform integer in [lo, hi); lo when the range is empty.
  int range(int lo, int hi) {
    if (hi <= lo) {
      return lo;
    }
    std::uniform_int_distribution<int> d(lo, hi - 1);
    return d(engine_);
  }
  /// Uniform float in [lo, hi).
  float range(float lo, float hi) {
    std::uniform_real_distribution<float> d(lo, hi);
    return d(engine_);
  }

 private:
  std::mt19937_64 engine_;
};

}  // namespace glide::platform
