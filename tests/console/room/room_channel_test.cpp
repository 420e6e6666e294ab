// The room's channel: its messages numbered on from where a room taken up
// left off, its first whole screen kept before it goes out, and nothing at
// all but its End once it is stopped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/room/room_console.hpp"

namespace console::room {
namespace {

// What the channel sent and kept, in its order: "sent" or "kept", and the
// message.
class RecordingOutbox final : public RoomOutbox {
 public:
  void Publish(const Bytes& message) override { told.push_back({"sent", Decoded(message)}); }
  void KeepScreen(const Bytes& whole) override { told.push_back({"kept", Decoded(whole)}); }
  void KeepSeating(const Bytes& seating) override { told.push_back({"kept", Decoded(seating)}); }

  struct Told {
    std::string what;
    ScreenMessage message;
  };
  std::vector<Told> told;

 private:
  static ScreenMessage Decoded(const Bytes& bytes) { return *DecodeScreen(bytes).message; }
};

TEST(RoomChannel, ARoomTakenUpNumbersOnAndKeepsItsFirstScreenFirst) {
  RecordingOutbox outbox;
  RoomChannel channel(outbox, 1000);
  ScreenCells cells{};
  cells[0] = {'A', 7};
  channel.Frame(cells, {1, 2, true}, false);
  cells[1] = {'B', 7};
  channel.Frame(cells, {1, 3, true}, false);
  channel.Ping();
  ASSERT_EQ(outbox.told.size(), 5u);
  const std::vector<std::string> order = {"kept", "sent", "sent", "kept", "sent"};
  const std::vector<std::uint32_t> seqs = {1001, 1001, 1002, 1002, 1002};
  for (std::size_t i = 0; i < order.size(); ++i) {
    EXPECT_EQ(outbox.told[i].what, order[i]) << i;
    EXPECT_EQ(SeqOf(outbox.told[i].message), seqs[i]) << i;
  }
  const auto& first = std::get<FrameMessage>(outbox.told[1].message);
  EXPECT_TRUE(first.all) << "the first frame is every cell";
  EXPECT_EQ(channel.Seq(), 1002u);
}

TEST(RoomChannel, StoppedItSendsAndKeepsNothingButTheEnd) {
  RecordingOutbox outbox;
  RoomChannel channel(outbox);
  channel.Frame(ScreenCells{}, {1, 1, true}, false);
  channel.Tone(300, 0, 16);
  EXPECT_EQ(channel.Stop(), 2u);
  const std::size_t before = outbox.told.size();
  ScreenCells cells{};
  cells[5] = {'Z', 7};
  channel.Frame(cells, {1, 1, true}, false);
  channel.Tone(300, 0, 16);
  channel.Silence();
  channel.Share("x");
  channel.Ping();
  channel.KeepAgain();
  EXPECT_EQ(outbox.told.size(), before);
  channel.End("weg");
  ASSERT_EQ(outbox.told.size(), before + 1);
  EXPECT_EQ(outbox.told.back().what, "sent");
  EXPECT_EQ(std::get<EndMessage>(outbox.told.back().message).why, "weg");
}

}  // namespace
}  // namespace console::room
