// A turn in chromium and Firefox, on the page's virtual time: the clock moves
// only when the test says, so every timing is exact.
'use strict';
const {describe, test} = require('node:test');
const assert = require('node:assert/strict');
const d = require('./driver.js');
const {wordsInGrid, answer, openTurn} = require('./turn_steps.js');
const {cellIndex, gridOf, advanceTo, advanceSeconds} = d;

// Console time at the start of tick `tick`, in milliseconds, and a
// microsecond more.
function tickStartMs(facts, tick) {
  return d.ticksInSeconds(facts, tick) * 1000 + 0.001;
}

// Polls until `check` (async) gives true, for ten seconds at most.
async function eventually(check, what) {
  for (const end = Date.now() + 10000; !(await check());) {
    if (Date.now() > end) throw new Error(`never: ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

describe('a turn', d.skipIfMissing(), () => {
  const suite = d.servedSite();

  test('letters, the first mark at the third change of the second, the answer and its points', async () => {
    const page = await openTurn(suite.browser, suite.site);
    const ready = (await d.tones(page)).length;
    await d.press(page, 'x');
    await d.waitForText(page, 'Druk op de spatiebalk als U het woord weet');
    const shown = gridOf(suite.facts, await d.cells(page));
    assert.ok(shown.every((cell) => /^[A-Z]$/.test(cell.letter) && cell.attr === 0x1f));

    for (const change of [1, 2]) {
      await d.step(page);
      assert.ok(
        gridOf(suite.facts, await d.cells(page)).every((cell) => cell.attr === 0x1f),
        `${change}`,
      );
    }
    await advanceSeconds(page, 1);
    await d.waitForMark(page);
    const marked = gridOf(suite.facts, await d.cells(page));
    const first = marked.findIndex((cell) => cell.attr === suite.facts.markedAttr);
    assert.equal(marked.filter((cell) => cell.attr === suite.facts.markedAttr).length, 1);
    // The canvas shows the cells, the mark in its shown phase at the change of the second.
    const screen = await d.cells(page);
    assert.deepEqual(
      d.cellsUnlike(
        await d.canvasPixels(page, suite.facts),
        suite.facts,
        screen.codes,
        screen.attrs,
      ),
      [],
    );

    // The mark blinks: its letter gone a quarter second later, back after another.
    const mark = d.gridCell(suite.facts, Math.floor(first / 4) + 1, (first % 4) + 1);
    const {glyphHeight, glyphWidth, palette, blinkPhaseMs} = suite.facts;
    const letterShown = async () => {
      const pixels = await d.canvasPixels(page, suite.facts);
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
    await advanceTo(page, markedAt + blinkPhaseMs);
    await eventually(async () => !(await letterShown()), 'the letter gone');
    await advanceTo(page, markedAt + 2 * blinkPhaseMs);
    await eventually(letterShown, 'the letter back');

    const words = wordsInGrid(
      suite.native.words,
      marked.map((cell) => cell.letter),
      first,
    );
    assert.equal(words.length, 1, `words in the grid: ${words}`);
    await answer(page, words[0], 11);

    // The turn's tones as the queue has them, each starting where the
    // one before it stopped: the call to the keyboard, the mark, the space bar.
    const played = (await d.tones(page)).slice(ready - 6, ready + 2);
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
    await d.asleepAfter(page, () => advanceTo(page, tickStartMs(suite.facts, armed + 454)));
    const text = await d.screenText(page);
    assert.ok(text.includes('Toets uw antwoord in') && !text.includes('Uw tijd is om'));
    await advanceTo(page, tickStartMs(suite.facts, armed + 455));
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
    before.attrs[cellIndex(suite.facts, 25, 79)] = 0x07;
    const pixels = await d.canvasPixels(page, suite.facts);
    await d.press(page, 'Escape');
    await d.waitForText(page, 'Spel afbreken? (J/N)');
    await d.press(page, 'n');
    await d.waitForNoText(page, 'Spel afbreken?');
    assert.deepEqual(await d.cells(page), before);
    assert.deepEqual(await d.canvasPixels(page, suite.facts), pixels);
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
    const page = await d.openGame(await suite.touchBrowser(), suite.site, '', d.kPhone);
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
  test('a tap on the screen is a key where any key will do, and never one in the answer', async () => {
    const page = await d.openGame(await suite.touchBrowser(), suite.site, '', d.kPhone);
    await page.evaluate(() => lettervloedTest.virtualTime());
    await page.tap('#touch-keys button[data-key="1"]');
    await page.tap('#touch-keys button[data-key="1"]');
    await d.waitForText(page, 'Druk op een toets');
    // The ready prompt takes it: the letters come.
    await page.tap('#screen');
    await d.waitForText(page, 'Druk op de spatiebalk als U het woord weet');
    // The reveal refuses it, with the beep, as it refuses any key but its own.
    const before = await d.cells(page);
    const refused = await d.tonesAfter(page, () => page.tap('#screen'));
    assert.deepEqual(
      refused.map((tone) => tone.frequency),
      [200],
    );
    assert.deepEqual(await d.cells(page), before);
    // In the answer field it brings up the keyboard and types nothing.
    await page.tap('#touch-keys button[data-key=" "]');
    await d.waitForText(page, 'Toets uw antwoord in');
    await page.keyboard.sendCharacter('q');
    await d.waitForText(page, '║  Q             ║');
    await page.evaluate(() => document.getElementById('screen').focus());
    const typed = (await d.tones(page)).length;
    await page.tap('#screen');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'answer');
    await d.settle();
    await d.waitForText(page, '║  Q             ║');
    // Enter would have refused the one letter with the beep and emptied the field.
    assert.equal((await d.tones(page)).length, typed);
    await page.close();
  });
});
