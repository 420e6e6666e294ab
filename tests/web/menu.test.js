// The title screen, the menu and the instructions in chromium and Firefox:
// keys typed as real key events, the screen read from the canvas's pixels.
'use strict';
const {describe, test} = require('node:test');
const assert = require('node:assert/strict');
const d = require('./driver.js');

describe('the menu', d.skipIfMissing(), () => {
  const suite = d.servedSite();

  test("the title screen is the native program's, every cell in its colours", async () => {
    const page = await d.openGame(suite.browser, suite.site);
    const pixels = await d.assertShows(page, suite.native.menu.colour, suite.facts);
    // The middle of a blank cell is its background (blue); of a block, its
    // glyph (bright white); of the empty row 25, black.
    const {palette} = suite.facts;
    assert.equal(d.centreColor(pixels, suite.facts, 3, 10), palette[1]);
    assert.equal(d.centreColor(pixels, suite.facts, 5, 8), palette[15]); // the L's ▓
    assert.equal(d.centreColor(pixels, suite.facts, 25, 1), palette[0]);
    await page.close();
  });

  test("?mono shows the native program's monochrome display", async () => {
    const page = await d.openGame(suite.browser, suite.site, '?mono');
    await d.assertShows(page, suite.native.menu.mono, suite.facts);
    await page.close();
  });

  test('refuses other keys with the beep, Alt+1 too', async () => {
    const page = await d.openGame(suite.browser, suite.site);
    const before = await d.cells(page);
    for (const [key, modifiers] of [
      ['x', []],
      ['F1', []],
      ['1', ['Alt']],
      ['Enter', []],
    ]) {
      const beep = await d.pressRefused(page, suite.facts, key, modifiers);
      assert.ok(
        Math.abs(beep.audioStop - beep.audioStart - d.ticksInSeconds(suite.facts, 2)) < 1e-9,
        key,
      );
      assert.deepEqual(await d.cells(page), before, key);
    }
    await page.close();
  });

  test('a burst of keys: the menu refuses as many as the key buffer holds', async () => {
    const page = await d.openGame(suite.browser, suite.site);
    const from = (await d.tones(page)).length;
    const capacity = suite.facts.keyBufferCapacity;
    // All the keys come before the program wakes, then it sleeps again.
    await page.evaluate((count) => {
      const sleeps = lettervloedTest.sleeps();
      for (let i = 0; i < count; ++i) {
        window.dispatchEvent(new KeyboardEvent('keydown', {key: 'x', code: 'KeyX'}));
      }
      return new Promise((resolve) => {
        const asleep = () =>
          lettervloedTest.sleeps() > sleeps ? resolve() : setTimeout(asleep, 10);
        asleep();
      });
    }, capacity + 5);
    const beeps = (await d.tones(page)).slice(from);
    assert.equal(beeps.length, capacity);
    assert.ok(beeps.every((tone) => tone.frequency === 200));
    await page.close();
  });

  test('1 asks for the players, Esc goes back; 2 shows the three pages', async () => {
    const page = await d.openGame(suite.browser, suite.site);
    await d.press(page, '1');
    await d.waitForText(page, 'Kies het aantal spelers');
    assert.ok((await d.screenText(page)).includes('4. 4 Spelers'));
    await d.press(page, 'Escape');
    await d.waitForText(page, 'Kies een mogelijkheid');
    await d.press(page, '2');
    const pages = [
      'DEELNEMERS : 1, 2, 3 of 4',
      'U moet zo snel mogelijk het woord raden.',
      'BEDIENING COMPUTER:',
    ];
    await d.waitForText(page, pages[0]);
    await d.waitForText(
      page,
      '[Esc] Hoofdmenu     [PgUp] Vorige pagina     [PgDn] Volgende pagina',
    );
    await d.press(page, 'PageDown');
    await d.waitForText(page, pages[1]);
    await d.press(page, 'PageDown');
    await d.waitForText(page, pages[2]);
    // No page after the last: PgDn is refused.
    await d.pressRefused(page, suite.facts, 'PageDown');
    assert.ok((await d.screenText(page)).includes(pages[2]));
    await d.press(page, 'PageUp');
    await d.waitForText(page, pages[1]);
    await d.press(page, 'Escape');
    await d.waitForText(page, 'Kies een mogelijkheid');
    await d.assertShows(page, suite.native.menu.colour, suite.facts);
    await page.close();
  });

  test('9 leaves the empty screen; the next key starts again', async () => {
    const page = await d.openGame(suite.browser, suite.site);
    await d.press(page, '9');
    await d.waitForNoText(page, '░');
    const {codes, attrs} = await d.cells(page);
    assert.ok(codes.every((code) => code === 32));
    assert.ok(attrs.every((attr) => attr === 0x07));
    assert.ok(
      (await d.canvasPixels(page, suite.facts)).every((pixel) => pixel === suite.facts.palette[0]),
    );
    await d.press(page, 'a');
    await d.waitForText(page, 'Kies een mogelijkheid');
    await d.assertShows(page, suite.native.menu.colour, suite.facts);
    await page.close();
  });

  test('on a touch screen the row of keys plays', async () => {
    const page = await d.openGame(await suite.touchBrowser(), suite.site, '', d.kPhone);
    const labels = await page.$$eval('#touch-keys button', (buttons) =>
      buttons.map((b) => b.textContent),
    );
    assert.deepEqual(labels, [
      'Esc',
      'PgUp',
      'PgDn',
      '←',
      '→',
      'Del',
      '⌫',
      'Enter',
      'spatie',
      '1',
      '2',
      '3',
      '4',
      '9',
      'J',
      'N',
    ]);
    await page.tap('#touch-keys button[data-key="2"]');
    await d.waitForText(page, 'DEELNEMERS : 1, 2, 3 of 4');
    await page.tap('#touch-keys button[data-key="PageDown"]');
    await d.waitForText(page, 'U moet zo snel mogelijk het woord raden.');
    await page.tap('#touch-keys button[data-key="Escape"]');
    await d.waitForText(page, 'Kies een mogelijkheid');
    await page.close();
  });
  test('the touch keys fit a finger, and a phone upright suggests turning it', async () => {
    const upright = {
      ...d.kPhone,
      viewport: {...d.kPhone.viewport, width: 390, height: 844, isLandscape: false},
    };
    for (const [device, hint] of [
      [d.kPhone, false],
      [upright, true],
    ]) {
      const page = await d.openGame(await suite.touchBrowser(), suite.site, '', device);
      const name = `${device.viewport.width} x ${device.viewport.height}`;
      const keys = await page.$$eval('#touch-keys button', (buttons) =>
        buttons.map((button) => {
          const box = button.getBoundingClientRect();
          return {left: box.left, top: box.top, right: box.right, bottom: box.bottom};
        }),
      );
      for (const key of keys) {
        assert.ok(
          key.bottom - key.top >= 44 && key.right - key.left >= 44,
          `${name}: ${JSON.stringify(key)}`,
        );
      }
      // Room between any two keys.
      for (const [i, a] of keys.entries()) {
        for (const b of keys.slice(i + 1)) {
          const gap = Math.max(
            b.left - a.right,
            a.left - b.right,
            b.top - a.bottom,
            a.top - b.bottom,
          );
          assert.ok(gap >= 8, `${name}: keys ${gap} px apart`);
        }
      }
      // Taps are never taken for a zoom: not on the keys, the screen or the switch.
      const actions = await page.$$eval(
        '#touch-keys button, #screen, #sound-switch',
        (elements) => [
          ...new Set(elements.map((element) => getComputedStyle(element).touchAction)),
        ],
      );
      assert.deepEqual(actions, ['manipulation'], name);
      const hinted = await page.$eval('#turn-hint', (text) => ({
        text: text.textContent,
        shown: text.getBoundingClientRect().height > 0,
      }));
      assert.deepEqual(
        hinted,
        {text: 'Draai de telefoon voor een groter scherm.', shown: hint},
        name,
      );
      await page.close();
    }
  });
});
