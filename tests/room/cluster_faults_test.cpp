// Rooms on a three-node cluster on loopback (routes between the nodes,
// JetStream on all three, the screens' bucket kept on three), two referees,
// and what a room goes through there.
#include <signal.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>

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
    // JetStream answers once the nodes have chosen their leader.
    for (int tries = 0; tries < 200; ++tries) {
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
  referee_.reset();
  StartReferee({"--replicas", "3"});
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

}  // namespace
}  // namespace room
