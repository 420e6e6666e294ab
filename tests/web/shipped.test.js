// The page that is shipped (build-web/site/): its own files, the same
// screen as the test build's page, and none of the test build's hooks.
'use strict';
const {describe, before, after, test} = require('node:test');
const assert = require('node:assert/strict');
const d = require('./driver.js');

// The program's functions the page can call, and what else is the test build's.
async function pageFunctions(page) {
  return page.evaluate(() => ({
    functions: Object.keys(Module)
      .filter((name) => name.startsWith('_lettervloed_'))
      .sort(),
    testHooks: typeof window.lettervloedTest,
    toneLog: ConsoleWeb.toneLog,
  }));
}

// The page that is shipped, served as `site`, at its title screen in a new tab.
async function openMenu(browser, site) {
  const page = await browser.newPage();
  await d.loadShipped(page, site);
  return page;
}

describe('the page that is shipped', d.skipIfMissing(), () => {
  const suite = d.servedSite();
  let shipped;
  before(async () => {
    shipped = await d.serveShippedSite();
  });
  after(async () => {
    if (shipped) await shipped.close();
  });

  test('asks for its own files and nothing else', async () => {
    const page = await suite.browser.newPage();
    const asked = [];
    // The icon is the page's own empty data: address, which Firefox
    // reports as a request and chromium does not.
    page.on('request', (request) => {
      if (!request.url().startsWith('data:')) asked.push(request.url());
    });
    await d.loadShipped(page, shipped);
    const own = d.shippedFiles().map((name) => shipped.url + name);
    assert.deepEqual(
      asked.filter((url) => url !== shipped.url && !own.includes(url)),
      [],
    );
    for (const file of ['lettervloed.js', 'lettervloed.wasm']) {
      assert.ok(asked.includes(shipped.url + d.shippedName(file)), file);
    }
    await page.close();
  });

  test('shows the title screen as the test build does, pixel for pixel', async () => {
    const page = await openMenu(suite.browser, shipped);
    const pixels = await d.canvasPixels(page, suite.facts);
    const {codes, attrs} = suite.native.menu.colour;
    assert.deepEqual(d.cellsUnlike(pixels, suite.facts, codes, attrs), []);
    const test = await d.openGame(suite.browser, suite.site);
    assert.deepEqual(await d.canvasPixels(test, suite.facts), pixels);
    await test.close();
    await page.close();
  });

  test("has the page's functions and none of the test build's hooks", async () => {
    const page = await openMenu(suite.browser, shipped);
    const own = await pageFunctions(page);
    const test = await d.openGame(suite.browser, suite.site);
    const withHooks = await pageFunctions(test);
    assert.deepEqual(
      {testHooks: own.testHooks, toneLog: own.toneLog},
      {
        testHooks: 'undefined',
        toneLog: null,
      },
    );
    assert.ok(own.functions.includes('_lettervloed_key_down'));
    assert.deepEqual(
      own.functions.filter((name) => name.startsWith('_lettervloed_test_')),
      [],
    );
    // The test build: the same functions and its hooks.
    assert.deepEqual(
      withHooks.functions.filter((name) => !name.startsWith('_lettervloed_test_')),
      own.functions,
    );
    assert.ok(withHooks.functions.includes('_lettervloed_test_advance'));
    assert.equal(withHooks.testHooks, 'object');
    await test.close();
    await page.close();
  });
});
