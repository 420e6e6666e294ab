// The page for assistive technology and the keyboard: the screen's text,
// the labelled answer field, Tab for the browser, and a page without
// JavaScript that says what it needs.
'use strict';
const {describe, test} = require('node:test');
const assert = require('node:assert/strict');
const d = require('./driver.js');

// The title screen's rows as the copy gives them: no frame, shade or
// block letters, no runs of blanks.
const kTitleCopy = [
  ...Array(14).fill(''),
  '1. Lettervloed spelen',
  '2. Instrukties',
  '9. Einde programma',
  '',
  '',
  'Kies een mogelijkheid',
  '',
  '',
  '',
  '(C) 2026 by ZPR Software',
  '',
];

async function copyRows(page) {
  return page.$$eval('#screen-text > div', (rows) => rows.map((row) => row.textContent));
}

async function liveRows(page) {
  return page.$$eval('#screen-text > div', (rows) =>
    rows.flatMap((row, index) =>
      row.getAttribute('aria-live') ? [[index + 1, row.getAttribute('aria-live')]] : [],
    ),
  );
}

// The names the accessibility tree gives for `role`.
async function namesOf(page, role) {
  const names = [];
  const walk = (node) => {
    if (node.role === role) names.push(node.name);
    for (const child of node.children || []) walk(child);
  };
  walk(await page.accessibility.snapshot());
  return names;
}

// How many elements of `role` (named `name`) the accessibility tree has,
// by puppeteer's ARIA query: chromium answers it from DevTools, Firefox
// from WebDriver BiDi's accessibility locator.
async function accessibleCount(page, role, name = '') {
  return (await page.$$(`::-p-aria(${name}[role="${role}"])`)).length;
}

// A tab without JavaScript: {page, close}. Chromium switches scripts off a
// tab; Firefox's WebDriver BiDi cannot (no emulation.setScriptingEnabled),
// so there it is a browser of its own with them off.
async function pageWithoutScript(browser) {
  if (d.kEngine === 'firefox') {
    const own = await d.launch({javascript: false});
    return {page: await own.newPage(), close: () => own.close()};
  }
  const page = await browser.newPage();
  await page.setJavaScriptEnabled(false);
  return {page, close: () => page.close()};
}

