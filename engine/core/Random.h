#pragma once
#include <cstdint>
#include <optional>

namespace engine {

// The game's random source. Seeded from --seed when given (every new World
// starts again from that seed), else from the system.
class Random {
 public:
  // Integer in [min, max): the maximum is excluded. Returns min when max <= min.
  static int Range(int min, int max);
  // Float in [min, max]: both ends included.
  static float Range(float min, float max);
  // Float in [0, 1].
  static float value();
  static void InitState(std::uint64_t seed);
  // The seed every new World starts from (nullopt: a fresh system seed).
  static void SetDefaultSeed(std::optional<std::uint64_t> seed);
};

}  // namespace engine
