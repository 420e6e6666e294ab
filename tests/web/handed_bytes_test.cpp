#include "web/handed_bytes.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

namespace web {
namespace {

TEST(HandedBytes, GivesBackWhatWasWrittenUpToTheLengthPassed) {
  HandedBytes handed;
  char* room = handed.Room(5);
  ASSERT_NE(room, nullptr);
  std::memcpy(room, "LETTE", 5);
  EXPECT_EQ(handed.Take(room, 3), std::optional<std::string>("LET"));
  // Taken back once: the same address again is no room.
  EXPECT_EQ(handed.Take(room, 3), std::nullopt);
}

TEST(HandedBytes, RefusesALengthOrAnAddressBeyondWhatWasHanded) {
  struct Case {
    const char* what;
    int room;
    int offset;  // from the room's start
    int length;
  };
  const Case cases[] = {
      {"a length beyond the room", 4, 0, 5},
      {"a negative length", 4, 0, -1},
      {"an address inside the room", 4, 1, 2},
      {"any length of an empty room but none", 0, 0, 1},
  };
  for (const Case& c : cases) {
    HandedBytes handed;
    char* room = handed.Room(c.room);
    ASSERT_NE(room, nullptr) << c.what;
    EXPECT_EQ(handed.Take(room + c.offset, c.length), std::nullopt) << c.what;
  }
  HandedBytes handed;
  EXPECT_EQ(handed.Room(-1), nullptr);
  EXPECT_EQ(handed.Take(nullptr, 0), std::nullopt);
  char* empty = handed.Room(0);
  EXPECT_EQ(handed.Take(empty, 0), std::optional<std::string>(""));
}

TEST(HandedBytes, DropsTheOldestRoomBeyondItsLimit) {
  HandedBytes handed;
  char* first = handed.Room(1);
  char* later[HandedBytes::kMaxRooms];
  for (char*& room : later) room = handed.Room(1);
  // The last rooms are all there; after them none is left, the first's
  // address (which a later room may have reused) among them.
  for (char* room : later) EXPECT_TRUE(handed.Take(room, 1).has_value());
  EXPECT_EQ(handed.Take(first, 1), std::nullopt);
}

}  // namespace
}  // namespace web
