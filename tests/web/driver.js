// What the browser tests and benchmarks share: the test build's page served
// on 127.0.0.1, Debian's chromium or firefox-esr headless (LETTERVLOED_BROWSER),
// real key events, the screen read from the canvas's pixels (beside the
// page's test hook for its cells), and what the native program shows, to
// compare the page with.
'use strict';
const childProcess = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const assert = require('node:assert/strict');
const {before, after} = require('node:test');
const {serve} = require('../../tools/serve-web.js');
const {hashedNameOf} = require('../../tools/hashed_name.js');

// Where ctest says (LETTERVLOED_WEB_BUILD, LETTERVLOED_NATIVE_REFERENCE), else
// where scripts/build-web and the native build put them.
const kRoot = path.resolve(__dirname, '../..');
const kBuild = process.env.LETTERVLOED_WEB_BUILD || path.join(kRoot, 'build-web');
const kTestSite = path.join(kBuild, 'test-site');
const kShippedSite = path.join(kBuild, 'site');
// The test build's page as linked, before tools/hash-site.js made it a site.
const kLinkedTestSite = path.join(kBuild, 'linked', 'test-site');
const kNativeReference =
  process.env.LETTERVLOED_NATIVE_REFERENCE || path.join(kRoot, 'build', 'web_native_reference');
// The native program, and its tool that prints the draws of game codes.
const kNativeGame = process.env.LETTERVLOED_GAME || path.join(kRoot, 'build', 'lettervloed');
const kCodeDraws =
  process.env.LETTERVLOED_CODE_DRAWS || path.join(kRoot, 'build', 'game_code_draws');
// The browsers puppeteer-core drives: Debian's chromium over the DevTools
// protocol, Debian's firefox-esr over WebDriver BiDi. Each is the one its
// variable names (CHROMIUM, FIREFOX), else the first on the PATH.
const kEngines = {
  chromium: {variable: 'CHROMIUM', program: 'chromium', package: 'chromium'},
  firefox: {variable: 'FIREFOX', program: 'firefox-esr', package: 'firefox-esr'},
};
// The engine the tests run in: LETTERVLOED_BROWSER, chromium unless it says.
const kEngine = process.env.LETTERVLOED_BROWSER || 'chromium';

// The program that the environment's `variable` names, else the first
// `program` on the PATH.
function findProgram(variable, program) {
  if (process.env[variable]) return process.env[variable];
  const dirs = (process.env.PATH || '').split(path.delimiter);
  const found = dirs.map((dir) => path.join(dir, program)).find((file) => fs.existsSync(file));
  return found || path.join('/usr/bin', program);
}

function executableOf(engine) {
  return findProgram(kEngines[engine].variable, kEngines[engine].program);
}

function hasPuppeteer() {
  try {
    require.resolve('puppeteer-core');
    return true;
  } catch {
    return false;
  }
}

function missingTools(engine = kEngine) {
  if (!kEngines[engine]) return `no engine "${engine}" (LETTERVLOED_BROWSER: chromium or firefox)`;
  if (!hasPuppeteer()) return 'no puppeteer-core (scripts/setup-deps installs it with npm)';
  if (!fs.existsSync(executableOf(engine))) {
    return `no ${kEngines[engine].program} (Debian package ${kEngines[engine].package})`;
  }
  return missingPages();
}

// A suite's options: skipped, saying why in the words that CTest counts as
// a skip, where `missing` names what is missing.
function skipIfMissing(missing = missingTools()) {
  return {skip: missing ? `Browser tests skipped: ${missing}` : false};
}

// What every engine's tests need: both pages built, and the native reference.
function missingPages() {
  for (const site of [kShippedSite, kTestSite]) {
    if (!fs.existsSync(path.join(site, 'sw.js'))) {
      return `the page is not built in ${site} (scripts/build-web)`;
    }
  }
  for (const tool of [kNativeReference, kNativeGame, kCodeDraws]) {
    if (!fs.existsSync(tool)) return `the native build has no ${tool} (cmake --build build)`;
  }
  return null;
}

// The name the site that is shipped gives a file of the page: its contents'
// hash in it (lettervloed.wasm: lettervloed.<hash>.wasm).
function shippedName(plain) {
  return siteName(kShippedSite, plain);
}

