// The generator's seed: exactly the mapping its comment gives, so that every
// build and machine draws the same.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console/console.hpp"

namespace console {
namespace {

// The 53 bits of the next Random().
std::uint64_t NextBits() {
  return static_cast<std::uint64_t>(Random() * 0x1p53);
}

TEST(Random, MixBitsIsSplitMix64sOutput) {
  // The first two outputs of splitmix64 started at 0, as published with it.
  EXPECT_EQ(MixBits(0x9e3779b97f4a7c15), 0xe220a8397b1dcdafu);
  EXPECT_EQ(MixBits(2 * 0x9e3779b97f4a7c15), 0x6e789e6aa1b965f4u);
}

TEST(Random, SeedGivesTheDocumentedNumbers) {
  // The first three draws, computed apart from this program (with Python's
  // integers) from the mapping in console.hpp.
  const struct {
    std::uint64_t seed;
    std::vector<std::uint64_t> bits;
  } cases[] = {
      {0x3de624d3aa000001, {0x541cade9a9d47, 0x1854222b77e8a4, 0xd8f0efe477fd0}},
      {0x3de624d3aa000002, {0x133b320c4e36ba, 0xa3bbd16c6d973, 0x1e42af14a9e262}},
      {0x3de624d3aa00000a, {0x1220153eee76ee, 0x17b2144022fa80, 0xe2f83864b6143}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seed);
    for (int again = 0; again < 2; ++again) {
      Seed(c.seed);
      for (const std::uint64_t bits : c.bits) EXPECT_EQ(NextBits(), bits);
    }
  }
}

}  // namespace
}  // namespace console
