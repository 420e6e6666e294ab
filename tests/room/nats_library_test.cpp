#include "room/nats_library.hpp"

#include <gtest/gtest.h>

#include <string>

namespace room {
namespace {

// Only the real library loads: a missing one, or one without NATS's
// functions, is refused rather than half loaded.
TEST(NatsLibrary, LoadsOnlyALibraryWithEveryFunction) {
  const struct {
    std::string name;
    bool loads;
  } cases[] = {
      {LETTERVLOED_NATS_LIBRARY, true},
      {"libnats-none.so.0", false},
      {"libc.so.6", false},
  };
  for (const auto& c : cases) {
    const auto nats = NatsLibrary::Load(c.name);
    EXPECT_EQ(nats != nullptr, c.loads) << c.name;
    if (nats != nullptr) {
      EXPECT_STREQ(nats->natsStatus_GetText(NATS_TIMEOUT), "Timeout") << c.name;
      EXPECT_NE(nats->kvEntry_Destroy, nullptr) << c.name;
    }
  }
  EXPECT_STREQ(NatsLibrary::System().natsStatus_GetText(NATS_OK), "OK");
}

}  // namespace
}  // namespace room
