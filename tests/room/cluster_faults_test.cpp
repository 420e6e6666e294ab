// Rooms on a three-node cluster on loopback (routes between the nodes,
// JetStream on all three, the screens' bucket kept on three), two referees,
// and what a room goes through there.
#include <signal.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <utility>

#include "room/nats_link.hpp"
#include "room/subjects.hpp"
#include "tests/room/room_on_loopback.hpp"

namespace room {
namespace {

class RoomOnCluster : public RoomOnLoopback {
 protected:
  static constexpr int kNodes = 3;

  // Node 0 is where the referee, the clients and the test connect; they
  // learn the other two from it.
  std::vector<std::string> RefereeOptions() const override { return {"--replicas", "3"}; }

  void StartServers() override {
    std::array<int, kNodes> routes{};
    for (int i = 0; i < kNodes; ++i) {
      ports_[i] = support::FreePort();
      routes[i] = support::FreePort();
    }
    std::string all_routes;
    for (const int route : routes) {
      all_routes += (all_routes.empty() ? "" : ",") + std::string("nats://127.0.0.1:") +
                    std::to_string(route);
    }
    for (int i = 0; i < kNodes; ++i) {
      const std::string name = "n" + std::to_string(i);
      arguments_[i] = {"-n",          name,        "--cluster_name",
                       "lettervloed", "--cluster", "nats://127.0.0.1:" + std::to_string(routes[i]),
                       "--routes",    all_routes};
      nodes_[i] = support::StartNatsServer(ports_[i], (dir_ / name).string(), arguments_[i]);
    }
    url_ = NodeUrl(0);
    server_.reset();
    // JetStream answers once the nodes have chosen their leader: seconds,
    // but far more on a machine busy with other tests.
    for (const auto until = std::chrono::steady_clock::now() + 90s;
         std::chrono::steady_clock::now() < until;) {
      try {
        NatsLink probe(url_);
        probe.OpenBucket("probe", 60, kNodes);
        return;
      } catch (const NatsError&) {
        std::this_thread::sleep_for(100ms);
      }
    }
    FAIL() << "the cluster's JetStream never answered";
  }

  std::string NodeUrl(int i) const { return "nats://127.0.0.1:" + std::to_string(ports_[i]); }

  // The answer of the JetStream API's `call` (as "STREAM.INFO.KV_kamers").
  static std::string Api(const std::string& call, NatsLink& link) {
    return link.Request("$JS.API." + call, "", 2000).data;
  }
  static std::string Field(const std::string& json, const std::string& pattern) {
    std::smatch found;
    return std::regex_search(json, found, std::regex(pattern)) ? std::string(found[1]) : "";
  }

  // What each stream holds (the buckets are streams): when it was made and
  // its last message, as its leader tells it.
  static std::map<std::string, std::pair<std::string, long>> Streams(NatsLink& link) {
    std::map<std::string, std::pair<std::string, long>> streams;
    const std::string names = Api("STREAM.NAMES", link);
    const std::regex name("\"(KV_[A-Za-z0-9_]+)\"");
    for (auto it = std::sregex_iterator(names.begin(), names.end(), name);
         it != std::sregex_iterator(); ++it) {
      const std::string info = Api("STREAM.INFO." + (*it)[1].str(), link);
      const std::string last = Field(info, "\"last_seq\":(\\d+)");
      streams[(*it)[1]] = {Field(info, "\"created\":\"([^\"]+)\""),
                           last.empty() ? -1 : std::stol(last)};
    }
    return streams;
  }

  void TearDown() override {
    RoomOnLoopback::TearDown();
    for (auto& node : nodes_) node.reset();
  }