describe('open to everyone', d.skipIfMissing(), () => {
  const suite = d.servedSite();

  test('the screen is there as text, its message line and answer row read out', async () => {
    const page = await d.openGame(suite.browser, suite.site);
    assert.deepEqual(await copyRows(page), kTitleCopy);
    assert.deepEqual(await liveRows(page), [
      [18, 'polite'],
      [22, 'polite'],
    ]);
    await d.press(page, '2');
    await d.waitForText(page, 'DEELNEMERS : 1, 2, 3 of 4');
    const rows = await copyRows(page);
    assert.equal(rows[2], 'INSTRUKTIES LETTERVLOED');
    assert.equal(rows[7], 'ALGEMEEN : De spelers moeten om de beurt een woord');
    assert.equal(rows[21], '[Esc] Hoofdmenu [PgUp] Vorige pagina [PgDn] Volgende pagina');
    await page.close();
  });

  test('the copy changes with the cells, not with the blink', async () => {
    const page = await d.openGame(suite.browser, suite.site);
    await page.evaluate(() => {
      lettervloedTest.virtualTime();
      window.copyChanges = 0;
      new MutationObserver((records) => (window.copyChanges += records.length)).observe(
        document.getElementById('screen-text'),
        {subtree: true, childList: true, characterData: true},
      );
    });
    await d.press(page, '1');
    await d.press(page, '1');
    await d.waitForText(page, 'Druk op een toets');
    assert.equal((await copyRows(page))[21], 'Speler 1 ...... Druk op een toets');
    await d.press(page, 'x');
    await d.waitForText(page, 'Druk op de spatiebalk als U het woord weet');
    // Three changes of the second to the first mark, then its blink.
    for (let change = 0; change < 3; ++change) await d.advanceSeconds(page, 1);
    await d.waitForMark(page);
    await d.settle();
    const changes = await page.evaluate(() => window.copyChanges);
    const blits = await page.evaluate(() => lettervloedTest.blits());
    for (const turn of [1, 2]) {
      await page.evaluate((ms) => lettervloedTest.advance(ms), suite.facts.blinkPhaseMs);
      await page.waitForFunction(
        (n) => lettervloedTest.blits() > n,
        {polling: 20},
        blits + turn - 1,
      );
    }
    await d.settle();
    assert.equal(await page.evaluate(() => window.copyChanges), changes);
    await page.close();
  });

  test('Tab and Shift+Tab move the focus, and the space bar works the sound switch', async () => {
    const page = await d.openGame(suite.browser, suite.site);
    const focused = () => page.evaluate(() => document.activeElement.id);
    const tones = (await d.tones(page)).length;
    assert.equal(await focused(), 'screen');
    await d.press(page, 'Tab');
    assert.equal(await focused(), 'sound');
    await d.press(page, 'Tab', ['Shift']);
    assert.equal(await focused(), 'screen');
    await d.press(page, 'Tab');
    await d.press(page, ' ');
    assert.equal(await page.$eval('#sound', (box) => box.checked), false);
    // The switch gives the focus back to the screen.
    assert.equal(await focused(), 'screen');
    await d.settle();
    // The menu heard none of these keys: it would have refused each with a beep.
    assert.equal((await d.tones(page)).length, tones);
    await page.close();
  });

  test('the answer field is labelled and takes the focus while it is open', async () => {
    const page = await d.openGame(suite.browser, suite.site);
    const answer = () =>
      page.$eval('#answer', (field) => ({
        tabIndex: field.tabIndex,
        hidden: field.getAttribute('aria-hidden'),
      }));
    assert.equal(await accessibleCount(page, 'textbox'), 1);
    assert.equal(await accessibleCount(page, 'textbox', 'Antwoord'), 1);
    assert.deepEqual(await answer(), {tabIndex: -1, hidden: null});
    for (const [key, shows] of [
      ['1', 'Kies het aantal spelers'],
      ['1', 'Druk op een toets'],
      ['x', 'spatiebalk'],
      [' ', 'Toets uw antwoord in'],
    ]) {
      await d.press(page, key);
      await d.waitForText(page, shows);
    }
    await page.waitForFunction(() => document.getElementById('answer').tabIndex === 0);
    await d.press(page, 'Tab');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'answer');
    await d.press(page, 'q');
    await d.waitForText(page, '║  Q             ║');
    await page.close();
  });

  test('without JavaScript, a message in the middle of the page and nothing else', async () => {
    const {page, close} = await pageWithoutScript(suite.browser);
    await page.goto(suite.site.url);
    const shown = await page.evaluate(() => {
      const box = (id) => document.getElementById(id).getBoundingClientRect();
      const message = box('no-script');
      return {
        middle: [(message.left + message.right) / 2, (message.top + message.bottom) / 2],
        window: [innerWidth / 2, innerHeight / 2],
        sound: box('sound').height,
        screen: box('screen').height,
      };
    });
    assert.ok(Math.abs(shown.middle[0] - shown.window[0]) < 1, `${shown.middle}`);
    assert.ok(Math.abs(shown.middle[1] - shown.window[1]) < 1, `${shown.middle}`);
    assert.equal(shown.sound, 0);
    assert.equal(shown.screen, 0);
    await close();
  });

  test(
    "the accessibility tree's text: the screen's, and without JavaScript the message alone",
    {
      skip:
        d.kEngine === 'firefox' &&
        "needs chromium's DevTools (Accessibility.getFullAXTree, page.accessibility.snapshot): WebDriver BiDi's accessibility locator finds elements by role and name, and none for the screen's text",
    },
    async () => {
      const page = await d.openGame(suite.browser, suite.site);
      assert.ok((await namesOf(page, 'StaticText')).includes('Kies een mogelijkheid'));
      await page.close();
      const blank = await pageWithoutScript(suite.browser);
      await blank.page.goto(suite.site.url);
      assert.deepEqual(await namesOf(blank.page, 'StaticText'), [
        'Lettervloed speelt in een browser met JavaScript. Zet JavaScript aan en laad de pagina opnieuw.',
      ]);
      await blank.close();
    },
  );
});
