// A terminal whose link to the server goes down and comes back: a relay
// between it and nats-server closes every connection and turns new ones
// away for a while. The room plays on; the terminal says so on its bottom
// row, keeps its seat, and has the referee's whole screen again after.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "game/word_list.hpp"
#include "room/subjects.hpp"
#include "tests/room/room_on_loopback.hpp"
#include "tests/support/tcp_relay.hpp"

namespace room {
namespace {

// The grid's sixteen letters: field rows on screen rows 8..14, field
// columns on screen columns 18..36.
constexpr std::array kLetterRows = {8, 10, 12, 14};
constexpr std::array kLetterCols = {18, 24, 30, 36};
constexpr std::uint8_t kBlink = 0x80;

class LinkCut : public RoomOnLoopback {
 protected:
  void TearDown() override {
    RoomOnLoopback::TearDown();
    relay_.reset();
  }

  // A relay to the server; the URL a client gives to go through it.
  std::string Relay() {
    relay_ = std::make_unique<support::TcpRelay>(std::stoi(url_.substr(url_.rfind(':') + 1)));
    return "nats://127.0.0.1:" + std::to_string(relay_->Port());
  }

  // The referee's screen has `text` within `timeout`.
  bool RefereeShows(const std::string& text, std::chrono::milliseconds timeout = 5s) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    do {
      for (const std::string& row : RefereeRows()) {
        if (row.find(text) != std::string::npos) return true;
      }
      std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < until);
    return false;
  }

