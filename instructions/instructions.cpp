/*
 * Shows the rules of the game as three fixed pages and lets the player leaf through them until
 * Esc. ShowInstructions draws the frame, the title and the key bar once, then loops: ShowPage
 * replaces the text between the two bars, and a key is awaited. Which keys count depends on the
 * page shown, and that filter alone keeps the page number within the table.
 */
#include "instructions/instructions.hpp"

#include <array>
#include <vector>

#include "console/console.hpp"
#include "console/keys.hpp"
#include "screens/palette.hpp"
#include "screens/screen_steps.hpp"
#include "screens/title_screen.hpp"

namespace instructions {
namespace {

using namespace console;

using Page = std::vector<screens::PlacedLine>;

// Each line gives its row and column first. The rows run from 6 to 19, clear of the title on row 3
// and the key bar on row 22, which are not drawn again.
const std::array<Page, 3> kPages = {{
    {
        {6, 6, "DEELNEMERS : 1, 2, 3 of 4", true},
        {8, 6, "ALGEMEEN   : De spelers moeten om de beurt een woord", false},
        {9, 19, "van 12 letters raden, dat in een diagram van 4 bij 4", false},
        {10, 19, "letters verborgen zit.", true},
        {12, 19, "De letters van het woord zitten zodanig in het diagram,", false},
        {13, 19, "dat opeenvolgende letters van het woord ook in het", false},
        {14, 19, "diagram aan elkaar grenzen. Dit kan in alle richtingen", false},
        {15, 19, "zijn, horizontaal, vertikaal of diagonaal.", false},
        {17, 19, "Langzamerhand worden alle letters van het woord bekend", false},
        {18, 19, "gemaakt, in de juiste volgorde.", false},
    },
    {
        {6, 19, "U moet zo snel mogelijk het woord raden.", false},
        {8, 19, "Hoe sneller de speler het woord raadt, des te meer", true},
        {9, 19, "punten verdient hij daarmee.", true},
        {11, 19, "Als het woord geraden wordt, zonder dat er al letters", true},
        {12, 19, "aangegeven zijn, krijgt de speler 12 punten.", true},
        {14, 19, "Voor elke reeds gegeven letter gaat daar een punt vanaf.", true},
        {16, 19, "Winnaar is degene, die na tien ronden spelen de meeste", true},
        {17, 19, "punten heeft verzameld.", true},
    },
    {
        {6, 6, "BEDIENING COMPUTER:", true},
        {8, 19, "Als een speler aan de beurt is, moet hij eerst op een", true},
        {9, 19, "willekeurige toets drukken", true},
        {11, 19, "Zodra de speler het woord weet, moet hij op de", true},
        {12, 19, "spatiebalk drukken.", true},
        {13, 19, "Vervolgens heeft hij 25 seconden de tijd om het woord", true},
        {14, 19, "in te toetsen, gevolgd door de [Enter]-toets.", true},
        {16, 19, "Het spel kan afgebroken worden door op de [Escape]-toets", true},
        {17, 19, "te drukken.", true},
        {19, 19, "Wij wensen U veel plezier met LETTERVLOED.", false},
    },
}};

constexpr int kFirstPage = 1;
// Must match the size of kPages, as ShowPage does not check its index.
constexpr int kLastPage = 3;
void ShowPage(int page) {
  // Blanked first because the pages fill different rows: row 10 has text on page 1 and none on
  // page 2, so the old line would stay.
  screens::BlankInnerArea(4, 21);
  screens::PrintLines(kPages[page - 1]);
}

}  // namespace

void ShowInstructions() {
  screens::DrawFrame();
  screens::UsePalette(2);
  // The title's 24 characters and 47 blanks make 71, the length of the key bar's text.
  screens::PrintAt(3, 5, " INSTRUKTIES LETTERVLOED" + Blanks(47));
  screens::PrintAt(22, 5,
                   " [Esc] Hoofdmenu     [PgUp] Vorige pagina     [PgDn] Volgende pagina   ");
  screens::UsePalette(1);
  int page = kFirstPage;
  for (;;) {
    ShowPage(page);
    const Text key = screens::ChooseKey([page](const Text& k) {
      return (page > kFirstPage && k == key::kPgUp) || (page < kLastPage && k == key::kPgDn) ||
             k == key::kEsc;
    });
    if (key == key::kEsc) return;
    // Esc has returned above and the filter lets through no other key, so what is not PgDn is
    // PgUp.
    page += key == key::kPgDn ? 1 : -1;
  }
}

}  // namespace instructions
