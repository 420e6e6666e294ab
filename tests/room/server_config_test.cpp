// The shipped nats-server configurations against the room's messages: each
// server takes the largest message the referee sends, and no much larger.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "console/room/room_messages.hpp"

namespace room {
namespace {

using namespace console::room;

// The "max_payload: 4KB" of a configuration, in bytes; -1 when it has none.
long MaxPayload(const std::string& file) {
  std::ifstream in(std::string(LETTERVLOED_SOURCE_DIR) + "/packaging/nats/" + file);
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  std::smatch found;
  if (!std::regex_search(all, found, std::regex(R"(\nmax_payload: *([0-9]+)(KB)?)"))) return -1;
  return std::stol(found[1]) * (found[2].matched ? 1024 : 1);
}

// The referee's largest message: a whole screen where every cell differs
// from the one before it, so that no run can be joined.
std::size_t LargestRefereeMessage() {
  console::ScreenCells cells{};
  for (std::size_t i = 0; i < cells.size(); ++i) {
    cells[i] = {static_cast<std::uint8_t>(i % 2 == 0 ? 'A' : 0xdb),
                static_cast<std::uint8_t>(i % 251)};
  }
  const Bytes whole = Encode(
      ScreenMessage(FrameMessage{0xffffffff, true, {25, 80, true}, ChangedRuns(nullptr, cells)}));
  const Bytes share = Encode(ScreenMessage(ShareMessage{1, std::string(kMaxShareBytes, 'x')}));
  return std::max(whole.size(), share.size());
}

TEST(ServerConfigs, TakeTheLargestRefereeMessageAndLittleMore) {
  const std::size_t largest = LargestRefereeMessage();
  ASSERT_GT(largest, kMaxClientBytes);
  for (const char* file :
       {"lettervloed-loopback.conf", "lettervloed-public.conf", "lettervloed-cluster.conf"}) {
    SCOPED_TRACE(file);
    const long max_payload = MaxPayload(file);
    ASSERT_GT(max_payload, 0) << "no max_payload";
    EXPECT_GE(static_cast<std::size_t>(max_payload), largest);
    // Rounded up to a whole KB, no further.
    EXPECT_LT(static_cast<std::size_t>(max_payload), largest + 1024);
  }
}

}  // namespace
}  // namespace room
