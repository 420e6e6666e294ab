// A room outlives its referee: killed mid-turn, another referee takes the
// room up and plays the turn again from its start; stopped with SIGTERM,
// it hands the room over at the next turn's start. The players are a bot
// that reads the marks as they come and answers right as soon as the
// letters seen begin one word of the list alone.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <numeric>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "console/room/room_messages.hpp"
#include "game/letter_grid.hpp"
#include "game/word_list.hpp"
#include "room/nats_link.hpp"
#include "room/room_state.hpp"
#include "room/subjects.hpp"
#include "tests/room/room_on_loopback.hpp"

namespace room {
namespace {

using Clock = std::chrono::steady_clock;

// The blinking mark of the newest letter: black on light grey, blinking.
constexpr std::uint8_t kNewestMark = 0xf0;

// The room's screen as its messages come, on the test's own connection:
// every frame applied, and the letters marked in this turn in their order.
class ScreenReader {
 public:
  struct View {
    console::ScreenCells cells{};
    std::uint32_t seq = 0;   // of the last frame
    std::string marks;       // the letters marked since the ready prompt
    Clock::time_point at{};  // when the last frame came
    // The silence before the last frame of a room taken up (its seq far
    // above the frame before it).
    Clock::duration taken_up_after{};
    std::string Row(int row) const { return console::RowUtf8(cells, row); }
    bool Shows(const std::string& text, int row) const {
      return Row(row).find(text) != std::string::npos;
    }
  };

  // From the whole screen kept, then every message.
  ScreenReader(const std::string& url, const std::string& name) : link_(url) {
    link_.Subscribe(ScreenSubject(name), [this](const NatsMessage& m) { OnMessage(m.data); });
    link_.Flush(2000);
    link_.OpenBucket(kScreenBucket);
    if (const std::optional<std::string> whole = link_.Get(name)) OnMessage(*whole);
  }

  // The view once `holds` is true of it, or none after `timeout`.
  std::optional<View> WaitFor(const std::function<bool(const View&)>& holds,
                              std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, timeout, [&] { return holds(view_); })) return std::nullopt;
    return view_;
  }
  View Now() {
    const std::lock_guard lock(mutex_);
    return view_;
  }

 private:
  void OnMessage(std::string_view bytes) {
    const auto decoded = console::room::DecodeScreen(bytes);
    const auto* frame =
        decoded.message ? std::get_if<console::room::FrameMessage>(&*decoded.message) : nullptr;
    if (frame == nullptr) return;
    {
      const std::lock_guard lock(mutex_);
      console::room::ApplyRuns(frame->runs, view_.cells);
      const Clock::time_point now = Clock::now();
      if (view_.seq > 0 && frame->seq > view_.seq + 500) view_.taken_up_after = now - view_.at;
      view_.seq = frame->seq;
      view_.at = now;
      if (view_.Shows("Druk op een toets", 22)) {
        view_.marks.clear();
        marked_.clear();
      }
      for (int row = 1; row <= game::kFieldSize; ++row) {
        for (int col = 1; col <= game::kFieldSize; ++col) {
          const int at = console::CellIndex(game::ScreenRowOf(row), game::ScreenColOf(col));
          const console::Cell cell = view_.cells[at];
          if (cell.attr != kNewestMark || std::count(marked_.begin(), marked_.end(), at) > 0) {
            continue;
          }
          marked_.push_back(at);
          view_.marks += static_cast<char>(cell.code);
        }
      }
    }
    changed_.notify_all();
  }

  NatsLink link_;
  std::mutex mutex_;
  std::condition_variable changed_;
  View view_;
  std::vector<int> marked_;  // the cells of this turn's marks
};

// The one word of the list that begins with `seen`, or none yet.
std::optional<std::string> OnlyWordBeginning(const std::string& seen) {
  std::optional<std::string> only;
  for (const std::string_view word : game::WordTable()) {
    if (!word.starts_with(seen)) continue;
    if (only) return std::nullopt;
    only = std::string(word);
  }
  return only;
}

class RoomTakenUp : public RoomOnLoopback {
 protected:
  // What the bot did in one turn.
  struct Answered {
    int player = 0;
    int marks = 0;     // seen before the space bar
    int points = 0;    // as the verdict said
    std::string word;  // typed
  };

