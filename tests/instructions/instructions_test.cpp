// The instructions pager: its bars, its pages and its keys.
#include "instructions/instructions.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/virtual/virtual_terminal.hpp"
#include "screens/palette.hpp"
#include "tests/support/screen_checks.hpp"
#include "tests/support/screen_picture.hpp"

namespace instructions {
namespace {

using namespace console;
using support::Beeps;
using support::Picture;
using support::ScreenPicture;

// The pager on every page: the title screen's frame, the header bar and the
// key bar around a blank page.
const Picture kPagerFrame = {
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░ ",
    "░░░╔═══════════════════════════════════════════════════════════════════════╗░░░ ",
    "░░░║ INSTRUKTIES LETTERVLOED                                               ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║ [Esc] Hoofdmenu     [PgUp] Vorige pagina     [PgDn] Volgende pagina   ║░░░ ",
    "░░░╚═══════════════════════════════════════════════════════════════════════╝░░░ ",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░ ",
    "                                                                                ",
};

// Each page's text, a line a row from row 6, column 6.
const std::vector<std::string> kPageOneText = {
    "DEELNEMERS : 1, 2, 3 of 4",
    "",
    "ALGEMEEN   : De spelers moeten om de beurt een woord",
    "             van 12 letters raden, dat in een diagram van 4 bij 4",
    "             letters verborgen zit.",
    "",
    "             De letters van het woord zitten zodanig in het diagram,",
    "             dat opeenvolgende letters van het woord ook in het",
    "             diagram aan elkaar grenzen. Dit kan in alle richtingen",
    "             zijn, horizontaal, vertikaal of diagonaal.",
    "",
    "             Langzamerhand worden alle letters van het woord bekend",
    "             gemaakt, in de juiste volgorde.",
};

// Twelve lines, rows 6 to 17, which makes this the shortest page. Page 1 reaches row 18 and page 3
// row 19, so text left behind by either neighbour would show below this one. An empty string
// stands for a row that must be blank.
const std::vector<std::string> kPageTwoText = {
    "             U moet zo snel mogelijk het woord raden.",
    "",
    "             Hoe sneller de speler het woord raadt, des te meer",
    "             punten verdient hij daarmee.",
    "",
    "             Als het woord geraden wordt, zonder dat er al letters",
    "             aangegeven zijn, krijgt de speler 12 punten.",
    "",
    "             Voor elke reeds gegeven letter gaat daar een punt vanaf.",
    "",
    "             Winnaar is degene, die na tien ronden spelen de meeste",
    "             punten heeft verzameld.",
};

// The longest page, fourteen lines down to row 19. Its heading appears on no other page, so the
// tests can wait for it to know that this page is up; DEELNEMERS and "U moet zo snel" do the same
// for pages 1 and 2.
const std::vector<std::string> kPageThreeText = {
    "BEDIENING COMPUTER:",
    "",
    "             Als een speler aan de beurt is, moet hij eerst op een",
    "             willekeurige toets drukken",
    "",
    "             Zodra de speler het woord weet, moet hij op de",
    "             spatiebalk drukken.",
    "             Vervolgens heeft hij 25 seconden de tijd om het woord",
    "             in te toetsen, gevolgd door de [Enter]-toets.",
    "",
    "             Het spel kan afgebroken worden door op de [Escape]-toets",
    "             te drukken.",
    "",
    "             Wij wensen U veel plezier met LETTERVLOED.",
};

// Every page's colours: f the frame's, h the bars', i the page's, n 15 on 0.
const Picture kPageColours = {
    "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffn",
    "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffn",
    "ffffhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiffffn",
    "ffffhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhffffn",
    "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffn",
    "fffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffn",
    "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn",
};

// The background is in the high four bits and the foreground in the low four: 0x2f is 15 on 2,
// 0x0f is 15 on 0.
const support::Legend kLegend = {{'f', 0x4f}, {'h', 0x2f}, {'i', 0x1f}, {'n', 0x0f}};

// The pager showing the page of `text`.
ScreenPicture PageOf(const std::vector<std::string>& text) {
  // Only the text differs between pages, so a page is the common frame with its lines laid over
  // it, and the colours are the same picture for all three.
  std::vector<support::Patch> lines;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Entry 0 goes to row 6 and entry 13, the last of page 3, to row 19, still above the key bar
    // on row 22.
    lines.push_back({static_cast<int>(i) + 6, 6, text[i]});
  }
  return support::Patched({kPagerFrame, kPageColours}, lines);
}

// A test first lays down its script of keys on the virtual terminal and then calls
// ShowInstructions, which plays it. The call returns on Esc, so the script has to be complete
// beforehand and end with that key.
class Pager : public testing::Test {
 protected:
  // The members are constructed before this body runs, so the virtual console is in place by the
  // time the palette is filled.
  Pager() { screens::FillPalette(false); }

