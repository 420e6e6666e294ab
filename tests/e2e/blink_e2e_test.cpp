// The newest mark of the reveal blinking in a real terminal emulator: shown
// and hidden by the program itself, left to the terminal's blink attribute,
// or drawn steady.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "tmux_session.hpp"

namespace e2e {
namespace {

// Where the grid's letters are: rows 8, 10, 12, 14 and columns 18, 24, 30, 36.
constexpr int kGridRows[] = {8, 10, 12, 14};
constexpr int kGridCols[] = {18, 24, 30, 36};

struct Position {
  int row = 0;
  int col = 0;
};

// The letter cell of the first mark, the only grid cell on light grey.
std::optional<Position> FindMark(const PaneImage& image) {
  for (int row : kGridRows) {
    for (int col : kGridCols) {
      if (image.At(row, col).bg == kLightGrey) return Position{row, col};
    }
  }
  return std::nullopt;
}

bool AnyCellBlinks(const PaneImage& image) {
  for (int row = 1; row <= image.Rows(); ++row) {
    for (int col = 1; col <= 80; ++col) {
      if (image.At(row, col).blink) return true;
    }
  }
  return false;
}

bool IsCapital(const std::string& glyph) {
  return glyph.size() == 1 && glyph[0] >= 'A' && glyph[0] <= 'Z';
}

class BlinkEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    if (const auto missing = MissingTools()) GTEST_SKIP() << *missing;
  }

  // A one-player game with `blink`, up to its first mark (about 3 s after
  // the key that shows the grid); the mark's letter cell.
  Position StartRevealWith(const std::string& blink) {
    session_ = std::make_unique<TmuxSession>(Launch{.args = {blink}});
    TmuxSession& tmux = *session_;
    EXPECT_TRUE(tmux.WaitForText("Kies een mogelijkheid")) << tmux.Dump();
    tmux.SendKeys({"1"});
    EXPECT_TRUE(tmux.WaitForText("Kies het aantal spelers")) << tmux.Dump();
    tmux.SendKeys({"1"});
    EXPECT_TRUE(tmux.WaitForText("Druk op een toets")) << tmux.Dump();
    tmux.SendKeys({"x"});
    EXPECT_TRUE(tmux.WaitForText("Druk op de spatiebalk")) << tmux.Dump();
    const auto deadline = std::chrono::steady_clock::now() + 6s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (const auto mark = FindMark(tmux.Image())) return *mark;
      std::this_thread::sleep_for(20ms);
    }
    ADD_FAILURE() << "no mark within 6 s\n" << tmux.Dump();
    return {};
  }

  // What the mark's letter cell showed in captures over `span`, and whether
  // any cell of any capture had the blink attribute.
  struct Seen {
    int letters = 0;
    int blanks = 0;
    bool blink_attribute = false;
  };
  Seen Watch(Position mark, std::chrono::milliseconds span) {
    Seen seen;
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) {
      const PaneImage image = session_->Image();
      const ShownCell& cell = image.At(mark.row, mark.col);
      EXPECT_EQ(cell.bg, kLightGrey) << session_->Dump();
      seen.letters += IsCapital(cell.glyph);
      seen.blanks += cell.glyph == " ";
      seen.blink_attribute = seen.blink_attribute || AnyCellBlinks(image);
      std::this_thread::sleep_for(10ms);
    }
    return seen;
  }

  std::unique_ptr<TmuxSession> session_;
};

TEST_F(BlinkEndToEnd, SoftBlinkShowsAndHidesTheLetterWithoutTheAttribute) {
  const Position mark = StartRevealWith("--blink=soft");
  ASSERT_FALSE(HasFailure());
  // Two turns of the phase fall within any 800 ms.
  const Seen seen = Watch(mark, 800ms);
  EXPECT_GT(seen.letters, 0) << session_->Dump();
  EXPECT_GT(seen.blanks, 0) << session_->Dump();
  EXPECT_FALSE(seen.blink_attribute);
}

TEST_F(BlinkEndToEnd, TerminalBlinkSetsTheAttributeOnTheMark) {
  const Position mark = StartRevealWith("--blink=terminal");
  ASSERT_FALSE(HasFailure());
  const PaneImage image = session_->Image();
  const ShownCell& cell = image.At(mark.row, mark.col);
  EXPECT_TRUE(IsCapital(cell.glyph)) << session_->Dump();
  EXPECT_TRUE(cell.blink);
  EXPECT_TRUE(image.At(mark.row, mark.col - 1).blink);  // the mark's blank before the letter
}

TEST_F(BlinkEndToEnd, BlinkOffDrawsTheMarkSteady) {
  const Position mark = StartRevealWith("--blink=off");
  ASSERT_FALSE(HasFailure());
  const Seen seen = Watch(mark, 800ms);
  EXPECT_GT(seen.letters, 0) << session_->Dump();
  EXPECT_EQ(seen.blanks, 0) << session_->Dump();
  EXPECT_FALSE(seen.blink_attribute);
}

}  // namespace
}  // namespace e2e
