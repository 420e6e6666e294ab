// The newest mark of the reveal blinking in a real terminal emulator: shown
// and hidden by the program itself, left to the terminal's blink attribute,
// or drawn steady.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <thread>

#include "tests/e2e/game_view.hpp"
#include "tests/e2e/tmux_session.hpp"

namespace e2e {
namespace {

struct Position {
  int row = 0;
  int col = 0;
};

// The letter cell of the first mark, the only marked grid cell.
std::optional<Position> FindMark(const PaneImage& image) {
  for (const GridCell& cell : ReadGrid(image).cells) {
    if (cell.marked) return Position{cell.row, cell.col};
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

class BlinkEndToEnd : public InTmux<> {
 protected:
  // A one-player game with `blink`, up to its first mark (about 3 s after
  // the key that shows the grid); the mark's letter cell.
  Position StartRevealWith(const std::string& blink) {
    session_ = std::make_unique<TmuxSession>(Launch{.args = {blink}});
    TmuxSession& tmux = *session_;
    EXPECT_TRUE(OpenGame(tmux));
    EXPECT_TRUE(ShowLetters(tmux));
    std::optional<Position> mark;
    const auto found = [&](const PaneImage& image) { return (mark = FindMark(image)).has_value(); };
    if (!tmux.WaitForImage(found, 6s)) ADD_FAILURE() << "no mark within 6 s\n" << tmux.Dump();
    return mark.value_or(Position{});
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

TEST_F(BlinkEndToEnd, TerminalBlinkSetsTheAttributeOnTheMark) {
  const Position mark = StartRevealWith("--blink=terminal");
  ASSERT_FALSE(HasFailure());
  const PaneImage image = session_->Image();
  const ShownCell& cell = image.At(mark.row, mark.col);
  EXPECT_TRUE(IsCapital(cell.glyph)) << session_->Dump();
  EXPECT_TRUE(cell.blink);
  EXPECT_TRUE(image.At(mark.row, mark.col - 1).blink);  // the mark's blank before the letter
}

// The ways the program draws the mark itself, without the blink attribute.
struct DrawnBlink {
  const char* name;
  const char* option;
  bool hides_the_letter;  // now and then, or never
};
void PrintTo(const DrawnBlink& c, std::ostream* out) {
  *out << c.name;
}

class DrawnBlinkEndToEnd : public BlinkEndToEnd, public testing::WithParamInterface<DrawnBlink> {};

TEST_P(DrawnBlinkEndToEnd, ShowsTheMarkWithoutTheAttribute) {
  const Position mark = StartRevealWith(GetParam().option);
  ASSERT_FALSE(HasFailure());
  // Two turns of the soft blink's phase fall within any 800 ms.
  const Seen seen = Watch(mark, 800ms);
  EXPECT_GT(seen.letters, 0) << session_->Dump();
  if (GetParam().hides_the_letter) {
    EXPECT_GT(seen.blanks, 0) << session_->Dump();
  } else {
    EXPECT_EQ(seen.blanks, 0) << session_->Dump();
  }
  EXPECT_FALSE(seen.blink_attribute);
}

INSTANTIATE_TEST_SUITE_P(Options, DrawnBlinkEndToEnd,
                         testing::Values(DrawnBlink{"Soft", "--blink=soft", true},
                                         DrawnBlink{"Off", "--blink=off", false}),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace e2e
