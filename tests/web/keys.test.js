// Keys as a player types them, in chromium and Firefox: the PC's codes for the
// combinations a terminal gives too, the keys the game reads kept from the
// browser, and the question before the page is left during a game.
'use strict';
const {describe, test} = require('node:test');
const assert = require('node:assert/strict');
const d = require('./driver.js');

// From now on the page records, for each keydown, whether the browser's own
// action was prevented (the page's handler runs before this one).
async function recordPrevented(page) {
  await page.evaluate(() => {
    window.prevented = [];
    window.addEventListener('keydown', (event) => {
      if (!['Shift', 'Control', 'Alt', 'Meta'].includes(event.key))
        window.prevented.push(event.defaultPrevented);
    });
  });
}

// Reloads the page: 'reloaded', or the type of the dialog the browser asks
// first ('beforeunload', the "leave this page?" question), which is
// dismissed: the page stays.
async function reloadAsks(page) {
  let onDialog;
  const reloaded = page.reload().then(
    () => 'reloaded',
    () => 'refused',
  );
  // Answered only once the browser has closed its question: keys typed
  // before then are lost. Firefox's reload fails as it closes it;
  // chromium's waits on, until its time is up.
  const asked = new Promise((resolve) => {
    onDialog = async (dialog) => {
      await dialog.dismiss();
      if (d.kEngine === 'firefox') await reloaded;
      resolve(dialog.type());
    };
    page.on('dialog', onDialog);
  });
  try {
    return await Promise.race([asked, reloaded.then((how) => (how === 'reloaded' ? how : asked))]);
  } finally {
    page.off('dialog', onDialog);
  }
}

describe('the keys', d.skipIfMissing(), () => {
  const suite = d.servedSite();

  test('keeps the keys the game reads from the browser, not its reserved shortcuts', async () => {
    const page = await d.openGame(suite.browser, suite.site);
    await recordPrevented(page);
    const kept = [
      ['ArrowLeft', ['Alt']], // back
      ['Home', ['Alt']], // the home page
      ['KeyD', ['Alt']], // the address bar
      ['F11', []], // full screen
      ['F5', []], // reload
      ['KeyR', ['Control']], // reload
    ];
    const browsers = [
      ['KeyW', ['Control']],
      ['KeyT', ['Control']],
      ['KeyN', ['Control']],
      ['Tab', ['Control']],
    ];
    // At the menu each is refused with its beep, the browser's own too.
    for (const [key, modifiers] of [...kept, ...browsers])
      await d.pressRefused(page, suite.facts, key, modifiers);
    await d.press(page, 'KeyQ', ['Meta']); // Cmd+Q: the browser's alone
    await page.waitForFunction(() => window.prevented.length === 11);
    assert.deepEqual(await page.evaluate(() => window.prevented), [
      ...kept.map(() => true),
      ...browsers.map(() => false),
      false,
    ]);
    await page.close();
  });

  test('Alt+Left during a game stays in the game', async () => {
    const page = await d.openGame(suite.browser, suite.site);
    const address = page.url();
    await d.press(page, '1');
    await d.waitForText(page, 'Kies het aantal spelers');
    await recordPrevented(page);
    await d.pressRefused(page, suite.facts, 'ArrowLeft', ['Alt']);
    assert.deepEqual(await page.evaluate(() => window.prevented), [true]);
    assert.equal(page.url(), address);
    await d.press(page, '1');
    await d.waitForText(page, 'Druk op een toets');
    await page.close();
  });

  test('the PC refuses Alt+Esc, F11, F12 and Ctrl+2 at the player count; Ctrl+[ is Esc', async () => {
    const page = await d.openGame(suite.browser, suite.site);
    await d.press(page, '1');
    await d.waitForText(page, 'Kies het aantal spelers');
    const before = await d.cells(page);
    for (const [key, modifiers] of [
      ['Escape', ['Alt']],
      ['F11', []],
      ['F12', []],
      ['Digit2', ['Control']],
    ]) {
      await d.pressRefused(page, suite.facts, key, modifiers);
      assert.deepEqual(await d.cells(page), before, [...modifiers, key].join('+'));
    }
    await d.press(page, 'BracketLeft', ['Control']);
    await d.waitForText(page, 'Kies een mogelijkheid');
    await page.close();
  });

  test('leaving the page asks first during a game, and not at the menu', async () => {
    const page = await d.openGame(suite.browser, suite.site);
    await d.press(page, 'x'); // a key of the player's: the page may ask now
    assert.equal(await reloadAsks(page), 'reloaded');
    await d.waitForText(page, 'Kies een mogelijkheid');
    await d.press(page, '1');
    await d.waitForText(page, 'Kies het aantal spelers');
    assert.equal(await reloadAsks(page), 'beforeunload');
    await d.press(page, '1');
    await d.waitForText(page, 'Druk op een toets');
    assert.equal(await reloadAsks(page), 'beforeunload');
    // Abandoned: back at the menu, the page is left without a question.
    await d.press(page, 'Escape');
    await d.waitForText(page, 'Spel afbreken? (J/N)');
    await d.press(page, 'j');
    await d.waitForText(page, 'Kies een mogelijkheid');
    assert.equal(await reloadAsks(page), 'reloaded');
    await page.close();
  });
});