// The name a file of the page has in the site `folder`: of the names by its
// contents there (the build before keeps its own for one more build), the
// one that the build's page or service worker names.
function siteName(folder, plain) {
  const hashed = hashedNameOf(plain);
  const named = ['index.html', 'sw.js']
    .map((file) => fs.readFileSync(path.join(folder, file), 'utf8'))
    .join('\n');
  return fs.readdirSync(folder).find((name) => hashed.test(name) && named.includes(name));
}

// The native program's menu screens and words (tests/web/native_reference.cpp).
let nativeReference = null;
function native() {
  if (nativeReference === null) {
    nativeReference = JSON.parse(childProcess.execFileSync(kNativeReference, {encoding: 'utf8'}));
  }
  return nativeReference;
}

// The native draws of game codes or days (YYYY-MM-DD), each turn's as
// game_code_draws prints them: `args` are its arguments.
function nativeDraws(args) {
  return childProcess.execFileSync(kCodeDraws, args, {encoding: 'utf8'});
}

// What the native program says of the word file `name` in `dir` with
// --check: its report, or why the file is refused.
function nativeWordReport(dir, name) {
  const run = childProcess.spawnSync(kNativeGame, ['--words', name, '--check'], {
    cwd: dir,
    encoding: 'utf8',
  });
  return run.stdout || run.stderr.replace(/^lettervloed: /, '');
}

// JSON lines, an object each.
function jsonLines(text) {
  return text
    .trim()
    .split('\n')
    .map((line) => JSON.parse(line));
}

// The browser of `engine`, headless. With `touch`, one whose pointer is a
// touch screen's (Firefox's BiDi cannot emulate one a tab, as chromium's
// page.emulate does, so there it is the whole browser's setting). With
// `scale`, one with that many device pixels a CSS pixel, as a real screen
// has them (the page then lays out in device pixels, which an emulated
// scale does not). Without `javascript`, Firefox runs no scripts (its
// WebDriver BiDi cannot switch them off a tab, as chromium's DevTools can).
async function launch({engine = kEngine, touch = false, scale = null, javascript = true} = {}) {
  const puppeteer = require('puppeteer-core');
  const executablePath = executableOf(engine);
  const defaultViewport = {width: 1280, height: 900};
  if (engine === 'firefox') {
    // A touch screen's: a coarse pointer, and touch events as a phone has them.
    const touchScreen = {
      'ui.primaryPointerCapabilities': 1,
      'ui.allPointerCapabilities': 1,
      'dom.w3c_touch_events.enabled': 1,
    };
    // Without a sound server Firefox's audio never runs (chromium plays
    // into a fake device): its own stand-in for a sound card.
    const prefs = {'media.cubeb.force_mock_context': true};
    if (scale) prefs['layout.css.devPixelsPerPx'] = String(scale);
    if (!javascript) prefs['javascript.enabled'] = false;
    return puppeteer.launch({
      browser: 'firefox',
      executablePath,
      headless: true,
      defaultViewport: scale ? null : defaultViewport,
      extraPrefsFirefox: {...prefs, ...(touch ? touchScreen : {})},
    });
  }
  const root = process.getuid && process.getuid() === 0;
  return puppeteer.launch({
    executablePath,
    headless: true,
    args: [
      ...(root ? ['--no-sandbox'] : []),
      '--window-size=1280,900',
      ...(scale ? [`--force-device-scale-factor=${scale}`] : []),
    ],
    defaultViewport: scale ? null : defaultViewport,
  });
}

// A window of `width` x `height` CSS pixels for `page`, keeping the
// browser's device pixels; with `touch`, a touch screen (in Firefox the
// browser's own, from launch).
async function setWindow(page, {width, height, touch = false}) {
  if (kEngine === 'firefox') return page.setViewport({width, height});
  const session = await page.createCDPSession();
  await session.send('Emulation.setDeviceMetricsOverride', {
    width,
    height,
    deviceScaleFactor: 0,
    mobile: touch,
  });
  if (touch) await session.send('Emulation.setTouchEmulationEnabled', {enabled: true});
}

