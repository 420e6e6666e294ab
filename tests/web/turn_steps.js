// The steps of a turn that the turn's tests share in every engine: the words
// that run through the grid, the answer and its points, a turn opened. The
// grid and the clock's steps are the driver's.
'use strict';
const d = require('./driver.js');

// The words of the list that run through neighbouring cells of the grid,
// starting at cell `first`.
function wordsInGrid(words, letters, first) {
  const found = [];
  const walk = (word, at, used) => {
    if (letters[at] !== word[used.length]) return false;
    if (used.length === 11) return true;
    const next = [...used, at];
    for (let to = 0; to < 16; ++to) {
      const near =
        Math.abs(Math.floor(to / 4) - Math.floor(at / 4)) <= 1 &&
        Math.abs((to % 4) - (at % 4)) <= 1;
      if (near && !next.includes(to) && walk(word, to, next)) return true;
    }
    return false;
  };
  for (const word of words) {
    if (walk(word, first, [])) found.push(word);
  }
  return found;
}

// The space bar, `word` typed in lower case, Enter, and the clock moved on
// until the one player's score shows the `points` the answer is right for.
async function answer(page, word, points) {
  await d.press(page, ' ');
  await d.waitForText(page, 'Toets uw antwoord in');
  for (const letter of word.toLowerCase()) await d.press(page, letter);
  await d.waitForText(page, word);
  await d.press(page, 'Enter');
  // The rest of the word is shown a letter a second, then the points.
  const score = `║ Speler 1 ....${String(points).padStart(3)} ║`;
  await d.stepUntil(page, `the score "${score}"`, (text) => text.includes(score), 20);
  await d.waitForText(page, `GOED : U verdient ${points} punten`);
}

// A game for one player, at the ready prompt, on virtual time.
async function openTurn(browser, site) {
  const page = await d.openGame(browser, site);
  await page.evaluate(() => lettervloedTest.virtualTime());
  await d.press(page, '1');
  await d.waitForText(page, 'Kies het aantal spelers');
  await d.press(page, '1');
  await d.waitForText(page, 'Druk op een toets');
  return page;
}

module.exports = {
  wordsInGrid,
  answer,
  openTurn,
};