  // A second referee, once the room is the first's.
  void StartSecondReferee() {
    second_ = std::make_unique<support::ChildProcess>(
        support::Command{.argv = {LETTERVLOED_ROOM_PATH, "--server", url_}, .own_group = true});
  }

  // The ready prompt of a turn, from a frame after `after`.
  std::optional<ScreenReader::View> AwaitReady(std::uint32_t after,
                                               std::chrono::milliseconds timeout = 20s) {
    return reader_->WaitFor(
        [&](const ScreenReader::View& v) {
          return v.seq > after && v.Shows("...... Druk op een toets", 22);
        },
        timeout);
  }

  // The player at the ready prompt shown in `view`.
  static int PlayerAt(const ScreenReader::View& view) {
    std::smatch found;
    const std::string row = view.Row(22);
    return std::regex_search(row, found, std::regex("Speler ([1-4])")) ? std::stoi(found[1]) : 0;
  }

  // Calls the player to the keyboard and waits for `marks` marks (at
  // least one): the view then.
  ScreenReader::View Reveal(int player, std::size_t marks) {
    clients_[static_cast<std::size_t>(player - 1)]->SendKeys({"x"});
    const auto view =
        reader_->WaitFor([&](const ScreenReader::View& v) { return v.marks.size() >= marks; }, 10s);
    EXPECT_TRUE(view) << "no mark came";
    return view ? *view : reader_->Now();
  }

  // Plays the turn at its ready prompt (shown in `ready`) to its verdict:
  // the space bar once the marks begin one word alone, then that word.
  Answered PlayTurn(const ScreenReader::View& ready) {
    Answered answered;
    answered.player = PlayerAt(ready);
    EXPECT_GE(answered.player, 1) << ready.Row(22);
    e2e::TmuxSession& typist = *clients_[static_cast<std::size_t>(answered.player - 1)];
    ScreenReader::View view = Reveal(answered.player, 1);
    std::optional<std::string> word = OnlyWordBeginning(view.marks);
    while (!word && view.marks.size() < game::kWordLength) {
      const std::size_t seen = view.marks.size();
      const auto next =
          reader_->WaitFor([&](const ScreenReader::View& v) { return v.marks.size() > seen; }, 5s);
      if (!next) break;
      view = *next;
      word = OnlyWordBeginning(view.marks);
    }
    EXPECT_TRUE(word) << "marks " << view.marks;
    answered.marks = static_cast<int>(view.marks.size());
    answered.word = word.value_or("QQQQQQQQQQQQ");
    typist.SendKeys({"Space"});
    EXPECT_TRUE(reader_->WaitFor(
        [](const ScreenReader::View& v) { return v.Shows("Toets uw antwoord in", 22); }, 5s));
    std::vector<std::string> keys;
    for (const char letter : answered.word) keys.emplace_back(1, letter);
    keys.push_back("Enter");
    typist.SendKeys(keys);
    const auto verdict = reader_->WaitFor(
        [](const ScreenReader::View& v) { return v.Shows("U verdient", 22); }, 30s);
    EXPECT_TRUE(verdict) << "no verdict";
    std::smatch found;
    const std::string row = verdict ? verdict->Row(22) : "";
    if (std::regex_search(row, found, std::regex("U verdient +([0-9]+) punt"))) {
      answered.points = std::stoi(found[1]);
    }
    return answered;
  }

  // The share line's players, as each client prints it after the room
  // closes: "Speler 1: 30 (9 0 ...) | Speler 2: ...", blanks left out, as
  // the terminal wraps the line.
  static std::string SharedPoints(const std::vector<Answered>& turns, int players) {
    std::string line;
    for (int p = 1; p <= players; ++p) {
      std::vector<int> points;
      for (const Answered& turn : turns) {
        if (turn.player == p) points.push_back(turn.points);
      }
      line += "|Speler" + std::to_string(p) + ":" +
              std::to_string(std::reduce(points.begin(), points.end())) + "(";
      for (const int one : points) line += std::to_string(one);
      line += ")";
    }
    return line;
  }

  // How `child` ended, within 5 s.
  static std::optional<support::Exit> AwaitExit(support::ChildProcess& child) {
    std::optional<support::Exit> exit = child.Poll();
    for (int tries = 0; tries < 250 && !exit; ++tries) {
      std::this_thread::sleep_for(20ms);
      exit = child.Poll();
    }
    return exit;
  }

