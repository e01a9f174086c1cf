/*
 * Draws numbers from one process-wide 64-bit generator held in S(), which the integer and float
 * draws both advance. The reset registered here reseeds it whenever ResetAllStatics runs, from the
 * default seed or, when none is set, from the system.
 */
#include "engine/core/Random.h"

#include <random>

#include "engine/core/StaticReset.h"

namespace engine {

namespace {
struct RandomState {
  std::mt19937_64 rng{std::random_device{}()};
  std::optional<std::uint64_t> defaultSeed;
};
RandomState& S() {
  static RandomState s;
  return s;
}
StaticReset reset([] {
  auto& s = S();
  s.rng.seed(s.defaultSeed ? *s.defaultSeed : std::random_device{}());
});
}  // namespace

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widening before subtracting keeps a range such as INT_MIN to INT_MAX from overflowing int.
  auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Unbiased: reject the top sliver that doesn't divide evenly.
  std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t r;
  do {
    r = S().rng();
  } while (r >= limit);
  return static_cast<int>(min + static_cast<std::int64_t>(r % span));
}

float Random::value() {
  // 24 random bits over 2^24 - 1 steps, so 0 and 1 both occur.
  std::uint64_t bits = S().rng() >> 40;
  return static_cast<float>(static_cast<double>(bits) / static_cast<double>((1u << 24) - 1));
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

void Random::InitState(std::uint64_t seed) { S().rng.seed(seed); }

void Random::SetDefaultSeed(std::optional<std::uint64_t> seed) {
  S().defaultSeed = seed;
  // With nullopt the present sequence simply runs on until the next reset.
  if (seed) S().rng.seed(*seed);
}

}  // namespace engine
