// The shipped users (packaging/nats/lettervloed-users.conf) on a live
// nats-server on loopback: what a player may publish and read, against the
// referee's rights. A denied message is checked by one allowed sent after
// it on the same connection: once that one is through, the denied one
// would have been too.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "room/nats_link.hpp"
#include "room/room_state.hpp"
#include "room/subjects.hpp"
#include "tests/support/loopback_nats.hpp"
#include "tests/support/scratch_dir.hpp"

namespace room {
namespace {

using namespace std::chrono_literals;

constexpr char kName[] = "7QK29MXA4TRE";

class ShippedUsers : public testing::Test {
 protected:
  void SetUp() override {
    if (support::NatsServerPath().empty()) GTEST_SKIP() << "no nats-server";
    std::filesystem::copy_file(
        std::string(LETTERVLOED_SOURCE_DIR) + "/packaging/nats/lettervloed-users.conf",
        dir_.PathOf("lettervloed-users.conf"));
    port_ = support::FreePort();
    const std::string config = dir_.Write("server.conf", "include \"lettervloed-users.conf\"\n");
    server_ = support::StartNatsServer(port_, dir_.PathOf("js"), {"-c", config});
    const std::string at = "@127.0.0.1:" + std::to_string(port_);
    for (int tries = 0; tries < 100 && !referee_; ++tries) {
      try {
        referee_ = std::make_unique<NatsLink>("nats://scheidsrechter:CHANGE-ME-referee" + at);
      } catch (const NatsError&) {
        std::this_thread::sleep_for(50ms);
      }
    }
    ASSERT_TRUE(referee_) << "nats-server did not start";
    player_ = std::make_unique<NatsLink>("nats://speler:CHANGE-ME-player" + at);
  }

  // Counts what `link` receives on `subject`.
  static std::atomic<int>& Count(NatsLink& link, const std::string& subject) {
    auto counter = std::make_shared<std::atomic<int>>(0);
    link.Subscribe(subject, [counter](const NatsMessage&) { ++*counter; });
    EXPECT_TRUE(link.Flush(2000));
    return *counter;
  }

  static bool Eventually(const std::atomic<int>& count, int at_least) {
    for (int tries = 0; tries < 100 && count < at_least; ++tries) std::this_thread::sleep_for(20ms);
    return count >= at_least;
  }

  support::ScratchDir dir_{"lettervloed-permissions"};
  int port_ = 0;
  std::unique_ptr<support::ChildProcess> server_;
  std::unique_ptr<NatsLink> referee_;
  std::unique_ptr<NatsLink> player_;
};

TEST_F(ShippedUsers, APlayerPublishesOnlyRequestsAndKeys) {
  std::atomic<int>& everything = Count(*referee_, "kamer.>");
  // Subjects a player must not publish on, each followed by a key message.
  for (const std::string& denied : {ScreenSubject(kName), std::string("kamer.") + kName + ".anders",
                                    std::string("kamer.x.y.zit")}) {
    SCOPED_TRACE(denied);
    const int before = everything;
    player_->Publish(denied, "F");
    player_->Publish(SeatSubject(kName), "K");
    ASSERT_TRUE(player_->Flush(2000));
    ASSERT_TRUE(Eventually(everything, before + 1));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(everything, before + 1) << "a player's message on " << denied << " went through";
  }
  for (const std::string& allowed : {std::string(kOpenSubject), JoinSubject(kName)}) {
    const int before = everything;
    player_->Publish(allowed, "O");
    ASSERT_TRUE(player_->Flush(2000));
    EXPECT_TRUE(Eventually(everything, before + 1)) << allowed;
  }
}

TEST_F(ShippedUsers, APlayerReadsScreensButNeitherKeysNorJoins) {
  std::atomic<int>& screens = Count(*player_, ScreenSubject(kName));
  std::atomic<int>& keys = Count(*player_, SeatSubject(kName));
  std::atomic<int>& joins = Count(*player_, JoinSubject(kName));
  std::atomic<int>& opens = Count(*player_, kOpenSubject);
  referee_->Publish(SeatSubject(kName), "K");
  referee_->Publish(JoinSubject(kName), "J");
  referee_->Publish(kOpenSubject, "O");
  referee_->Publish(ScreenSubject(kName), "F");
  ASSERT_TRUE(referee_->Flush(2000));
  ASSERT_TRUE(Eventually(screens, 1));
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(keys, 0);
  EXPECT_EQ(joins, 0);
  EXPECT_EQ(opens, 0);
}

// However a player subscribes, it reads no other player's request to open
// or join a room: the pad in it, with the reply that any player may read in
// the inboxes, would give the seat's token away.
TEST_F(ShippedUsers, NoSubscriptionOfAPlayerReadsAnotherPlayersRequests) {
  const std::string at = "@127.0.0.1:" + std::to_string(port_);
  NatsLink requester("nats://speler:CHANGE-ME-player" + at);
  std::atomic<int>& screens = Count(*player_, ScreenSubject(kName));
  std::vector<std::pair<std::string, std::atomic<int>*>> counts;
  for (const std::string& subject :
       {std::string(kOpenSubject), JoinSubject(kName), std::string("kamer.*.meld"),
        std::string("kamer.*.*"), std::string("kamer.>"), std::string(">")}) {
    counts.emplace_back(subject, &Count(*player_, subject));
  }
  requester.Publish(kOpenSubject, "O");
  requester.Publish(JoinSubject(kName), "J");
  ASSERT_TRUE(requester.Flush(2000));
  referee_->Publish(ScreenSubject(kName), "F");
  ASSERT_TRUE(referee_->Flush(2000));
  ASSERT_TRUE(Eventually(screens, 1));
  std::this_thread::sleep_for(50ms);
  for (const auto& [subject, count] : counts) EXPECT_EQ(*count, 0) << subject;
}

// The whole screen kept in JetStream: the player reads it and cannot
// write it.
TEST_F(ShippedUsers, APlayerReadsTheKeptScreenAndCannotForgeIt) {
  referee_->OpenBucket(kScreenBucket, 60);
  referee_->PutWithoutAck(kName, "the referee's");
  ASSERT_TRUE(referee_->Flush(2000));
  player_->OpenBucket(kScreenBucket);
  for (int tries = 0; tries < 50 && player_->Get(kName) != "the referee's"; ++tries) {
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(player_->Get(kName), "the referee's");
  player_->PutWithoutAck(kName, "forged");
  player_->Delete(kName);
  ASSERT_TRUE(player_->Flush(2000));
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(referee_->Get(kName), "the referee's");
}

// The rooms' states hold the seats' tokens: the referee puts and reads
// them over a revision; a player can neither read one nor put one.
TEST_F(ShippedUsers, TheRoomsStatesAreTheRefereesAlone) {
  NatsBucket states(*referee_, kStateBucket, 60, 1);
  const std::optional<std::uint64_t> put = states.Update(kName, "the referee's", 0);
  ASSERT_TRUE(put) << "the referee may put a state";
  ASSERT_TRUE(states.Update(kName, "the referee's again", *put));
  EXPECT_THROW(NatsBucket(*player_, kStateBucket, 60, 1), NatsError) << "a player binds no state";
  player_->Publish("$KV." + std::string(kStateBucket) + "." + kName, "forged");
  ASSERT_TRUE(player_->Flush(2000));
  std::this_thread::sleep_for(100ms);
  const std::optional<NatsEntry> standing = states.Get(kName);
  ASSERT_TRUE(standing);
  EXPECT_EQ(standing->value, "the referee's again");
}

}  // namespace
}  // namespace room