  static std::string WithoutBlanks(std::string text) {
    std::erase(text, ' ');
    return text;
  }

  void TearDown() override {
    // The referee that plays the room now is the one the fixture stops.
    if (second_) referee_ = std::move(second_);
    RoomOnLoopback::TearDown();
  }

  std::unique_ptr<support::ChildProcess> second_;
  std::unique_ptr<ScreenReader> reader_;
};

// The referee that plays a game of two is killed with its room (its whole
// process group) in turn 3, after its second mark: the other referee shows
// the turn's start again within 5 s, on the same two terminals, with the
// scores of turns 1 and 2; the turn's marks are the same letters, and the
// game plays on to results and a share line that are the bot's answers.
TEST_F(RoomTakenUp, AKilledRefereesTurnStartsAgainOnAnotherAndTheGameEndsRight) {
  e2e::TmuxSession& two = StartGameOfTwo();
  e2e::TmuxSession& one = *clients_[0];
  const int pid_one = one.ProgramPid();
  const int pid_two = two.ProgramPid();
  reader_ = std::make_unique<ScreenReader>(url_, name_);
  StartSecondReferee();
  std::vector<Answered> turns;
  std::uint32_t after = 0;
  for (int turn = 1; turn <= 20; ++turn) {
    SCOPED_TRACE("turn " + std::to_string(turn));
    const std::optional<ScreenReader::View> ready = AwaitReady(after);
    ASSERT_TRUE(ready) << "no ready prompt";
    if (turn == 3) {
      const std::string panel = ready->Row(8) + ready->Row(9);
      const ScreenReader::View marked = Reveal(PlayerAt(*ready), 2);
      const std::string first_marks = marked.marks.substr(0, 2);
      kill(-referee_->Pid(), SIGKILL);
      const Clock::time_point killed = Clock::now();
      referee_->Wait();
      const auto again = AwaitReady(marked.seq, 10s);
      ASSERT_TRUE(again) << "the turn did not start again";
      const double seconds = std::chrono::duration<double>(again->at - killed).count();
      std::printf("takeover: turn 3 shown again %.2f s after its referee was killed\n", seconds);
      EXPECT_LT(seconds, 5.0);
      EXPECT_GT(again->seq, marked.seq + 500) << "the seqs go on above the old room's";
      EXPECT_EQ(again->Row(8) + again->Row(9), panel) << "the scores of turns 1 and 2";
      // Both terminals follow without a reconnect: the same processes.
      ExpectAllShow("Speler 1 ...... Druk op een toets");
      EXPECT_EQ(one.ProgramPid(), pid_one);
      EXPECT_EQ(two.ProgramPid(), pid_two);
      const Answered replayed = PlayTurn(*again);
      const std::string marks_again = reader_->Now().marks;
      EXPECT_EQ(marks_again.substr(0, 2), first_marks) << "the same turn: its word's letters";
      turns.push_back(replayed);
    } else {
      turns.push_back(PlayTurn(*ready));
    }
    EXPECT_EQ(turns.back().player, (turn - 1) % 2 + 1);
    EXPECT_EQ(turns.back().points, game::kWordLength - turns.back().marks);
    after = reader_->Now().seq;
  }
  ExpectAllShow("UITSLAG", 20s);
  one.SendKeys({"x"});
  ExpectAllShow("Kies een mogelijkheid");
  one.SendKeys({"9"});
  const std::string expected = SharedPoints(turns, 2);
  for (e2e::TmuxSession* client : {&one, &two}) {
    EXPECT_TRUE(client->WaitFor([&](const std::vector<std::string>& rows) {
      std::string all;
      for (const std::string& row : rows) all += row;
      return WithoutBlanks(all).find(expected) != std::string::npos;
    })) << expected
        << "\n"
        << client->Dump();
  }
}

