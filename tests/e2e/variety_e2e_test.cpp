// The program on the terminals players have: 8 and 256 colours, the Linux
// console, screen and tmux, terminals without colours, a locale that is not
// UTF-8; and a window that shrinks and grows again during a turn. Each one
// shows the title screen and its menu readably and plays a game up to the
// grid letters.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "console/utf8.hpp"
#include "tests/e2e/game_view.hpp"
#include "tests/e2e/tmux_session.hpp"

namespace e2e {
namespace {

// How a terminal can show bright white on blue: with 16 colours or more as
// colour 15, with 8 as white in bold, without colours as bold alone.
enum class Colours { kSixteen, kEight, kNone };

struct TerminalCase {
  const char* name;  // the test's name
  const char* term;  // TERM for the program; the terminfo entry it needs
  std::vector<std::string> environment;
  Colours colours;
  bool utf8;  // the locale's character set
};

void PrintTo(const TerminalCase& c, std::ostream* out) {
  *out << c.name;
}

bool HasTerminfo(const std::string& term) {
  return std::system(("infocmp " + term + " >/dev/null 2>&1").c_str()) == 0;
}

// Every captured row is whole UTF-8 with no replacement character and, in a
// locale that is not UTF-8, plain ASCII.
testing::AssertionResult NoBrokenBytes(const std::vector<std::string>& rows, bool utf8) {
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::string_view row = rows[r];
    for (std::size_t i = 0; i < row.size();) {
      const auto decoded = console::utf8::DecodeFirst(row.substr(i));
      if (decoded.status != console::utf8::Decoded::Status::kCharacter ||
          decoded.code == console::utf8::kReplacement || (!utf8 && decoded.length > 1)) {
        return testing::AssertionFailure() << "row " << r + 1 << ", byte " << i << ": " << row;
      }
      i += decoded.length;
    }
  }
  return testing::AssertionSuccess();
}

// The glyphs the frame's top left corner may have: the program's own, the
// terminal's line drawing or an ASCII stand-in.
bool IsCorner(const std::string& glyph, bool utf8) {
  return utf8 ? glyph == "╔" : glyph == "┌" || glyph == "+";
}

class OnTerminal : public testing::TestWithParam<TerminalCase> {
 protected:
  void SetUp() override {
    if (const auto missing = MissingTools()) GTEST_SKIP() << *missing;
    if (!HasTerminfo(GetParam().term)) {
      GTEST_SKIP() << "no terminfo entry for " << GetParam().term << " (Debian: ncurses-term)";
    }
  }

