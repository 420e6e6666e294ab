// The instructions pager: its bars, its pages and its keys.
#include "instructions/instructions.hpp"

#include <gtest/gtest.h>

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

// The three pages in the title screen's frame, under the header bar and
// above the key bar.
const Picture kPageOne = {
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░ ",
    "░░░╔═══════════════════════════════════════════════════════════════════════╗░░░ ",
    "░░░║ INSTRUKTIES LETTERVLOED                                               ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║ DEELNEMERS : 1, 2, 3 of 4                                             ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║ ALGEMEEN   : De spelers moeten om de beurt een woord                  ║░░░ ",
    "░░░║              van 12 letters raden, dat in een diagram van 4 bij 4     ║░░░ ",
    "░░░║              letters verborgen zit.                                   ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║              De letters van het woord zitten zodanig in het diagram,  ║░░░ ",
    "░░░║              dat opeenvolgende letters van het woord ook in het       ║░░░ ",
    "░░░║              diagram aan elkaar grenzen. Dit kan in alle richtingen   ║░░░ ",
    "░░░║              zijn, horizontaal, vertikaal of diagonaal.               ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║              Langzamerhand worden alle letters van het woord bekend   ║░░░ ",
    "░░░║              gemaakt, in de juiste volgorde.                          ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║ [Esc] Hoofdmenu     [PgUp] Vorige pagina     [PgDn] Volgende pagina   ║░░░ ",
    "░░░╚═══════════════════════════════════════════════════════════════════════╝░░░ ",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░ ",
    "                                                                                ",
};

const Picture kPageTwo = {
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░ ",
    "░░░╔═══════════════════════════════════════════════════════════════════════╗░░░ ",
    "░░░║ INSTRUKTIES LETTERVLOED                                               ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║              U moet zo snel mogelijk het woord raden.                 ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║              Hoe sneller de speler het woord raadt, des te meer       ║░░░ ",
    "░░░║              punten verdient hij daarmee.                             ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║              Als het woord geraden wordt, zonder dat er al letters    ║░░░ ",
    "░░░║              aangegeven zijn, krijgt de speler 12 punten.             ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║              Voor elke reeds gegeven letter gaat daar een punt vanaf. ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║              Winnaar is degene, die na tien ronden spelen de meeste   ║░░░ ",
    "░░░║              punten heeft verzameld.                                  ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║ [Esc] Hoofdmenu     [PgUp] Vorige pagina     [PgDn] Volgende pagina   ║░░░ ",
    "░░░╚═══════════════════════════════════════════════════════════════════════╝░░░ ",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░ ",
    "                                                                                ",
};

const Picture kPageThree = {
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░ ",
    "░░░╔═══════════════════════════════════════════════════════════════════════╗░░░ ",
    "░░░║ INSTRUKTIES LETTERVLOED                                               ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║ BEDIENING COMPUTER:                                                   ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║              Als een speler aan de beurt is, moet hij eerst op een    ║░░░ ",
    "░░░║              willekeurige toets drukken                               ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║              Zodra de speler het woord weet, moet hij op de           ║░░░ ",
    "░░░║              spatiebalk drukken.                                      ║░░░ ",
    "░░░║              Vervolgens heeft hij 25 seconden de tijd om het woord    ║░░░ ",
    "░░░║              in te toetsen, gevolgd door de [Enter]-toets.            ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║              Het spel kan afgebroken worden door op de [Escape]-toets ║░░░ ",
    "░░░║              te drukken.                                              ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║              Wij wensen U veel plezier met LETTERVLOED.               ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║                                                                       ║░░░ ",
    "░░░║ [Esc] Hoofdmenu     [PgUp] Vorige pagina     [PgDn] Volgende pagina   ║░░░ ",
    "░░░╚═══════════════════════════════════════════════════════════════════════╝░░░ ",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░ ",
    "                                                                                ",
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

const support::Legend kLegend = {{'f', 0x4f}, {'h', 0x2f}, {'i', 0x1f}, {'n', 0x0f}};

class Pager : public testing::Test {
 protected:
  Pager() { screens::FillPalette(false); }

  // A step of the script: once `shows` stands on the screen, the screen is
  // compared with `page`, and `key` typed. The test checks that the script
  // ran to its end, so that every step's page was compared.
  void Then(const Picture& page, const std::string& shows, Text key) {
    vc.terminal.When(
        [shows](const ScreenCells& cells) { return ScreenShows(cells, shows); },
        [this, &page, shows] {
          EXPECT_TRUE(support::Shows(vc.terminal.Shown(), {page, kPageColours}, kLegend))
              << "the screen showing \"" << shows << "\"";
        },
        std::move(key));
  }

  VirtualConsole vc;
};

// Each page whole, page 2 also after page 3: a page turn replaces the page
// completely and leaves the bars and the frame as they were.
TEST_F(Pager, EveryPageWhole) {
  Then(kPageOne, "DEELNEMERS", key::kPgDn);
  Then(kPageTwo, "U moet zo snel", key::kPgDn);
  Then(kPageThree, "BEDIENING COMPUTER:", key::kPgUp);
  Then(kPageTwo, "U moet zo snel", key::kEsc);
  ShowInstructions();
  EXPECT_TRUE(vc.terminal.ScriptDone());
  EXPECT_EQ(Beeps(vc.sink), 0);
}

TEST_F(Pager, PageKeysAndRefusals) {
  auto& t = vc.terminal;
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
  EXPECT_EQ(Beeps(vc.sink), 6);
  EXPECT_TRUE(t.ScriptDone());
}

TEST_F(Pager, KeysTypedBeforeThePageAreDiscarded) {
  // PgDn and Esc typed before the pager draws never reach it.
  vc.terminal.TypeNow(key::kPgDn + key::kEsc).TypeAfter(1s, key::kEsc);
  ShowInstructions();
  EXPECT_TRUE(ScreenShows(vc.terminal.Shown(), "DEELNEMERS"));
  EXPECT_GE(vc.clock.Now(), 12h + 1s);
}

// Opened again after page 2: page 1 over the frame, and nothing written
// outside it (row 25 and column 80 keep 15 on 0).
TEST_F(Pager, ReopensOnPageOne) {
  vc.terminal.TypeWhenShown("DEELNEMERS", key::kPgDn).TypeWhenShown("U moet zo snel", key::kEsc);
  ShowInstructions();
  Then(kPageOne, "DEELNEMERS", key::kEsc);
  ShowInstructions();
  EXPECT_TRUE(vc.terminal.ScriptDone());
}

}  // namespace
}  // namespace instructions
