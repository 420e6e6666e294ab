// A turn in Debian's chromium, on the page's virtual time: the clock moves
// only when the test says, so every timing is exact.
'use strict';
const {describe, test} = require('node:test');
const assert = require('node:assert/strict');
const d = require('./driver.js');

const skip = d.missingTools();

const kMarked = 0xf0; // the blinking mark: black on light grey, blinking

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

// Console time at the start of tick `tick`, in milliseconds, and a
// microsecond more.
function tickStartMs(facts, tick) {
  return d.ticksInSeconds(facts, tick) * 1000 + 0.001;
}

// A real moment for the page to act on what it was given: where nothing
// is to change.
function settle() {
  return new Promise((resolve) => setTimeout(resolve, 100));
}

// Polls until `check` (async) gives true, for ten seconds at most.
async function eventually(check, what) {
  for (const end = Date.now() + 10000; !(await check());) {
    if (Date.now() > end) throw new Error(`never: ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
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

async function tones(page) {
  return page.evaluate(() => lettervloedTest.tones);
}

describe('a turn', {skip: skip ? `Browser tests skipped: ${skip}` : false}, () => {
  const suite = d.servedSite();

  test('letters, the first mark at the third change of the second, the answer and its points', async () => {
    const page = await openTurn(suite.browser, suite.site);
    const ready = (await tones(page)).length;
    await d.press(page, 'x');
    await d.waitForText(page, 'Druk op de spatiebalk als U het woord weet');
    const shown = d.gridOf(suite.facts, await d.cells(page));
    assert.ok(shown.every((cell) => /^[A-Z]$/.test(cell.letter) && cell.attr === 0x1f));

    for (const change of [1, 2]) {
      await d.advanceSeconds(page, 1);
      await settle();
      assert.ok(
        d.gridOf(suite.facts, await d.cells(page)).every((cell) => cell.attr === 0x1f),
        `${change}`,
      );
    }
    await d.advanceSeconds(page, 1);
    await page.waitForFunction(
      (at) => lettervloedTest.screen().attrs.includes(at),
      {polling: 20},
      kMarked,
    );
    const marked = d.gridOf(suite.facts, await d.cells(page));
    const first = marked.findIndex((cell) => cell.attr === kMarked);
    assert.equal(marked.filter((cell) => cell.attr === kMarked).length, 1);
    // The canvas shows the cells, the mark in its shown phase at the change of the second.
    const screen = await d.cells(page);
    assert.deepEqual(
      d.cellsUnlike(await d.canvasPixels(page), suite.facts, screen.codes, screen.attrs),
      [],
    );

    // The mark blinks: its letter gone a quarter second later, back after another.
    const mark = d.gridCell(Math.floor(first / 4) + 1, (first % 4) + 1);
    const {glyphHeight, glyphWidth, palette, blinkPhaseMs} = suite.facts;
    const letterShown = async () => {
      const pixels = await d.canvasPixels(page);
      for (let line = 0; line < glyphHeight; ++line) {
        for (let x = 0; x < glyphWidth; ++x) {
          const pixel = d.cellPixel(pixels, suite.facts, mark.row - 1, mark.col - 1, line, x);
          if (pixel === palette[0]) return true;
        }
      }
      return false;
    };
    assert.equal(await letterShown(), true);
    const markedAt = await page.evaluate(() => lettervloedTest.nowMs());
    await d.advanceTo(page, markedAt + blinkPhaseMs);
    await eventually(async () => !(await letterShown()), 'the letter gone');
    await d.advanceTo(page, markedAt + 2 * blinkPhaseMs);
    await eventually(letterShown, 'the letter back');

    const words = wordsInGrid(
      suite.native.words,
      marked.map((cell) => cell.letter),
      first,
    );
    assert.equal(words.length, 1, `words in the grid: ${words}`);
    await d.press(page, ' ');
    await d.waitForText(page, 'Toets uw antwoord in');
    for (const letter of words[0].toLowerCase()) await d.press(page, letter);
    await d.waitForText(page, words[0]);
    await d.press(page, 'Enter');
    // The rest of the word is shown a letter a second, then the points.
    const scored = '║ Speler 1 .... 11 ║';
    for (let second = 0; second < 20; ++second) {
      if ((await d.screenText(page)).includes(scored)) break;
      await d.advanceSeconds(page, 1);
      await settle();
    }
    await d.waitForText(page, 'GOED : U verdient 11 punten');
    await d.waitForText(page, scored);

    // The turn's tones as the queue has them, each starting where the
    // one before it stopped: the call to the keyboard, the mark, the space bar.
    const played = (await tones(page)).slice(ready - 6, ready + 2);
    assert.deepEqual(
      played.map((tone) => [tone.frequency, tone.lengthUnits]),
      [
        [1500, 22],
        [30000, 22],
        [1500, 22],
        [30000, 22],
        [1500, 22],
        [30000, 22],
        [300, 16],
        [1000, 160],
      ],
    );
    for (let i = 1; i < 6; ++i) {
      assert.equal(played[i].startUnits, played[i - 1].startUnits + 22);
      assert.ok(Math.abs(played[i].audioStart - played[i - 1].audioStop) < 1e-9);
    }
    for (const tone of played) {
      const seconds = d.ticksInSeconds(
        suite.facts,
        tone.lengthUnits / suite.facts.toneUnitsPerTick,
      );
      assert.ok(Math.abs(tone.audioStop - tone.audioStart - seconds) < 1e-9);
    }
    await page.close();
  });

  test('the time is up 455 ticks after the prompt', async () => {
    const page = await openTurn(suite.browser, suite.site);
    await d.press(page, 'x');
    await d.waitForText(page, 'Druk op de spatiebalk als U het woord weet');
    await d.press(page, ' ');
    await d.waitForText(page, 'Toets uw antwoord in');
    const armed = await page.evaluate(() => lettervloedTest.ticks());
    await d.advanceTo(page, tickStartMs(suite.facts, armed + 454));
    await settle();
    const text = await d.screenText(page);
    assert.ok(text.includes('Toets uw antwoord in') && !text.includes('Uw tijd is om'));
    await d.advanceTo(page, tickStartMs(suite.facts, armed + 455));
    await d.waitForText(page, 'Uw tijd is om !!!!!');
    await page.close();
  });

  test('the abort dialog: N restores the screen, J leaves the game', async () => {
    const page = await openTurn(suite.browser, suite.site);
    await d.press(page, 'x');
    await d.waitForText(page, 'Druk op de spatiebalk als U het woord weet');
    const before = await d.cells(page);
    // The dialog finds the colours by writing a blank at row 25, column 79,
    // and leaves it light grey on black.
    before.attrs[d.cellIndex(suite.facts, 25, 79)] = 0x07;
    const pixels = await d.canvasPixels(page);
    await d.press(page, 'Escape');
    await d.waitForText(page, 'Spel afbreken? (J/N)');
    await d.press(page, 'n');
    await d.waitForNoText(page, 'Spel afbreken?');
    assert.deepEqual(await d.cells(page), before);
    assert.deepEqual(await d.canvasPixels(page), pixels);
    await d.press(page, 'Escape');
    await d.waitForText(page, 'Spel afbreken? (J/N)');
    await d.press(page, 'j');
    await d.waitForText(page, 'Kies een mogelijkheid');
    assert.ok((await d.screenText(page)).includes('1. Lettervloed spelen'));
    await page.close();
  });

  test('a hidden tab stops the clock, and the screen comes back whole', async () => {
    // On the real clock here: the page itself is hidden.
    const page = await d.openGame(suite.browser, suite.site);
    await d.press(page, '1');
    await d.press(page, '1');
    await d.press(page, 'x');
    await d.waitForText(page, 'Druk op de spatiebalk als U het woord weet');
    const other = await suite.browser.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.hidden);
    const hidden = await page.evaluate(() => lettervloedTest.ticks());
    await new Promise((resolve) => setTimeout(resolve, 1000));
    assert.equal(await page.evaluate(() => lettervloedTest.ticks()), hidden);
    const screen = await d.cells(page);
    await page.bringToFront();
    await page.waitForFunction((at) => lettervloedTest.ticks() > at, {polling: 20}, hidden);
    assert.deepEqual((await d.cells(page)).codes, screen.codes);
    await other.close();
    await page.close();
  });

  test('on a phone the answer comes from its own keyboard', async () => {
    const page = await d.openGame(suite.browser, suite.site, '', d.kPhone);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    for (const [key, shows] of [
      ['1', 'Kies het aantal spelers'],
      ['1', 'Druk op een toets'],
      ['J', 'spatiebalk'],
      [' ', 'Toets uw antwoord in'],
    ]) {
      await page.tap(`#touch-keys button[data-key="${key}"]`);
      await d.waitForText(page, shows);
    }
    // The space bar's tap brought up the keyboard: text comes as input, without keys.
    assert.equal(await page.evaluate(() => document.activeElement.id), 'answer');
    for (const letter of 'qu') await page.keyboard.sendCharacter(letter);
    await d.waitForText(page, '║  QU            ║');
    await page.tap('#touch-keys button[data-key="Backspace"]');
    await d.waitForText(page, '║  Q             ║');
    await page.close();
  });
});
