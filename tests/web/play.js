// Whole games in the page on virtual time, their draws known beforehand (from
// the native program or the page's own hook): each turn's grid checked
// against its draws, the space bar after a given number of marks, the
// turn's word or a wrong one typed.
'use strict';
const assert = require('node:assert/strict');
const d = require('./driver.js');

const kNever = 13; // no space bar: every mark stands its time

function gridRows(facts, cells) {
  const letters = d.gridOf(facts, cells).map((cell) => cell.letter);
  return [0, 4, 8, 12].map((at) => letters.slice(at, at + 4).join(''));
}

// One turn at its ready prompt with `draws`, played as `plan` says:
// {claimAfter: marks before the space bar (kNever: none), right: the word typed}.
async function playTurn(page, facts, draws, plan, what) {
  await d.press(page, 'x');
  await d.waitForText(page, 'Druk op de spatiebalk');
  assert.deepEqual(gridRows(facts, await d.cells(page)), draws.grid, what);
  if (plan.claimAfter === kNever) return;
  if (plan.claimAfter > 0) {
    const [row, col] = draws.path[plan.claimAfter - 1];
    const index = d.gridCellIndex(facts, row, col);
    await d.stepUntil(page, `${what}: mark ${plan.claimAfter}`, (_, cells) => {
      return cells.attrs[index] === facts.markedAttr;
    });
  }
  await d.press(page, ' ');
  await d.waitForText(page, 'Toets uw antwoord in');
  for (const letter of plan.right ? draws.word : 'QQQQQQQQQQQQ') await d.press(page, letter);
  await d.press(page, 'Enter');
}

// From the menu, a game for `players` whose turns draw `draws` (one a
// turn, every player's in order) and are played as `plans` say; back at
// the menu after the results.
async function playGame(page, facts, players, draws, plans) {
  await page.evaluate(() => lettervloedTest.virtualTime());
  await d.press(page, '1');
  await d.waitForText(page, 'Kies het aantal spelers');
  await d.press(page, String(players));
  for (let turn = 0; turn < plans.length; ++turn) {
    const what = `turn ${turn + 1}`;
    await d.stepUntil(page, `${what}'s prompt`, (text) => text.includes('Druk op een toets'));
    await playTurn(page, facts, draws[turn], plans[turn], what);
  }
  await d.stepUntil(page, 'the results', (text) => text.includes('UITSLAG'));
  await d.press(page, 'x');
  await d.waitForText(page, 'Kies een mogelijkheid');
}

// The draws of `turns` turns of `code` in the page, from the words it has
// loaded: one object a turn.
async function pageDraws(page, code, turns) {
  return d.jsonLines(await page.evaluate((c, n) => lettervloedTest.codeDraws(c, n), code, turns));
}

// The line to share under the screen, once it shows.
async function shareLine(page) {
  await page.waitForFunction(() => !document.getElementById('share').hidden);
  return page.evaluate(() => document.getElementById('share-line').textContent);
}

module.exports = {kNever, playTurn, playGame, pageDraws, shareLine};
