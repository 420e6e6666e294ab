// Game codes in the page: the same draws as the native program's, the
// address's ?spel=CODE and ?dag, the control under the screen, and the line
// to share after a game played with a code.
'use strict';
const {describe, test} = require('node:test');
const assert = require('node:assert/strict');
const d = require('./driver.js');
const play = require('./play.js');

const kCodes = ['7QK2-9MXA', '00000000', 'ZZZZ-ZZZZ', 'dead-beef', 'L0I1-OAB3'];
const kNever = play.kNever;

async function notes(page) {
  return page.evaluate(() => ({
    game: document.getElementById('game-note').textContent,
    mode: document.getElementById('game-mode').value,
    code: document.getElementById('game-code').value,
    address: location.search,
  }));
}

// The page's local date as YYYY-MM-DD.
function pageDate(page) {
  return page.evaluate(() => {
    const now = new Date();
    const two = (n) => String(n).padStart(2, '0');
    return `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}`;
  });
}

describe('game codes', d.skipIfMissing(), () => {
  const suite = d.servedSite();

  test("five codes draw the native program's ten turns, path, word and fillers", async () => {
    const {page, context} = await d.openFresh(suite.browser, suite.site);
    const native = d.nativeDraws(kCodes).trim().split('\n');
    const own = [];
    for (const code of kCodes) {
      own.push(
        ...(await page.evaluate((c) => lettervloedTest.codeDraws(c, 10), code)).trim().split('\n'),
      );
    }
    assert.equal(native.length, 50);
    assert.deepEqual(own, native);
    assert.deepEqual(
      [...new Set(native.map((line) => JSON.parse(line).code))],
      ['7QK2-9MXA', '0000-0000', 'ZZZZ-ZZZZ', 'DEAD-BEEF', '1011-0AB3'],
    );
    await context.close();
  });

  test('?spel with no code says so under the screen and starts nothing', async () => {
    const context = await suite.browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(suite.site.url + '?spel=7QK2-9MXU');
    await page.waitForFunction(() => document.getElementById('game-note').textContent !== '');
    assert.deepEqual(await notes(page), {
      game: '"7QK2-9MXU" is geen spelcode: een code heeft 8 letters en cijfers, zoals 7QK2-9MXA.',
      mode: 'code',
      code: '7QK2-9MXU',
      address: '?spel=7QK2-9MXU',
    });
    await page.keyboard.press('1');
    await new Promise((resolve) => setTimeout(resolve, 200));
    assert.equal(await page.evaluate(() => lettervloedTest.blits()), 0, 'the screen stays empty');
    assert.ok(!(await d.screenText(page)).includes('Kies een mogelijkheid'));

    // A good code typed under the screen starts the program.
    await page.click('#game-code', {count: 3});
    await page.keyboard.type('7qk29mxa');
    await page.keyboard.press('Enter');
    await d.waitForText(page, 'Kies een mogelijkheid');
    assert.deepEqual(await notes(page), {
      game: '',
      mode: 'code',
      code: '7QK2-9MXA',
      address: '?spel=7QK2-9MXA',
    });
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    await context.close();
  });

  test('the control: a code typed and kept after a reload, a bad one refused', async () => {
    const {page, context} = await d.openFresh(suite.browser, suite.site, '?mono');
    await page.select('#game-mode', 'code');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'game-code');
    await page.keyboard.type('12');
    await page.keyboard.press('Enter');
    assert.equal(
      (await notes(page)).game,
      '"12" is geen spelcode: een code heeft 8 letters en cijfers, zoals 7QK2-9MXA.',
    );
    assert.ok((await d.screenText(page)).includes('Kies een mogelijkheid'), 'the menu, untouched');
    await page.click('#game-code', {count: 3});
    await page.keyboard.type('dead-beef');
    await page.keyboard.press('Enter');
    assert.deepEqual(await notes(page), {
      game: '',
      mode: 'code',
      code: 'DEAD-BEEF',
      address: '?mono&spel=DEAD-BEEF',
    });
    // Plain address, the choice remembered.
    await page.goto(suite.site.url);
    await d.waitForText(page, 'Kies een mogelijkheid');
    assert.deepEqual(await notes(page), {game: '', mode: 'code', code: 'DEAD-BEEF', address: ''});
    await page.select('#game-mode', 'willekeurig');
    assert.equal((await notes(page)).address, '');
    await page.goto(suite.site.url);
    await d.waitForText(page, 'Kies een mogelijkheid');
    assert.equal((await notes(page)).mode, 'willekeurig');
    await context.close();
  });

  test("?dag plays the day's game: the native draws of the date, its line to share", async () => {
    const {page, context} = await d.openFresh(suite.browser, suite.site, '?spel=7QK2-9MXA&dag');
    assert.equal((await notes(page)).mode, 'dag', 'the last of the two counts');
    const day = await pageDate(page);
    const draws = d.jsonLines(d.nativeDraws([day]));
    await play.playGame(page, suite.facts, 1, draws, Array(10).fill({claimAfter: 0, right: true}));
    assert.equal(
      await play.shareLine(page),
      `Lettervloed dag ${day} | ingebouwde woorden | Speler 1: 120 (12 12 12 12 12 12 12 12 12 12)`,
    );
    await context.close();
  });

  test('a game of two players with a code: its line to share, shared', async () => {
    const {page, context} = await d.openFresh(suite.browser, suite.site, '?spel=7QK2-9MXA');
    const draws = await play.pageDraws(page, '7QK2-9MXA', 20);
    // Turns 1, 3, ..., 19 are player 1's; 2, 4, ..., 20 player 2's.
    const plans = [
      [0, true],
      [0, false],
      [1, true],
      [5, true],
      [2, true],
      [kNever, true],
      [3, true],
      [1, true],
      [4, true],
      [12, true],
      [5, true],
      [0, true],
      [6, true],
      [3, false],
      [7, true],
      [kNever, false],
      [8, true],
      [2, true],
      [9, true],
      [11, true],
    ].map(([claimAfter, right]) => ({claimAfter, right}));
    await play.playGame(page, suite.facts, 2, draws, plans);
    const line =
      'Lettervloed spel 7QK2-9MXA | ingebouwde woorden' +
      ' | Speler 1: 75 (12 11 10 9 8 7 6 5 4 3) | Speler 2: 41 (0 7 0 11 0 12 0 0 10 1)';
    assert.equal(await play.shareLine(page), line);

    // Without Web Share, to the clipboard, confirmed. What the page writes is
    // seen on its way to the real clipboard: Firefox has no 'clipboard-read'
    // permission for WebDriver BiDi to grant, to read it back.
    assert.equal(await page.evaluate(() => typeof navigator.share), 'undefined');
    await page.evaluate(() => {
      const write = navigator.clipboard.writeText.bind(navigator.clipboard);
      navigator.clipboard.writeText = (text) => {
        window.copiedText = text;
        return write(text);
      };
    });
    await page.click('#share-button');
    await page.waitForFunction(() => !document.getElementById('share-done').hidden);
    assert.equal(
      await page.evaluate(() => document.getElementById('share-done').textContent),
      'gekopieerd',
    );
    assert.equal(await page.evaluate(() => window.copiedText), line);
    // With Web Share, the line is handed to it.
    await page.evaluate(() => {
      navigator.share = async (data) => {
        window.sharedData = data;
      };
    });
    await page.click('#share-button');
    await page.waitForFunction(() => window.sharedData);
    assert.deepEqual(await page.evaluate(() => window.sharedData), {text: line});
    await context.close();
  });
});