  // Bright white on the palette's blue, as this terminal shows it.
  void ExpectBrightWhiteOnBlue(const ShownCell& cell, const std::string& where) {
    switch (GetParam().colours) {
      case Colours::kSixteen:
        EXPECT_EQ(cell.fg, kBrightWhite) << where;
        EXPECT_EQ(cell.bg, kBlue) << where;
        break;
      case Colours::kEight:
        EXPECT_EQ(cell.fg, kLightGrey) << where;
        EXPECT_TRUE(cell.bold) << where;
        EXPECT_EQ(cell.bg, kBlue) << where;
        break;
      case Colours::kNone:
        EXPECT_TRUE(cell.bold) << where;
        EXPECT_FALSE(cell.reverse) << where;
        EXPECT_EQ(cell.bg, -1) << where;
        break;
    }
  }
};

TEST_P(OnTerminal, ShowsTheMenuAndPlaysUpToTheGridLetters) {
  const TerminalCase& c = GetParam();
  std::vector<std::string> environment = c.environment;
  environment.push_back(std::string("TERM=") + c.term);
  TmuxSession tmux({.environment = environment});
  ASSERT_TRUE(tmux.WaitForText(kMenuPrompt)) << tmux.Dump();

  const PaneImage title = tmux.Image();
  EXPECT_EQ(title.Text(15, 30, 50), "1. Lettervloed spelen");
  EXPECT_EQ(title.Text(17, 30, 47), "9. Einde programma");
  EXPECT_TRUE(IsCorner(title.At(2, 4).glyph, c.utf8)) << title.At(2, 4).glyph << "\n"
                                                      << tmux.Dump();
  ExpectBrightWhiteOnBlue(title.At(15, 30), "menu");
  if (c.colours != Colours::kNone) {
    EXPECT_EQ(title.At(2, 1).bg, kRed) << "frame";
  }
  EXPECT_TRUE(NoBrokenBytes(tmux.Rows(), c.utf8));

  ASSERT_TRUE(OpenGame(tmux));
  ASSERT_TRUE(ShowLetters(tmux));
  const PaneImage game = tmux.Image();
  for (const GridCell& cell : ReadGrid(game).cells) {
    ExpectBrightWhiteOnBlue(game.At(cell.row, cell.col), "letter at " + std::to_string(cell.row) +
                                                             "," + std::to_string(cell.col));
  }
  EXPECT_NE(game.Text(22, 11, 68).find(kSpaceBarPrompt), std::string::npos) << tmux.Dump();
  EXPECT_TRUE(NoBrokenBytes(tmux.Rows(), c.utf8));
}

INSTANTIATE_TEST_SUITE_P(
    Variety, OnTerminal,
    testing::Values(
        TerminalCase{"xterm", "xterm", {}, Colours::kEight, true},
        TerminalCase{"xterm_256color", "xterm-256color", {}, Colours::kSixteen, true},
        TerminalCase{"linux", "linux", {}, Colours::kEight, true},
        TerminalCase{"screen", "screen", {}, Colours::kEight, true},
        TerminalCase{"tmux_256color", "tmux-256color", {}, Colours::kSixteen, true},
        TerminalCase{"vt100", "vt100", {}, Colours::kNone, true},
        TerminalCase{"vt220", "vt220", {}, Colours::kNone, true},
        TerminalCase{"C_locale", "tmux-256color", {"LANG=C", "LC_ALL=C"}, Colours::kSixteen, false},
        TerminalCase{"C_locale_vt100", "vt100", {"LANG=C", "LC_ALL=C"}, Colours::kNone, false}),
    [](const auto& test) { return std::string(test.param.name); });

// The screen of a running turn, all but the glyph of a blinking mark (which
// may be in its hidden phase): the same in `a` and `b`.
testing::AssertionResult SameTurnScreen(const PaneImage& a, const PaneImage& b) {
  const Grid grid = ReadGrid(a);
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      const ShownCell &x = a.At(row, col), &y = b.At(row, col);
      bool in_mark = false;
      for (const GridCell& cell : grid.cells) {
        in_mark = in_mark ||
                  (cell.marked && cell.row == row && col >= cell.col - 1 && col <= cell.col + 1);
      }
      const bool same_glyph = x.glyph == y.glyph || in_mark;
      if (!same_glyph || x.bg != y.bg || (!in_mark && (x.fg != y.fg || x.bold != y.bold))) {
        return testing::AssertionFailure()
               << "row " << row << ", column " << col << ": \"" << x.glyph << "\" " << x.fg << "/"
               << x.bg << " then \"" << y.glyph << "\" " << y.fg << "/" << y.bg;
      }
    }
  }
  return testing::AssertionSuccess();
}

// Shrinking the window below 80 x 24 during a turn shows the size needed;
// growing it again brings back the screen as it was, with the turn's clock
// stopped meanwhile: letters, the mark and the message line.
TEST(ResizeDuringATurn, TheScreenComesBackWhole) {
  if (const auto missing = MissingTools()) GTEST_SKIP() << *missing;
  TmuxSession tmux({});
  ASSERT_TRUE(OpenGame(tmux));
  ASSERT_TRUE(ShowLetters(tmux));
  // Right after the first mark: the next one is three seconds away.
  ASSERT_TRUE(tmux.WaitForImage([](const PaneImage& image) {
    return ReadGrid(image).Marks() == 1;
  })) << tmux.Dump();
  const PaneImage before = tmux.Image();

  tmux.Resize(60, 20);
  ASSERT_TRUE(tmux.WaitForText("minstens 80 x 24 nodig")) << tmux.Dump();
  tmux.Resize(80, 25);
  EXPECT_TRUE(
      tmux.WaitForImage([&](const PaneImage& now) { return SameTurnScreen(before, now); }, 3s));
  EXPECT_TRUE(SameTurnScreen(before, tmux.Image())) << tmux.Dump();
  EXPECT_EQ(ReadGrid(tmux.Image()).Marks(), 1) << tmux.Dump();
}

}  // namespace
}  // namespace e2e
