#include "client/screen_order.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace client {
namespace {

using Step = ScreenOrder::Step;
using Shown = std::vector<std::string>;

// A thin screen's loop over the room's messages, as client/join.cpp runs
// it: what it shows ("4" a message, "kept 3" the kept whole screen), with
// the whole screen kept at `kept` when it reads it.
struct Screen {
  ScreenOrder order;
  Shown shown;
  std::uint32_t kept = 0;

  void Arrive(std::uint32_t seq, bool ping = false) {
    Step step = order.Arrived(seq, ping);
    if (step == Step::kReload) {
      if (order.Kept(kept)) shown.push_back("kept " + std::to_string(kept));
      step = order.Arrived(seq, ping);
    }
    if (step != Step::kApply) return;
    order.Took(seq);
    shown.push_back(std::to_string(seq));
  }
  void Ping(std::uint32_t seq) { Arrive(seq, true); }
};

TEST(ScreenOrder, MessagesInTurnAreAppliedAndRepeatsAreNot) {
  Screen screen;
  screen.kept = 3;
  screen.Ping(3);  // a newcomer: the whole screen
  screen.Arrive(4);
  screen.Arrive(4);
  screen.Arrive(3);
  screen.Arrive(5);
  screen.Ping(5);
  EXPECT_EQ(screen.shown, (Shown{"kept 3", "4", "5"}));
}

// A gap, and the kept screen behind the message after it: that message is
// not drawn over the older screen, nor anything after it, until a newer
// kept screen is read at the next ping.
TEST(ScreenOrder, AfterAGapOnlyMessagesFollowingTheKeptScreenAreApplied) {
  Screen screen;
  screen.Arrive(1);
  screen.kept = 2;  // 3 is not kept yet
  screen.Arrive(4);
  screen.Arrive(5);
  EXPECT_EQ(screen.shown, (Shown{"1", "kept 2"}));
  screen.kept = 5;
  screen.Ping(5);
  screen.Arrive(6);
  EXPECT_EQ(screen.shown, (Shown{"1", "kept 2", "kept 5", "6"}));
  EXPECT_EQ(screen.order.Seq(), 6u);
}

// A kept screen older than the screen shown never takes its place.
TEST(ScreenOrder, AnOlderKeptScreenIsNotShown) {
  Screen screen;
  screen.Arrive(1);
  screen.Arrive(2);
  screen.kept = 1;
  screen.Arrive(4);
  screen.Ping(4);
  EXPECT_EQ(screen.shown, (Shown{"1", "2"}));
  EXPECT_EQ(screen.order.Seq(), 2u);
  // The kept screen that holds 4 fills the gap; the screen goes on.
  screen.kept = 4;
  screen.Arrive(5);
  EXPECT_EQ(screen.shown, (Shown{"1", "2", "kept 4", "5"}));
}

}  // namespace
}  // namespace client