// A phone in landscape: a touch screen of many device pixels.
const kPhone = {
  viewport: {
    width: 844,
    height: 390,
    deviceScaleFactor: 3,
    isMobile: true,
    hasTouch: true,
    isLandscape: true,
  },
  userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile',
};

// Waits until the test build's page, loaded in `page`, has its program
// running and its title screen shown.
async function atTitle(page) {
  await page.waitForFunction(() => window.lettervloedTest && window.lettervloedTest.ready());
  await waitForText(page, 'Kies een mogelijkheid');
}

// The page opened in a fresh tab (on `device`, as page.emulate takes it),
// once its title screen shows.
async function openGame(browser, site, query = '', device = null) {
  const page = await browser.newPage();
  if (device) await page.emulate(device);
  await page.goto(site.url + query);
  await atTitle(page);
  return page;
}

// Loads the page that is shipped, served as `site`, in `page`, until its
// title screen is drawn, as its copy of the screen's text for assistive
// technology shows it: that page has no test hooks to ask.
async function loadShipped(page, site) {
  await page.goto(site.url);
  await page.waitForFunction(() =>
    document.getElementById('screen-text').textContent.includes('Kies een mogelijkheid'),
  );
}

// The page opened as openGame opens it, in a browser context of its own
// (its own storage): {page, context}.
async function openFresh(browser, site, query = '') {
  const context = await browser.createBrowserContext();
  const page = await openGame(context, site, query);
  return {page, context};
}

async function screenText(page) {
  return page.evaluate(() => window.lettervloedTest.text());
}

async function cells(page) {
  return page.evaluate(() => window.lettervloedTest.screen());
}

// Polls until the screen shows `text` (within one row), or no longer shows it.
async function waitForText(page, text, {timeout = 10000, shown = true} = {}) {
  try {
    await page.waitForFunction(
      (wanted, present) =>
        window.lettervloedTest
          .text()
          .split('\n')
          .some((row) => row.includes(wanted)) === present,
      {timeout, polling: 20},
      text,
      shown,
    );
  } catch (error) {
    const screen = await screenText(page).catch(() => '(no screen)');
    throw new Error(`the screen ${shown ? 'never showed' : 'kept showing'} "${text}":\n${screen}`, {
      cause: error,
    });
  }
}

function waitForNoText(page, text, options = {}) {
  return waitForText(page, text, {...options, shown: false});
}

// Real key events, as the keyboard sends them.
async function press(page, key, modifiers = []) {
  for (const modifier of modifiers) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  for (const modifier of modifiers.slice().reverse()) await page.keyboard.up(modifier);
}

// The page's log of the tones the program has queued.
async function tones(page) {
  return page.evaluate(() => lettervloedTest.tones);
}

// The tones queued from the start of `act` (async) on, once there are `count`.
async function tonesAfter(page, act, count = 1) {
  const from = (await tones(page)).length;
  await act();
  await page.waitForFunction((n) => lettervloedTest.tones.length >= n, {}, from + count);
  return (await tones(page)).slice(from);
}

// Presses the key and waits for the beep of a refused key, 200 Hz for 2
// ticks (the page's geometry and tick rate `facts`): the beep.
async function pressRefused(page, facts, key, modifiers = []) {
  const [beep] = await tonesAfter(page, () => press(page, key, modifiers));
  const name = [...modifiers, key].join('+');
  assert.equal(beep.frequency, 200, name);
  assert.equal(beep.lengthUnits, 2 * facts.toneUnitsPerTick, name);
  return beep;
}