  std::array<int, kNodes> ports_{};
  std::array<std::vector<std::string>, kNodes> arguments_;
  std::array<std::unique_ptr<support::ChildProcess>, kNodes> nodes_;
};

// The node every client and the first referee are on, killed mid-turn:
// they move to another node, the turn goes on where it was, every screen
// is the referee's again, and the room plays on to the next turn.
TEST_F(RoomOnCluster, ANodeKilledMidTurnLeavesTheTurnGoingOn) {
  // A second referee on another node, for rooms opened there.
  support::ChildProcess second(
      support::Command{.argv = {LETTERVLOED_ROOM_PATH, "--server", NodeUrl(1), "--replicas", "3"},
                       .own_group = true});
  StartGameOfTwo();
  e2e::TmuxSession& one = *clients_[0];
  one.SendKeys({"x"});
  ExpectAllShow("Druk op de spatiebalk als U het woord weet");
  // The test's own link moves too; the referee's screen is read through it.
  link_ = std::make_unique<NatsLink>(NodeUrl(1) + "," + NodeUrl(2));
  link_->OpenBucket(kScreenBucket);
  nodes_[0].reset();
  const auto killed = std::chrono::steady_clock::now();
  // The turn goes on: both screens follow the opener's key at once.
  one.SendKeys({"Space"});
  for (auto& client : clients_) {
    EXPECT_TRUE(client->WaitForText("Toets uw antwoord in", 5s)) << client->Dump();
  }
  EXPECT_LT(std::chrono::steady_clock::now() - killed, 5s);
  // The whole screen kept for newcomers is the clients' again once the
  // store has its leader (the room keeps it again every 5 s).
  ExpectAllShow("Toets uw antwoord in", 15s);
  one.SendKeys({"Q", "Q", "Q", "Q", "Q", "Q", "Q", "Q", "Q", "Q", "Q", "Q", "Enter"});
  ExpectAllShow("FOUT", 25s);
  ExpectAllShow("Speler 2 ...... Druk op een toets", 10s);
  kill(second.Pid(), SIGTERM);  // it ends any room it took
  second.Wait();
}

// A node restarted with its JetStream store mid-game, the leader of the
// screens' bucket (not the node the clients are on): the room plays on
// meanwhile, and afterwards every bucket is the one it was, with all it
// held, and the restarted node gives the whole screen the clients show.
TEST_F(RoomOnCluster, ANodeRestartedWithItsStoreLosesNothing) {
  StartGameOfTwo();
  e2e::TmuxSession& one = *clients_[0];
  const std::string bucket = "KV_" + std::string(kScreenBucket);
  std::string leader;
  for (int tries = 0; tries < 20; ++tries) {
    leader = Field(Api("STREAM.INFO." + bucket, *link_), "\"leader\":\"(n\\d)\"");
    if (!leader.empty() && leader != "n0") break;
    Api("STREAM.LEADER.STEPDOWN." + bucket, *link_);
    std::this_thread::sleep_for(500ms);
  }
  ASSERT_TRUE(!leader.empty() && leader != "n0") << "the bucket's leader: " << leader;
  const int node = leader[1] - '0';
  const auto before = Streams(*link_);
  ASSERT_EQ(before.count(bucket), 1u);
  kill(nodes_[node]->Pid(), SIGTERM);
  nodes_[node]->Wait();
  // The room plays on with the node down.
  one.SendKeys({"x"});
  ExpectAllShow("Druk op de spatiebalk als U het woord weet", 10s);
  nodes_[node] = support::StartNatsServer(ports_[node], (dir_ / leader).string(), arguments_[node]);
  std::unique_ptr<NatsLink> back;
  for (int tries = 0; tries < 100 && !back; ++tries) {
    try {
      back = std::make_unique<NatsLink>(NodeUrl(node));
    } catch (const NatsError&) {
      std::this_thread::sleep_for(100ms);
    }
  }
  ASSERT_TRUE(back) << "the restarted node does not answer";
  one.SendKeys({"Space"});
  ExpectAllShow("Toets uw antwoord in", 10s);
  // Every bucket the one it was (made at the same time), none of its
  // messages gone (its last at least where it was).
  const auto after = Streams(*back);
  for (const auto& [name, held] : before) {
    SCOPED_TRACE(name);
    ASSERT_EQ(after.count(name), 1u) << "the bucket is gone";
    EXPECT_EQ(after.at(name).first, held.first) << "the bucket was made anew";
    EXPECT_GE(after.at(name).second, held.second);
  }
  // The restarted node gives the whole screen the clients show.
  back->OpenBucket(kScreenBucket);
  std::optional<std::string> kept;
  for (int tries = 0; tries < 100 && kept != link_->Get(name_); ++tries) {
    kept = back->Get(name_);
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_EQ(kept, link_->Get(name_));
  ExpectAllShow("Toets uw antwoord in");
  one.SendKeys({"Q", "Q", "Q", "Q", "Q", "Q", "Q", "Q", "Q", "Q", "Q", "Q", "Enter"});
  ExpectAllShow("FOUT", 25s);
  ExpectAllShow("Speler 2 ...... Druk op een toets", 10s);
}

}  // namespace
}  // namespace room
