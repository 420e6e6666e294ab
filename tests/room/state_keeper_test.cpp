// The keeper of a room's state on a nats-server of its own: of two owners
// of one key only the last to take it puts, the other hears it has lost the
// room; a hand-over is taken or, with nobody to take it, stands as before;
// a room ended forgets its state.
#include "room/state_keeper.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "room/nats_link.hpp"
#include "tests/support/loopback_nats.hpp"
#include "tests/support/scratch_dir.hpp"

namespace room {
namespace {

using namespace std::chrono_literals;

constexpr char kName[] = "7QK29MXA4TRE";

class KeptState : public testing::Test {
 protected:
  void SetUp() override {
    if (support::NatsServerPath().empty()) GTEST_SKIP() << "no nats-server";
    const int port = support::FreePort();
    server_ = support::StartNatsServer(port, dir_.PathOf("js"));
    for (int tries = 0; tries < 100 && !link_; ++tries) {
      try {
        link_ = std::make_unique<NatsLink>("nats://127.0.0.1:" + std::to_string(port));
      } catch (const NatsError&) {
        std::this_thread::sleep_for(50ms);
      }
    }
    ASSERT_TRUE(link_) << "nats-server did not start";
    bucket_ = std::make_unique<NatsBucket>(*link_, kStateBucket, 60, 1);
  }

  static RoomState State(std::uint32_t seq) {
    RoomState state;
    state.words = BuiltInWords();
    state.seq = seq;
    state.seats[1] = KeptSeat{{1}, true};
    return state;
  }

  // The state standing, read.
  RoomState Standing() {
    const std::optional<NatsEntry> entry = bucket_->Get(kName);
    EXPECT_TRUE(entry);
    const auto decoded = DecodeState(entry ? entry->value : "");
    EXPECT_TRUE(decoded.message) << decoded.refusal;
    return decoded.message.value_or(RoomState{});
  }

  // A referee's take: the state standing put as its own, over its revision.
  std::uint64_t TakeAsReferee(const std::string& referee) {
    const std::optional<NatsEntry> entry = bucket_->Get(kName);
    RoomState state = *DecodeState(entry->value).message;
    state.owner = referee;
    state.free = false;
    const std::optional<std::uint64_t> taken =
        bucket_->Update(kName, EncodeState(state), entry->revision);
    EXPECT_TRUE(taken);
    return taken.value_or(0);
  }

  support::ScratchDir dir_{"lettervloed-state-keeper"};
  std::unique_ptr<support::ChildProcess> server_;
  std::unique_ptr<NatsLink> link_;
  std::unique_ptr<NatsBucket> bucket_;
};

TEST_F(KeptState, OfTwoOwnersTheOneThatTookItPutsAndTheOtherHearsItLost) {
  StateKeeper first(
      *bucket_, kName, "host/1", 0, [] { return State(10); }, [] {});
  ASSERT_TRUE(first.PutNow());
  EXPECT_EQ(Standing().owner, "host/1");
  EXPECT_EQ(Standing().seq, 10u);
  // Another referee takes the room up, and its room puts over that.
  const std::uint64_t taken = TakeAsReferee("referee/2");
  std::atomic<int> lost_second = 0;
  StateKeeper second(
      *bucket_, kName, "host/3", taken, [] { return State(2000); }, [&] { ++lost_second; });
  ASSERT_TRUE(second.PutNow());
  EXPECT_FALSE(first.PutNow()) << "the first owner's put over its old revision";
  EXPECT_EQ(Standing().owner, "host/3");
  EXPECT_EQ(Standing().seq, 2000u);
  // The second's renewals go on over its own puts.
  std::this_thread::sleep_for(kLeaseRenewal + 500ms);
  EXPECT_EQ(lost_second, 0);
  EXPECT_EQ(Standing().owner, "host/3");
}

TEST_F(KeptState, RenewalsTellTheOwnerThatLostTheRoom) {
  std::atomic<int> lost = 0;
  StateKeeper keeper(
      *bucket_, kName, "host/1", 0, [] { return State(1); }, [&] { ++lost; });
  ASSERT_TRUE(keeper.PutNow());
  TakeAsReferee("referee/2");
  for (int tries = 0; tries < 40 && lost == 0; ++tries) std::this_thread::sleep_for(100ms);
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(Standing().owner, "referee/2") << "nothing put over the taker's";
}

TEST_F(KeptState, AHandOverIsTakenOrStandsAsBefore) {
  StateKeeper keeper(
      *bucket_, kName, "host/1", 0, [] { return State(5); }, [] {});
  ASSERT_TRUE(keeper.PutNow());
  // Nobody takes it: the state is not free again, and still the keeper's.
  EXPECT_FALSE(keeper.HandOver(300ms));
  EXPECT_FALSE(Standing().free);
  EXPECT_EQ(Standing().owner, "host/1");
  // A referee that sees it free takes it.
  std::thread taker([&] {
    for (int tries = 0; tries < 100; ++tries) {
      const std::optional<NatsEntry> entry = bucket_->Get(kName);
      if (entry && DecodeState(entry->value).message->free) {
        TakeAsReferee("referee/2");
        return;
      }
      std::this_thread::sleep_for(10ms);
    }
  });
  EXPECT_TRUE(keeper.HandOver(2s));
  taker.join();
  EXPECT_EQ(Standing().owner, "referee/2");
  EXPECT_FALSE(keeper.PutNow()) << "nothing more is put once handed over";
}

TEST_F(KeptState, ARoomEndedForgetsItsState) {
  StateKeeper keeper(
      *bucket_, kName, "host/1", 0, [] { return State(5); }, [] {});
  ASSERT_TRUE(keeper.PutNow());
  keeper.Forget();
  EXPECT_FALSE(bucket_->Get(kName));
  std::this_thread::sleep_for(kLeaseRenewal + 300ms);
  EXPECT_FALSE(bucket_->Get(kName)) << "no renewal puts it back";
}

}  // namespace
}  // namespace room