  // A step of the script: once `shows` stands on the screen, the screen is
  // compared with `page`, and `key` typed. The test checks that the script
  // ran to its end, so that every step's page was compared.
  void Then(const std::vector<std::string>& text, const std::string& shows, Text key) {
    // The condition and the check run later, during ShowInstructions, when the arguments of Then
    // may be gone. That is why shows is copied into both. The text is captured by reference and
    // has to outlive the script, as the page constants do; a vector made in the call would not.
    vc.terminal.When([shows](const ScreenCells& cells) { return ScreenShows(cells, shows); },
                     [this, &text, shows] {
                       // EXPECT rather than ASSERT records a wrong page and carries on to the next
                       // steps. The message names the text waited for, since several steps may
                       // compare the same page.
                       EXPECT_TRUE(support::Shows(vc.terminal.Shown(), PageOf(text), kLegend))
                           << "the screen showing \"" << shows << "\"";
                     },
                     std::move(key));
  }

  VirtualConsole vc;
};

// Each page whole, page 2 also after page 3: a page turn replaces the page
// completely and leaves the bars and the frame as they were.
TEST_F(Pager, EveryPageWhole) {
  // Each step waits for a text found only on its own page, so a comparison cannot run against the
  // page before the turn.
  Then(kPageOneText, "DEELNEMERS", key::kPgDn);
  Then(kPageTwoText, "U moet zo snel", key::kPgDn);
  Then(kPageThreeText, "BEDIENING COMPUTER:", key::kPgUp);
  // Page 2 for the second time, now drawn over page 3, whose rows 18 and 19 must have been wiped.
  Then(kPageTwoText, "U moet zo snel", key::kEsc);
  ShowInstructions();
  // A step whose text never appeared would have compared nothing and reported nothing; it shows
  // only as a script that is not finished.
  EXPECT_TRUE(vc.terminal.ScriptDone());
  // Every key in this script is valid where it is typed, so a beep would mean that a page turn was
  // refused.
  EXPECT_EQ(Beeps(vc.sink), 0);
}

TEST_F(Pager, PageKeysAndRefusals) {
  auto& t = vc.terminal;
  // PgUp on page 1 must leave the page standing, as do the four keys after it. Only then does PgDn
  // turn to page 2, which the next step waits for.
  t.TypeWhenShown("DEELNEMERS", key::kPgUp)  // page 1: refused
      .TypeNow(key::kEnter)
      .TypeNow(" ")
      .TypeNow(key::kUp)
      .TypeNow("a")
      .TypeNow(key::kPgDn)
      .TypeWhenShown("U moet zo snel", key::kPgDn)
      .TypeWhenShown("BEDIENING COMPUTER:", key::kPgDn)  // page 3: refused
      .TypeNow(key::kPgUp)
      .TypeWhenShown("U moet zo snel", key::kEsc);
  ShowInstructions();
  // Five on page 1, for PgUp, Enter, the space, Up and a, and one for PgDn on page 3. The two PgDn
  // that turn a page, the PgUp back and the Esc are silent.
  EXPECT_EQ(Beeps(vc.sink), 6);
  EXPECT_TRUE(t.ScriptDone());
}

TEST_F(Pager, KeysTypedBeforeThePageAreDiscarded) {
  // PgDn and Esc typed before the pager draws never reach it.
  vc.terminal.TypeNow(key::kPgDn + key::kEsc).TypeAfter(1s, key::kEsc);
  // What ends this call is the second Esc, typed a second later when the page is up.
  ShowInstructions();
  // Had the early PgDn been kept, page 2 would be on the screen instead.
  EXPECT_TRUE(ScreenShows(vc.terminal.Shown(), "DEELNEMERS"));
  // Had the early Esc been kept, the pager would have closed before the second was over.
  EXPECT_GE(vc.clock.Now(), 12h + 1s);
}

// Opened again after page 2: page 1 over the frame, and nothing written
// outside it (row 25 and column 80 keep 15 on 0).
TEST_F(Pager, ReopensOnPageOne) {
  // The first visit ends on page 2, so both the page number and the text on the screen are other
  // than what the second visit must start with.
  vc.terminal.TypeWhenShown("DEELNEMERS", key::kPgDn).TypeWhenShown("U moet zo snel", key::kEsc);
  ShowInstructions();
  // Page 2 is still on the screen here and has no DEELNEMERS, so this step waits until the pager
  // has drawn page 1 again, and the comparison then covers the full screen.
  Then(kPageOneText, "DEELNEMERS", key::kEsc);
  ShowInstructions();
  // Covers the steps of both visits; without it a second visit that never reached page 1 would not
  // be noticed here.
  EXPECT_TRUE(vc.terminal.ScriptDone());
}

}  // namespace
}  // namespace instructions
