// When the game cannot run, the page says so: never a blank page.
'use strict';
const {describe, before, after, test} = require('node:test');
const assert = require('node:assert/strict');
const d = require('./driver.js');

const kLoadFailed = 'Lettervloed kon niet worden geladen. Laad de pagina opnieuw.';

async function message(page) {
  await page.waitForFunction(() => document.getElementById('message').offsetHeight > 0);
  return page.evaluate(() => ({
    text: document.getElementById('message').textContent,
    screenShown: document.getElementById('screen').offsetHeight > 0,
  }));
}

describe('a page that cannot start', d.skipIfMissing(), () => {
  let browser;
  before(async () => {
    browser = await d.launch();
  });
  after(async () => {
    if (browser) await browser.close();
  });

  for (const file of ['lettervloed.wasm', 'lettervloed.js']) {
    test(`says so when ${file} does not load`, async () => {
      const site = await d.serveShippedSite({withhold: [d.shippedName(file)]});
      try {
        const page = await browser.newPage();
        await page.goto(site.url);
        assert.deepEqual(await message(page), {text: kLoadFailed, screenShown: false});
        await page.close();
      } finally {
        await site.close();
      }
    });
  }

  test('says so in a browser without WebAssembly', async () => {
    const site = await d.serveShippedSite();
    try {
      const page = await browser.newPage();
      await page.evaluateOnNewDocument(() => {
        delete window.WebAssembly;
      });
      await page.goto(site.url);
      assert.deepEqual(await message(page), {
        text: 'Lettervloed speelt in een browser met WebAssembly; deze browser heeft het niet.',
        screenShown: false,
      });
      assert.ok(!site.stats.requests.includes('/' + d.shippedName('lettervloed.wasm')));
      await page.close();
    } finally {
      await site.close();
    }
  });
});
