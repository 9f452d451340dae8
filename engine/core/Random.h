#pragma once

#include <cstdint>
#include <random>

namespace bb {

/// The one seeded generator of the game. Tests and replays set the seed.
class Random {
  public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
    void seed(std::uint64_t seed) { engine_.seed(seed); }
    /// Integer in [a, b): never b. Swapped bounds draw from [b, a). Equal bounds give a.
    int range(int a, int b);
    /// Float in [a, b], either bound possible. Swapped bounds work.
    float range(float a, float b);

  private:
    std::mt19937_64 engine_;
};

} // namespace bb
