// Random and Reseed: xoshiro256** seeded through splitmix64.
#include <bit>
#include <cstdint>
#include <cstring>

#include "console/console.hpp"

namespace console {
namespace {

constexpr std::uint64_t kGoldenGamma = 0x9e3779b97f4a7c15;

struct Generator {
  std::uint64_t s[4] = {kGoldenGamma, 0xbf58476d1ce4e5b9, 0x94d049bb133111eb, 1};

  // The state: the first four outputs of splitmix64 started at `seed`.
  void Seed(std::uint64_t seed) {
    for (auto& word : s) {
      seed += kGoldenGamma;
      word = MixBits(seed);
    }
  }

  std::uint64_t Next() {
    const std::uint64_t result = std::rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = std::rotl(s[3], 45);
    return result;
  }
};

Generator generator;

}  // namespace

std::uint64_t MixBits(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
  z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
  return z ^ (z >> 31);
}

// 53 random bits: uniform in [0, 1), never 1.
double Random() {
  return static_cast<double>(generator.Next() >> 11) * 0x1.0p-53;
}

void Reseed(double seed) {
  // The seed's bits (std::bit_cast is missing from the browser build's library).
  std::uint64_t bits;
  std::memcpy(&bits, &seed, sizeof bits);
  Seed(bits);
}

void Seed(std::uint64_t seed) {
  generator.Seed(seed);
}

}  // namespace console
