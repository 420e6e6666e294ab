// The page that is shipped (build-web/site/): its own files, the same
// screen as the test build's page, and none of the test build's hooks.
'use strict';
const {describe, before, after, test} = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const d = require('./driver.js');

// The functions a build's program exports, as Emscripten's JavaScript of it
// (before it is bundled with the page's modules) names them, and the text
// of the site's module.
function builtProgram(site) {
  const emscripten = path.join(path.dirname(site), 'web', `${path.basename(site)}-program`);
  const glue = fs.readFileSync(path.join(emscripten, 'lettervloed.mjs'), 'utf8');
  const exported = namesIn(glue, /Module\["_(lettervloed_\w+)"\]=/g);
  const script = fs.readFileSync(path.join(site, d.siteName(site, 'lettervloed.js')), 'utf8');
  return {exported, script};
}

// The names `pattern` (with one group) finds in `text`, each once, sorted.
function namesIn(text, pattern) {
  return [...new Set([...text.matchAll(pattern)].map((match) => match[1]))].sort();
}

const kRoot = path.join(__dirname, '..', '..');
const source = (file) => fs.readFileSync(path.join(kRoot, file), 'utf8');

// The names a JSDoc typedef of web/bridge.js declares: `@typedef {{a: number, ...}} Name`
// or `@typedef {object} Name` with its `@property` lines.
function typedefNames(text, name) {
  const inline = text.match(new RegExp(`@typedef \\{\\{([^}]*)\\}\\} ${name}\\b`));
  if (inline)
    return inline[1]
      .split(',')
      .map((field) => field.split(':')[0].trim())
      .sort();
  const block = text.match(
    new RegExp(`@typedef \\{object\\} ${name}\\n((?: \\* @property [^\\n]*\\n)*)`),
  );
  assert.ok(block, `web/bridge.js declares ${name}`);
  return namesIn(block[1], /@property \{.*\} (\w+)/g);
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
    const own = builtProgram(d.kShippedSite);
    const test = builtProgram(d.kTestSite);
    assert.ok(own.exported.includes('lettervloed_key_down'));
    assert.deepEqual(
      own.exported.filter((name) => name.startsWith('lettervloed_test_')),
      [],
    );
    // The test build: the same functions and its hooks.
    assert.deepEqual(
      test.exported.filter((name) => !name.startsWith('lettervloed_test_')),
      own.exported,
    );
    assert.ok(test.exported.includes('lettervloed_test_advance'));
    // The shipped module has none of the hooks' names, nor their window object.
    for (const name of ['lettervloed_test_', 'lettervloedTest']) {
      assert.ok(!own.script.includes(name), name);
      assert.ok(test.script.includes(name), name);
    }
    const page = await openMenu(suite.browser, shipped);
    assert.equal(await page.evaluate(() => typeof window.lettervloedTest), 'undefined');
    await page.close();
  });

  test('calls the program by the names it exports, and is called by the names it declares', async () => {
    const bridge = source('web/bridge.js');
    const program = source('web/bridge.cpp');
    // Every function the program exports is called by web/bridge.js, and
    // no other: the module knows the program's names, and nothing else does.
    assert.deepEqual(
      namesIn(bridge, /program\._(lettervloed_\w+)/g),
      builtProgram(d.kShippedSite).exported,
    );
    for (const file of ['web/page.js', 'web/options.js', 'web/start.js', 'web/main.js']) {
      assert.deepEqual(namesIn(source(file), /(_lettervloed_\w+)/g), [], file);
    }
    // What the program calls on the page is what PageSide declares.
    assert.deepEqual(namesIn(program, /Module\.page\.(\w+)\(/g), typedefNames(bridge, 'PageSide'));
    // The names of the choices and the page's facts, as the program gives
    // them, are those that web/bridge.js declares.
    const page = await d.openGame(suite.browser, suite.site);
    const facts = await page.evaluate(() => lettervloedTest.facts().page);
    assert.deepEqual(Object.keys(facts).sort(), typedefNames(bridge, 'PageFacts'));
    for (const name of ['GameChoice', 'WordKind', 'Modifier', 'FileFault']) {
      const declared = bridge.match(new RegExp(`@property \\{(\\w+)\\} ${name}\\b`))[1];
      assert.deepEqual(Object.keys(facts[name]).sort(), typedefNames(bridge, declared), name);
    }
    await page.close();
  });

  test('refuses a text longer than the bytes it was handed', async () => {
    const page = await d.openGame(suite.browser, suite.site);
    const shown = await page.evaluate(() => {
      const program = lettervloedTest.program();
      const code = new TextEncoder().encode('7QK2-9MXA');
      const choose = (length) => {
        const at = program._lettervloed_hand(code.length);
        program.HEAPU8.set(code, at);
        return program._lettervloed_choose_game(
          lettervloedTest.facts().page.GameChoice.code,
          at,
          length,
        );
      };
      return {beyond: choose(code.length + 1), within: choose(code.length) !== 0};
    });
    assert.deepEqual(shown, {beyond: 0, within: true});
    await page.close();
  });
});
