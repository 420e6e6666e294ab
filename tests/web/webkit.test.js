// The page in WebKit (MiniBrowser through WebKitWebDriver, under Xvfb): the
// title screen as the native program shows it, and a turn played with keys
// to its answer and points.
'use strict';
const {describe, before, after, test} = require('node:test');
const assert = require('node:assert/strict');
const d = require('./driver.js');
const {wordsInGrid, answer, openTurn} = require('./turn_steps.js');
const {missingWebKit, startWebKit} = require('./webkit.js');

describe('in WebKit', d.skipIfMissing(missingWebKit()), () => {
  let webkit;
  let site;
  let facts;
  before(async () => {
    site = await d.serveTestSite();
    webkit = await startWebKit();
    facts = await d.pageFacts(webkit.browser, site);
  });
  after(async () => {
    if (webkit) await webkit.close();
    if (site) await site.close();
  });

  test("the title screen is the native program's, on the canvas too, ?mono too", async () => {
    for (const [query, native] of [
      ['', d.native().menu.colour],
      ['?mono', d.native().menu.mono],
    ]) {
      const page = await d.openGame(webkit.browser, site, query);
      await d.assertShows(page, native, facts, query);
      await page.close();
    }
  });

  test('a turn: the space bar before the first mark, the word typed, 12 points', async () => {
    const page = await openTurn(webkit.browser, site);
    await d.press(page, 'x');
    await d.waitForText(page, 'Druk op de spatiebalk als U het woord weet');
    const letters = d.gridOf(facts, await d.cells(page)).map((cell) => cell.letter);
    // Each word once, though a path may run through the grid from two of its cells.
    const words = [
      ...new Set(letters.flatMap((_, first) => wordsInGrid(d.native().words, letters, first))),
    ];
    assert.equal(words.length, 1, `words in the grid: ${words}`);
    await answer(page, words[0], 12);
    await page.close();
  });
});
