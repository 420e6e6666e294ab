// Rooms end to end on loopback: nats-server of the test's own on free
// ports, the referee, and the terminal's thin screens in tmux, typed at by
// the test. Each client's screen is compared, row for row, with the screen
// the referee keeps for the room. StartServers is one server here; a test
// may start more.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "console/room/room_messages.hpp"
#include "room/nats_link.hpp"
#include "room/subjects.hpp"
#include "tests/e2e/tmux_session.hpp"
#include "tests/support/child_process.hpp"
#include "tests/support/loopback_nats.hpp"
#include "tests/support/proc_threads.hpp"

namespace room {

using namespace std::chrono_literals;

inline std::string Trimmed(std::string row) {
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

class RoomOnLoopback : public testing::Test {
 protected:
  void SetUp() override {
    if (support::NatsServerPath().empty())
      GTEST_SKIP() << "no nats-server (Debian package nats-server)";
    if (const auto missing = e2e::MissingTools()) GTEST_SKIP() << *missing;
    dir_ = std::filesystem::temp_directory_path() /
           ("lettervloed-rooms-" + std::to_string(getpid()) + "-" + std::to_string(++runs_));
    std::filesystem::create_directories(dir_);
    StartServers();
    for (int tries = 0; tries < 100 && !link_; ++tries) {
      try {
        link_ = std::make_unique<NatsLink>(url_);
      } catch (const NatsError&) {
        std::this_thread::sleep_for(50ms);
      }
    }
    ASSERT_TRUE(link_) << "nats-server did not start on " << url_;
    StartReferee(RefereeOptions());
  }

  void TearDown() override {
    clients_.clear();
    // The referee ends its rooms; any it leaves are killed with it.
    if (referee_) {
      kill(referee_->Pid(), SIGTERM);
      for (int tries = 0; tries < 100 && !referee_->Poll(); ++tries) {
        std::this_thread::sleep_for(50ms);
      }
      KillRooms();
    }
    referee_.reset();
    link_.reset();
    server_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // One server; url_ reaches it.
  virtual void StartServers() {
    const int port = support::FreePort();
    url_ = "nats://127.0.0.1:" + std::to_string(port);
    server_ = support::StartNatsServer(port, (dir_ / "js").string());
  }

  // The fixture's referee's: the first referee makes the buckets, so their
  // replicas are its.
  virtual std::vector<std::string> RefereeOptions() const { return {}; }

  // In a process group of its own, which its rooms share, so that one
  // kill(-pid) ends them all, and which is killed with it whatever happens.
  void StartReferee(const std::vector<std::string>& options = {}) {
    std::vector<std::string> argv = {LETTERVLOED_ROOM_PATH, "--server", url_};
    argv.insert(argv.end(), options.begin(), options.end());
    referee_ =
        std::make_unique<support::ChildProcess>(support::Command{.argv = argv, .own_group = true});
    // The referee takes rooms once its queue subscription is in place.
    for (int tries = 0; tries < 100; ++tries) {
      const NatsReply probe = link_->Request(kOpenSubject, "", 200);
      if (probe.outcome != NatsReply::Outcome::kNoResponders) break;
      std::this_thread::sleep_for(50ms);
    }
  }

  // A request to open a room, as a client sends it.
  NatsReply RequestRoom() {
    return link_->Request(kOpenSubject, console::room::Encode(console::room::OpenRequest{}), 2000);
  }

  // The referee's rooms, at once (SIGKILL).
  void KillRooms() {
    if (!referee_) return;
    for (const pid_t room : support::ChildrenOf(referee_->Pid())) kill(room, SIGKILL);
  }

  // A terminal in tmux: --open, or --join the room, on url_ or `server`.
  // Its kept tokens are in the folder of client `state`, its own by default.
  e2e::TmuxSession& Client(const std::vector<std::string>& args, int state_of = -1,
                           const std::string& server = {}) {
    const int kept = state_of >= 0 ? state_of : static_cast<int>(clients_.size());
    const std::string state = (dir_ / ("seat" + std::to_string(kept))).string();
    std::vector<std::string> all = args;
    for (const char* a : {"--silent", "--server"}) all.push_back(a);
    all.push_back(server.empty() ? url_ : server);
    clients_.push_back(std::make_unique<e2e::TmuxSession>(
        e2e::Launch{.args = all, .environment = {"XDG_STATE_HOME=" + state}}));
    return *clients_.back();
  }

  // Opens the room in seat 1 and gives the code's twelve digits.
  std::string Open() {
    e2e::TmuxSession& opener = Client({"--open"});
    EXPECT_TRUE(opener.WaitForText("Druk op Enter om te beginnen.")) << opener.Dump();
    opener.SendKeys({"Enter"});
    EXPECT_TRUE(opener.WaitForText("Kies een mogelijkheid")) << opener.Dump();
    const auto rooms = dir_ / "seat0" / "lettervloed" / "kamers";
    for (const auto& entry : std::filesystem::directory_iterator(rooms)) {
      name_ = entry.path().filename().string();
    }
    link_->OpenBucket(kScreenBucket);
    return name_;
  }

  // The seat token client `state` keeps for the room.
  console::room::Token KeptToken(int state) {
    std::ifstream kept(dir_ / ("seat" + std::to_string(state)) / "lettervloed" / "kamers" / name_,
                       std::ios::binary);
    console::room::Token token{};
    kept.read(reinterpret_cast<char*>(token.data()), token.size());
    EXPECT_TRUE(kept) << "no token kept by client " << state;
    return token;
  }

  // Opens the room, seats a second terminal (on `server`, by default url_)
  // and starts a game of two, to player 1's ready prompt; the second
  // terminal.
  e2e::TmuxSession& StartGameOfTwo(const std::string& server = {}) {
    Open();
    e2e::TmuxSession& two = Client({"--join", name_}, -1, server);
    ExpectAllShow("Kies een mogelijkheid");
    clients_[0]->SendKeys({"1"});
    ExpectAllShow("Kies het aantal spelers");
    clients_[0]->SendKeys({"2"});
    ExpectAllShow("Speler 1 ...... Druk op een toets");
    return two;
  }

  // The screen the referee keeps for the room, when it keeps one.
  std::optional<console::ScreenCells> RefereeCells() {
    const std::optional<std::string> whole = link_->Get(name_);
    if (!whole) return std::nullopt;
    const console::room::Decoded<console::room::ScreenMessage> decoded =
        console::room::DecodeScreen(*whole);
    const auto* frame =
        decoded.message ? std::get_if<console::room::FrameMessage>(&*decoded.message) : nullptr;
    if (frame == nullptr) return std::nullopt;
    console::ScreenCells cells{};
    console::room::ApplyRuns(frame->runs, cells);
    return cells;
  }

  // Its rows.
  std::vector<std::string> RefereeRows() {
    const std::optional<console::ScreenCells> cells = RefereeCells();
    if (!cells) return {};
    std::vector<std::string> rows;
    for (int r = 1; r <= console::kRows; ++r) rows.push_back(Trimmed(console::RowUtf8(*cells, r)));
    return WithoutBlankEnd(rows);
  }

  // The word of the turn being judged, once the referee's screen shows it
  // whole ("De oplossing is " and its twelve letters).
  std::string Solution(std::chrono::milliseconds timeout = 25s) {
    const std::regex whole("De oplossing is ([A-Z]{12})");
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
      for (const std::string& row : RefereeRows()) {
        std::smatch found;
        if (std::regex_search(row, found, whole)) return found[1];
      }
      std::this_thread::sleep_for(20ms);
    }
    return {};
  }

  // Player `typist`'s terminal plays a turn from its ready prompt to its
  // end with a wrong answer; the word the turn was judged by.
  std::string PlayWrongAnswer(e2e::TmuxSession& typist) {
    typist.SendKeys({"x"});
    EXPECT_TRUE(typist.WaitForText("Druk op de spatiebalk als U het woord weet")) << typist.Dump();
    typist.SendKeys({"Space"});
    EXPECT_TRUE(typist.WaitForText("Toets uw antwoord in")) << typist.Dump();
    typist.SendKeys({"Q", "Q", "Q", "Q", "Q", "Q", "Q", "Q", "Q", "Q", "Q", "Q", "Enter"});
    const std::string word = Solution();
    EXPECT_TRUE(typist.WaitForText("FOUT", 10s)) << typist.Dump();
    return word;
  }

  // Rows without the blank rows at their end, as either side may keep them.
  static std::vector<std::string> WithoutBlankEnd(std::vector<std::string> rows) {
    while (!rows.empty() && Trimmed(rows.back()).empty()) rows.pop_back();
    return rows;
  }

  // Every client shows what the referee shows, and `text` is among it.
  void ExpectAllShow(const std::string& text, std::chrono::milliseconds timeout = 8s) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    std::vector<std::string> referee;
    bool same = false;
    while (!same && std::chrono::steady_clock::now() < until) {
      referee = RefereeRows();
      bool shown = false;
      for (const std::string& row : referee) shown = shown || row.find(text) != std::string::npos;
      same = shown;
      for (auto& client : clients_) same = same && WithoutBlankEnd(client->Rows()) == referee;
      if (!same) std::this_thread::sleep_for(20ms);
    }
    std::string dumps;
    for (auto& client : clients_) dumps += client->Dump() + "\n----\n";
    ASSERT_TRUE(same) << "waiting for \"" << text << "\"; the referee's screen:\n"
                      <<
        [&] {
          std::string all;
          for (const auto& row : referee) all += row + "\n";
          return all;
        }() << "\nthe clients':\n"
                      << dumps;
  }

  static inline int runs_ = 0;
  std::filesystem::path dir_;
  std::string url_;
  std::string name_;
  std::unique_ptr<support::ChildProcess> server_;
  std::unique_ptr<support::ChildProcess> referee_;
  std::unique_ptr<NatsLink> link_;
  std::vector<std::unique_ptr<e2e::TmuxSession>> clients_;
};

}  // namespace room
