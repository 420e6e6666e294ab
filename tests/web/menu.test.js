// The title screen, the menu and the instructions in Debian's chromium:
// keys typed as real key events, the screen read from the canvas's pixels.
'use strict';
const {describe, test} = require('node:test');
const assert = require('node:assert/strict');
const d = require('./driver.js');

const skip = d.missingTools();

// The title screen with the menu, as the page shows it.
const kTitleRows = [
  '░'.repeat(79) + ' ',
  '░░░╔' + '═'.repeat(71) + '╗░░░ ',
  '░░░║' + ' '.repeat(71) + '║░░░ ',
  '░░░║' + ' '.repeat(71) + '║░░░ ',
  '░░░║   ▓     ▓▓▓▓▓ ▓▓▓▓▓ ▓▓▓▓▓ ▓▓▓▓▓ ▓▓▓▓  ▓   ▓ ▓      ▓▓▓  ▓▓▓▓▓ ▓▓▓▓    ║░░░ ',
  '░░░║   ▓     ▓       ▓     ▓   ▓     ▓   ▓ ▓   ▓ ▓     ▓   ▓ ▓     ▓   ▓   ║░░░ ',
  '░░░║   ▓     ▓▓▓▓    ▓     ▓   ▓▓▓▓  ▓▓▓▓  ▓   ▓ ▓     ▓   ▓ ▓▓▓▓  ▓   ▓   ║░░░ ',
  '░░░║   ▓     ▓       ▓     ▓   ▓     ▓  ▓   ▓ ▓  ▓     ▓   ▓ ▓     ▓   ▓   ║░░░ ',
  '░░░║   ▓▓▓▓▓ ▓▓▓▓▓   ▓     ▓   ▓▓▓▓▓ ▓   ▓   ▓   ▓▓▓▓▓  ▓▓▓  ▓▓▓▓▓ ▓▓▓▓    ║░░░ ',
  ...Array(5).fill('░░░║' + ' '.repeat(71) + '║░░░ '),
  '░░░║                         1. Lettervloed spelen                         ║░░░ ',
  '░░░║                         2. Instrukties                                ║░░░ ',
  '░░░║                         9. Einde programma                            ║░░░ ',
  '░░░║' + ' '.repeat(71) + '║░░░ ',
  '░░░║' + ' '.repeat(71) + '║░░░ ',
  '░░░║                         Kies een mogelijkheid                         ║░░░ ',
  '░░░║' + ' '.repeat(71) + '║░░░ ',
  '░░░║' + ' '.repeat(71) + '║░░░ ',
  '░░░╚' + '═'.repeat(71) + '╝░░░ ',
  '░'.repeat(26) + ' (C) 2026 by ZPR Software ' + '░'.repeat(27) + ' ',
  ' '.repeat(80),
];

// The title screen's colours: the frame bright white on red (0x4f), inside
// it bright white on blue (0x1f), the notice and what is left bright white
// on black (0x0f).
function titleAttr(row, col) {
  if (col === 80 || row === 25) return 0x0f;
  if (row === 24 && col >= 27 && col <= 52) return 0x0f;
  if (row <= 2 || row >= 23 || col <= 4 || col >= 76) return 0x4f;
  return 0x1f;
}

function allCells(attrOf) {
  const attrs = [];
  for (let row = 1; row <= 25; ++row) {
    for (let col = 1; col <= 80; ++col) attrs.push(attrOf(row, col));
  }
  return attrs;
}

async function rows(page) {
  return (await d.screenText(page)).split('\n').slice(0, 25);
}

// The tones scheduled since `from` in the page's log.
async function tonesSince(page, from) {
  return (await page.evaluate(() => lettervloedTest.tones)).slice(from);
}

async function toneCount(page) {
  return page.evaluate(() => lettervloedTest.tones.length);
}

describe('the menu', {skip: skip ? `Browser tests skipped: ${skip}` : false}, () => {
  const suite = d.servedSite();

  test('the page asks for its three files and nothing else', async () => {
    const page = await suite.browser.newPage();
    const asked = [];
    page.on('request', (request) => asked.push(request.url()));
    await page.goto(suite.site.url + '?test');
    await d.waitForText(page, 'Kies een mogelijkheid');
    assert.deepEqual(asked.sort(), [
      suite.site.url + '?test',
      suite.site.url + 'lettervloed.js',
      suite.site.url + 'lettervloed.wasm',
    ]);
    await page.close();
  });

  test('the title screen shows every cell in its colours', async () => {
    const page = await d.openGame(suite.browser, suite.site);
    assert.deepEqual(await rows(page), kTitleRows);
    const pixels = await d.canvasPixels(page);
    const {codes} = await d.cells(page);
    assert.deepEqual(d.cellsUnlike(pixels, suite.font, codes, allCells(titleAttr)), []);
    // The middle of a blank cell is its background; of a block, its glyph.
    assert.equal(d.centreColor(pixels, 3, 10), 0x0000aa);
    assert.equal(d.centreColor(pixels, 25, 1), 0x000000);
    assert.equal(d.centreColor(pixels, 5, 8), 0xffffff); // the L's ▓
    await page.close();
  });

  test('?mono shows the monochrome display', async () => {
    const page = await d.openGame(suite.browser, suite.site, '?test&mono');
    assert.deepEqual(await rows(page), kTitleRows);
    const pixels = await d.canvasPixels(page);
    const {codes} = await d.cells(page);
    assert.deepEqual(
      d.cellsUnlike(
        pixels,
        suite.font,
        codes,
        allCells(() => 0x0f),
      ),
      [],
    );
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
      const from = await toneCount(page);
      await d.press(page, key, modifiers);
      await page.waitForFunction((n) => lettervloedTest.tones.length > n, {}, from);
      const [beep] = await tonesSince(page, from);
      assert.equal(beep.frequency, 200, key);
      assert.equal(beep.lengthUnits, 64, key); // 2 ticks
      assert.ok(Math.abs(beep.audioStop - beep.audioStart - 2 / 18.2065) < 1e-9, key);
      assert.deepEqual(await d.cells(page), before, key);
    }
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
    const from = await toneCount(page);
    await d.press(page, 'PageDown');
    await page.waitForFunction((n) => lettervloedTest.tones.length > n, {}, from);
    assert.ok((await d.screenText(page)).includes(pages[2]));
    await d.press(page, 'PageUp');
    await d.waitForText(page, pages[1]);
    await d.press(page, 'Escape');
    await d.waitForText(page, 'Kies een mogelijkheid');
    assert.deepEqual(await rows(page), kTitleRows);
    await page.close();
  });

  test('9 leaves the empty screen; the next key starts again', async () => {
    const page = await d.openGame(suite.browser, suite.site);
    await d.press(page, '9');
    await d.waitForNoText(page, '░');
    const {codes, attrs} = await d.cells(page);
    assert.ok(codes.every((code) => code === 32));
    assert.ok(attrs.every((attr) => attr === 0x07));
    assert.ok((await d.canvasPixels(page)).every((pixel) => pixel === 0));
    await d.press(page, 'a');
    await d.waitForText(page, 'Kies een mogelijkheid');
    assert.deepEqual(await rows(page), kTitleRows);
    await page.close();
  });

  test('on a touch screen the row of keys plays', async () => {
    const page = await d.openGame(suite.browser, suite.site, '?test', d.kPhone);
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
      const page = await d.openGame(suite.browser, suite.site, '?test', device);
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