// The screen's pixels (of the page's geometry `facts`) as 0xRRGGBB
// numbers, row by row, read from the canvas shown, which holds a square of
// its pixels for each: -1 where a square is not of one colour.
async function canvasPixels(page, facts) {
  const encoded = await page.evaluate(({widthPx, heightPx}) => {
    const canvas = document.getElementById('screen');
    const scale = canvas.width / widthPx;
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const pixels = new Int32Array(widthPx * heightPx);
    for (let y = 0; y < heightPx; ++y) {
      for (let x = 0; x < widthPx; ++x) {
        const at = (row, col) => 4 * ((y * scale + row) * canvas.width + x * scale + col);
        const rgb = (i) => (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        const color = rgb(at(0, 0));
        let same = true;
        for (let row = 0; row < scale && same; ++row) {
          for (let col = 0; col < scale && same; ++col) same = rgb(at(row, col)) === color;
        }
        pixels[y * widthPx + x] = same ? color : -1;
      }
    }
    const bytes = new Uint8Array(pixels.buffer);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }, facts);
  const bytes = Buffer.from(encoded, 'base64');
  return Array.from(new Int32Array(new Uint8Array(bytes).buffer));
}

// The pixel at `x`, `line` of cell (row, col), all from 0, with the page's
// geometry `facts`.
function cellPixel(pixels, facts, row, col, line, x) {
  const top = row * facts.glyphHeight + line;
  return pixels[top * facts.widthPx + col * facts.glyphWidth + x];
}

// The colour of the pixel at the middle of cell (row, col), 1-based.
function centreColor(pixels, facts, row, col) {
  return cellPixel(pixels, facts, row - 1, col - 1, facts.glyphHeight / 2, facts.glyphWidth / 2);
}

// The cells whose pixels differ from glyph `codes[i]` of the page's font in
// its colours `attrs[i]` (foreground, background; blinking cells in their
// shown phase): a list of "row,col" texts, empty when the canvas shows
// exactly the cells.
function cellsUnlike(pixels, facts, codes, attrs) {
  const unlike = [];
  for (let index = 0; index < facts.rows * facts.cols; ++index) {
    const row = Math.floor(index / facts.cols);
    const col = index % facts.cols;
    const ink = facts.palette[attrs[index] & 15];
    const paper = facts.palette[(attrs[index] >> 4) & 7];
    const glyph = facts.font[codes[index]];
    const same = glyph.every((bits, line) => {
      for (let x = 0; x < facts.glyphWidth; ++x) {
        const wanted = bits & (0x80 >> x) ? ink : paper;
        if (cellPixel(pixels, facts, row, col, line, x) !== wanted) return false;
      }
      return true;
    });
    if (!same) unlike.push(`${row + 1},${col + 1}`);
  }
  return unlike;
}

// Asserts that the page shows the screen `native` gives (text, codes,
// attrs), on the canvas too, where `facts` are the page's: the canvas's
// pixels. `message` names the case where a test has several.
async function assertShows(page, native, facts, message) {
  const rows = (text) => text.split('\n');
  assert.deepEqual(rows(await screenText(page)), rows(native.text), message);
  assert.deepEqual(await cells(page), {codes: native.codes, attrs: native.attrs}, message);
  const pixels = await canvasPixels(page, facts);
  assert.deepEqual(cellsUnlike(pixels, facts, native.codes, native.attrs), [], message);
  return pixels;
}

// Polls until a cell of the screen shows the mark (the page's facts' markedAttr).
async function waitForMark(page) {
  await page.waitForFunction(
    () => lettervloedTest.screen().attrs.includes(lettervloedTest.facts().markedAttr),
    {polling: 20},
  );
}

function cellIndex(facts, row, col) {
  return (row - 1) * facts.cols + (col - 1);
}

// The screen's row and column of the grid's field row and column (all from
// 1), as a turn's draws give its path, where the page's `facts` place them.
function gridCell(facts, fieldRow, fieldCol) {
  return {row: facts.gridRows[fieldRow - 1], col: facts.gridCols[fieldCol - 1]};
}

function gridCellIndex(facts, fieldRow, fieldCol) {
  const {row, col} = gridCell(facts, fieldRow, fieldCol);
  return cellIndex(facts, row, col);
}

// The grid's letters and their attributes, field row by field row.
function gridOf(facts, screen) {
  const letters = [];
  for (let row = 1; row <= 4; ++row) {
    for (let col = 1; col <= 4; ++col) {
      const index = gridCellIndex(facts, row, col);
      letters.push({letter: String.fromCharCode(screen.codes[index]), attr: screen.attrs[index]});
    }
  }
  return letters;
}

async function advanceTo(page, ms) {
  await page.evaluate((to) => lettervloedTest.advance(to - lettervloedTest.nowMs()), ms);
}

// Virtual time to the n-th change of the second from now.
async function advanceSeconds(page, n) {
  const now = await page.evaluate(() => lettervloedTest.nowMs());
  await advanceTo(page, (Math.floor(now / 1000) + n) * 1000 + 0.001);
}

// `act` (async) done, and the program asleep again after it: it has seen
// what `act` changed.
async function asleepAfter(page, act) {
  const sleeps = await page.evaluate(() => lettervloedTest.sleeps());
  await act();
  await page.waitForFunction((n) => lettervloedTest.sleeps() > n, {polling: 5}, sleeps);
}

// Virtual time to the next change of the second, and the program asleep again.
function step(page) {
  return asleepAfter(page, () => advanceSeconds(page, 1));
}

// Steps virtual time on until `check(text, cells)` holds, for at most `limit` seconds.
async function stepUntil(page, what, check, limit = 120) {
  for (let second = 0; ; ++second) {
    const text = await screenText(page);
    if (check(text, await cells(page))) return;
    if (second === limit) throw new Error(`never within ${limit} s: ${what}\n${text}`);
    await step(page);
  }
}

// A real moment for the page to act on what it was given: where nothing
// is to change.
function settle() {
  return new Promise((resolve) => setTimeout(resolve, 100));
}

// `ticks` clock ticks in seconds, at the page's tick rate.
function ticksInSeconds(facts, ticks) {
  return (ticks * facts.ticksPerSecondDen) / facts.ticksPerSecondNum;
}

// The constants the page is built with (test_hooks.cpp), read from a page
// of `site` opened in `browser`.
async function pageFacts(browser, site) {
  const page = await browser.newPage();
  await page.goto(site.url);
  await atTitle(page);
  const facts = await page.evaluate(() => lettervloedTest.facts());
  await page.close();
  return facts;
}

// `folder` served with what it sends counted, for a test or a benchmark:
// stats.bytes of the files' bodies, stats.requests the paths of the files.
async function serveCounted(folder, options = {}) {
  const stats = {bytes: 0, requests: []};
  const onSent = (name, bytes) => {
    stats.bytes += bytes;
    stats.requests.push('/' + name);
  };
  return {...(await serve(folder, {...options, onSent})), stats};
}

// For a suite: serves the test build's page and starts the browser before
// its tests, and stops both after them. The returned object holds site,
// browser, the page's facts and the native program's reference, and
// touchBrowser(): the browser for a phone's page (kPhone), in Firefox a
// second one, started when first asked for.
function servedSite() {
  const suite = {};
  let touch = null;
  suite.touchBrowser = async () => {
    if (kEngine !== 'firefox') return suite.browser;
    touch = touch || (await launch({touch: true}));
    return touch;
  };
  before(async () => {
    suite.site = await serve(kTestSite);
    suite.browser = await launch();
    suite.facts = await pageFacts(suite.browser, suite.site);
    suite.native = native();
  });
  after(async () => {
    if (touch) await touch.close();
    if (suite.browser) await suite.browser.close();
    if (suite.site) await suite.site.close();
  });
  return suite;
}

module.exports = {
  kEngine,
  kPhone,
  findProgram,
  missingTools,
  missingPages,
  skipIfMissing,
  launch,
  setWindow,
  // The test build's page, and the page that is shipped.
  serveTestSite: (options) => serveCounted(kTestSite, options),
  serveShippedSite: (options) => serveCounted(kShippedSite, options),
  shippedFiles: () => fs.readdirSync(kShippedSite),
  shippedName,
  siteName,
  kShippedSite,
  kTestSite,
  kLinkedTestSite,
  // A file of the test build's page under its plain name, as linked.
  linkedTestSiteFile: (name) => path.join(kLinkedTestSite, name),
  native,
  nativeDraws,
  nativeWordReport,
  jsonLines,
  atTitle,
  openGame,
  openFresh,
  loadShipped,
  servedSite,
  screenText,
  cells,
  waitForText,
  waitForNoText,
  press,
  tones,
  tonesAfter,
  pressRefused,
  canvasPixels,
  cellPixel,
  centreColor,
  cellsUnlike,
  assertShows,
  waitForMark,
  cellIndex,
  gridCell,
  gridCellIndex,
  gridOf,
  advanceTo,
  advanceSeconds,
  asleepAfter,
  step,
  stepUntil,
  settle,
  ticksInSeconds,
  pageFacts,
};