  // `typist` plays a turn from its ready prompt by the marks on the
  // referee's screen (the letter that blinks is the newest): once the
  // letters marked so far begin one word of the built-in list alone, the
  // space bar and that word. Gives the points the turn earns, 12 less the
  // letters marked at the claim, counted on the answer's screen (the
  // letters in the marks' colours).
  int PlayByTheMarks(e2e::TmuxSession& typist) {
    typist.SendKeys({"x"});
    std::string seen;
    int newest = -1;
    std::uint8_t mark = 0;
    std::vector<std::string_view> left;
    const auto until = std::chrono::steady_clock::now() + 45s;
    while (left.size() != 1 && std::chrono::steady_clock::now() < until) {
      const std::optional<console::ScreenCells> cells = RefereeCells();
      for (int i = 0; cells && i < 16; ++i) {
        const console::Cell cell =
            (*cells)[console::CellIndex(kLetterRows[i / 4], kLetterCols[i % 4])];
        if ((cell.attr & kBlink) == 0 || i == newest) continue;
        newest = i;
        mark = cell.attr & ~kBlink;
        seen += static_cast<char>(cell.code);
        left.clear();
        for (const std::string_view word : game::WordTable()) {
          if (word.starts_with(seen)) left.push_back(word);
        }
      }
      std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(left.size(), 1u) << "the letters marked: " << seen;
    if (left.size() != 1) return 0;
    typist.SendKeys({"Space"});
    EXPECT_TRUE(RefereeShows("Toets uw antwoord in"));
    const std::optional<console::ScreenCells> cells = RefereeCells();
    int marks = 0;
    for (int i = 0; cells && i < 16; ++i) {
      const console::Cell cell =
          (*cells)[console::CellIndex(kLetterRows[i / 4], kLetterCols[i % 4])];
      marks += (cell.attr & ~kBlink) == mark;
    }
    std::vector<std::string> keys;
    for (const char letter : left.front()) keys.emplace_back(1, letter);
    keys.emplace_back("Enter");
    typist.SendKeys(keys);
    EXPECT_EQ(Solution(), left.front());
    EXPECT_TRUE(RefereeShows("GOED", 10s));
    return 12 - marks;
  }

  // Cuts the relay until `mend` is done; the cut terminal says it lost the
  // link on its bottom row within 5 s, and once the relay is mended it
  // shows the referee's screen again, that line gone, within 5 s. Prints
  // how long each took.
  void CutWhile(e2e::TmuxSession& cut, const std::function<void()>& mend) {
    relay_->Cut();
    const auto cut_at = std::chrono::steady_clock::now();
    EXPECT_TRUE(cut.WaitFor(
        [](const std::vector<std::string>& rows) {
          return rows.size() == console::kRows &&
                 rows.back().find(kConnectionLost) != std::string::npos;
        },
        5s))
        << cut.Dump();
    const auto told = std::chrono::steady_clock::now() - cut_at;
    EXPECT_EQ(cut.Format("#{alternate_on}"), "1") << "the terminal was handed back";
    mend();
    relay_->Mend();
    const auto mended_at = std::chrono::steady_clock::now();
    bool same = false;
    while (!same && std::chrono::steady_clock::now() < mended_at + 5s) {
      same = WithoutBlankEnd(cut.Rows()) == RefereeRows();
      if (!same) std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(same) << cut.Dump();
    const auto back = std::chrono::steady_clock::now() - mended_at;
    std::printf("cut for %.1f s: the line after %.0f ms, the referee's screen %.0f ms after\n",
                std::chrono::duration<double>(mended_at - cut_at).count(),
                std::chrono::duration<double, std::milli>(told).count(),
                std::chrono::duration<double, std::milli>(back).count());
  }

  std::unique_ptr<support::TcpRelay> relay_;
};

// A game of two with seat 2 through the relay. In round 1 its link is cut
// for 8 s at its ready prompt: the seat is not away yet (10 s), so the
// opener's key is nobody's; after the cut seat 2 plays its turn itself. In
// round 2 it is cut at its ready prompt until its turn is over: away after
// 10 s, its turn is played from the opener's keyboard. After each cut its
// screen is the referee's, its seat its own (its keys count in the next
// turns), and the results give each player the points of the answers.
TEST_F(LinkCut, ACutOffSeatComesBackToItsSeatAndTheGamePlaysToItsResults) {
  e2e::TmuxSession& two = StartGameOfTwo(Relay());
  e2e::TmuxSession& one = *clients_[0];
  std::map<int, int> points = {{1, 0}, {2, 0}};
  for (int round = 1; round <= 10; ++round) {
    for (int player = 1; player <= 2; ++player) {
      SCOPED_TRACE("round " + std::to_string(round) + ", player " + std::to_string(player));
      const std::string prompt = "Speler " + std::to_string(player) + " ...... Druk op een toets";
      ExpectAllShow(prompt, 30s);
      e2e::TmuxSession& typist = player == 1 ? one : two;
      if (round == 1 && player == 1) {
        points[1] += PlayByTheMarks(one);
      } else if (round == 1 && player == 2) {
        const auto cut_at = std::chrono::steady_clock::now();
        CutWhile(two, [&] {
          // The opener's key is nobody's; seat 2's, typed while its link
          // is lost, is dropped, not sent once the link is back.
          one.SendKeys({"x"});
          two.SendKeys({"x"});
          std::this_thread::sleep_for(300ms);
          EXPECT_TRUE(RefereeShows(prompt, 0ms)) << "the opener's key counted for seat 2";
          std::this_thread::sleep_until(cut_at + 8s);
        });
        ExpectAllShow(prompt, 10s);
        std::this_thread::sleep_for(500ms);
        ExpectAllShow(prompt);
        points[2] += PlayByTheMarks(two);
      } else if (round == 2 && player == 2) {
        const auto cut_at = std::chrono::steady_clock::now();
        CutWhile(two, [&] {
          std::this_thread::sleep_until(cut_at + 10500ms);
          points[2] += PlayByTheMarks(one);
        });
        EXPECT_LT(std::chrono::steady_clock::now() - cut_at, 55s) << "the cut outlived the client";
      } else {
        PlayWrongAnswer(typist);
      }
    }
  }
  ExpectAllShow("UITSLAG", 30s);
  std::map<int, int> results;
  const std::regex line(R"(Speler (\d) \.+ +(\d+))");
  for (const std::string& row : RefereeRows()) {
    std::smatch found;
    if (std::regex_search(row, found, line)) results[std::stoi(found[1])] = std::stoi(found[2]);
  }
  EXPECT_EQ(results, points);
  EXPECT_GT(points[2], 0);
}

}  // namespace
}  // namespace room