// SIGTERM with another referee running: the room plays its turn to the
// end, then the other referee goes on at the next turn's start (no turn is
// played again), with the points of the turn before; the first referee ends.
TEST_F(RoomTakenUp, ASigtermHandsTheRoomOverAtTheNextTurnsStart) {
  e2e::TmuxSession& two = StartGameOfTwo();
  e2e::TmuxSession& one = *clients_[0];
  reader_ = std::make_unique<ScreenReader>(url_, name_);
  StartSecondReferee();
  const std::optional<ScreenReader::View> first = AwaitReady(0);
  ASSERT_TRUE(first);
  // Let the second referee's watch see the room before the first stops.
  std::this_thread::sleep_for(500ms);
  kill(referee_->Pid(), SIGTERM);
  const Answered turn1 = PlayTurn(*first);
  const ScreenReader::View judged = reader_->Now();
  const std::optional<ScreenReader::View> next = AwaitReady(judged.seq);
  ASSERT_TRUE(next);
  // Between a turn's last frame and the next turn's first the game pauses
  // 2 s; the hand-over adds to that.
  std::printf("hand-over: turn 2 shown %.2f s after turn 1's last frame (the game's pause 2 s)\n",
              std::chrono::duration<double>(next->taken_up_after).count());
  EXPECT_EQ(PlayerAt(*next), 2) << "turn 1 is not played again";
  EXPECT_GT(next->seq, judged.seq + 500) << "another referee's room";
  EXPECT_NE(next->Row(8).find("Speler 1 .... " + std::string(turn1.points < 10 ? " " : "") +
                              std::to_string(turn1.points)),
            std::string::npos)
      << next->Row(8);
  const std::optional<support::Exit> ended = AwaitExit(*referee_);
  ASSERT_TRUE(ended) << "the first referee still runs with its room handed over";
  EXPECT_EQ(*ended, (support::Exit{0, 0}));
  referee_ = std::move(second_);
  ExpectAllShow("Speler 2 ...... Druk op een toets");
  // The second referee plays on: turn 2's points are added to turn 1's.
  const Answered turn2 = PlayTurn(*next);
  EXPECT_EQ(turn2.player, 2);
  const std::optional<ScreenReader::View> third = AwaitReady(reader_->Now().seq);
  ASSERT_TRUE(third);
  EXPECT_EQ(PlayerAt(*third), 1);
  EXPECT_EQ(SharedPoints({turn1, turn2}, 2), "|Speler1:" + std::to_string(turn1.points) + "(" +
                                                 std::to_string(turn1.points) +
                                                 ")|Speler2:" + std::to_string(turn2.points) + "(" +
                                                 std::to_string(turn2.points) + ")");
  EXPECT_NE(WithoutBlanks(third->Row(9)).find("Speler2...." + std::to_string(turn2.points)),
            std::string::npos)
      << third->Row(9);
  one.SendKeys({"Escape"});
  ExpectAllShow("Spel afbreken? (J/N)");
  one.SendKeys({"J"});
  ExpectAllShow("Kies een mogelijkheid");
  one.SendKeys({"9"});
  for (e2e::TmuxSession* client : {&one, &two}) {
    EXPECT_TRUE(client->WaitForText("de kamer is gesloten")) << client->Dump();
  }
}

// SIGTERM with no other referee: the rooms end at once, mid-turn, with
// their message, and so does the referee.
TEST_F(RoomTakenUp, ASigtermWithNoOtherRefereeEndsItsRoomsAtOnce) {
  e2e::TmuxSession& two = StartGameOfTwo();
  e2e::TmuxSession& one = *clients_[0];
  one.SendKeys({"x"});
  ExpectAllShow("Druk op de spatiebalk als U het woord weet");
  kill(referee_->Pid(), SIGTERM);
  const Clock::time_point stopped = Clock::now();
  for (e2e::TmuxSession* client : {&one, &two}) {
    EXPECT_TRUE(client->WaitForText("de scheidsrechter is gestopt", 5s)) << client->Dump();
  }
  const std::optional<support::Exit> ended = AwaitExit(*referee_);
  ASSERT_TRUE(ended) << "the referee still runs";
  EXPECT_EQ(*ended, (support::Exit{0, 0}));
  std::printf("stop: the referee ended %.2f s after SIGTERM\n",
              std::chrono::duration<double>(Clock::now() - stopped).count());
  NatsBucket states(*link_, kStateBucket, 60, 1);
  EXPECT_FALSE(states.Get(name_)) << "a room ended keeps no state";
}

}  // namespace
}  // namespace room
