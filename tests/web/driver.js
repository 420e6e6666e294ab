// What the browser tests and benchmarks share: the test build's page served
// on 127.0.0.1, Debian's chromium headless, real key events, the screen read
// from the canvas's pixels (beside the page's test hook for its cells), and
// what the native program shows, to compare the page with.
'use strict';
const childProcess = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const {before, after} = require('node:test');
const {serve} = require('../../scripts/serve-web.js');

// Where ctest says (LETTERVLOED_WEB_BUILD, LETTERVLOED_NATIVE_REFERENCE), else
// where scripts/build-web and the native build put them.
const kRoot = path.resolve(__dirname, '../..');
const kBuild = process.env.LETTERVLOED_WEB_BUILD || path.join(kRoot, 'build-web');
const kTestSite = path.join(kBuild, 'test-site');
const kShippedSite = path.join(kBuild, 'site');
const kNativeReference =
  process.env.LETTERVLOED_NATIVE_REFERENCE || path.join(kRoot, 'build', 'web_native_reference');
// The native program, and its tool that prints the draws of game codes.
const kNativeGame = process.env.LETTERVLOED_GAME || path.join(kRoot, 'build', 'lettervloed');
const kCodeDraws =
  process.env.LETTERVLOED_CODE_DRAWS || path.join(kRoot, 'build', 'game_code_draws');
// The chromium that CHROMIUM names, else the first on the PATH (Debian's).
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  const dirs = (process.env.PATH || '').split(path.delimiter);
  const found = dirs.map((dir) => path.join(dir, 'chromium')).find((file) => fs.existsSync(file));
  return found || '/usr/bin/chromium';
}
const kChromium = findChromium();

function hasPuppeteer() {
  try {
    require.resolve('puppeteer-core');
    return true;
  } catch {
    return false;
  }
}

function missingTools() {
  if (!hasPuppeteer()) return 'no puppeteer-core (scripts/setup-deps installs it with npm)';
  if (!fs.existsSync(kChromium)) return 'no chromium (Debian package chromium)';
  for (const site of [kShippedSite, kTestSite]) {
    if (!fs.existsSync(path.join(site, 'lettervloed.wasm'))) {
      return `the page is not built in ${site} (scripts/build-web)`;
    }
  }
  for (const tool of [kNativeReference, kNativeGame, kCodeDraws]) {
    if (!fs.existsSync(tool)) return `the native build has no ${tool} (cmake --build build)`;
  }
  return null;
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

async function launch() {
  const puppeteer = require('puppeteer-core');
  const root = process.getuid && process.getuid() === 0;
  return puppeteer.launch({
    executablePath: kChromium,
    headless: true,
    args: [...(root ? ['--no-sandbox'] : []), '--window-size=1280,900'],
    defaultViewport: {width: 1280, height: 900},
  });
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

// The page opened in a fresh tab (on `device`, as page.emulate takes it),
// once its title screen shows.
async function openGame(browser, site, query = '', device = null) {
  const page = await browser.newPage();
  if (device) await page.emulate(device);
  await page.goto(site.url + query);
  await page.waitForFunction(() => window.lettervloedTest && window.lettervloedTest.ready());
  await waitForText(page, 'Kies een mogelijkheid');
  return page;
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

// The canvas's pixels as 0xRRGGBB numbers, row by row.
async function canvasPixels(page) {
  const encoded = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return btoa(text);
  });
  const bytes = Buffer.from(encoded, 'base64');
  const pixels = new Array(bytes.length / 4);
  for (let i = 0; i < pixels.length; ++i) {
    pixels[i] = (bytes[4 * i] << 16) | (bytes[4 * i + 1] << 8) | bytes[4 * i + 2];
  }
  return pixels;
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

// The cells of the grid's sixteen letters on the screen, field row by field row.
const kGridRows = [8, 10, 12, 14];
const kGridCols = [18, 24, 30, 36];

function cellIndex(facts, row, col) {
  return (row - 1) * facts.cols + (col - 1);
}

// The screen's row and column of the grid's field row and column (all from
// 1), as a turn's draws give its path.
function gridCell(fieldRow, fieldCol) {
  return {row: kGridRows[fieldRow - 1], col: kGridCols[fieldCol - 1]};
}

function gridCellIndex(facts, fieldRow, fieldCol) {
  const {row, col} = gridCell(fieldRow, fieldCol);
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

// `ticks` clock ticks in seconds, at the page's tick rate.
function ticksInSeconds(facts, ticks) {
  return (ticks * facts.ticksPerSecondDen) / facts.ticksPerSecondNum;
}

// The constants the page is built with (test_hooks.cpp), read from a page
// of `site` opened in `browser`.
async function pageFacts(browser, site) {
  const page = await browser.newPage();
  await page.goto(site.url);
  await page.waitForFunction(() => window.lettervloedTest && window.lettervloedTest.ready());
  const facts = await page.evaluate(() => lettervloedTest.facts());
  await page.close();
  return facts;
}

// For a suite: serves the test build's page and starts the browser before
// its tests, and stops both after them. The returned object holds site,
// browser, the page's facts and the native program's reference.
function servedSite() {
  const suite = {};
  before(async () => {
    suite.site = await serve(kTestSite);
    suite.browser = await launch();
    suite.facts = await pageFacts(suite.browser, suite.site);
    suite.native = native();
  });
  after(async () => {
    if (suite.browser) await suite.browser.close();
    if (suite.site) await suite.site.close();
  });
  return suite;
}

module.exports = {
  kPhone,
  missingTools,
  launch,
  // The test build's page, and the page that is shipped.
  serveTestSite: (options) => serve(kTestSite, options),
  serveShippedSite: (options) => serve(kShippedSite, options),
  // A file of the test build's page, or of the page that is shipped, as built.
  testSiteFile: (name) => path.join(kTestSite, name),
  shippedSiteFile: (name) => path.join(kShippedSite, name),
  native,
  nativeDraws,
  nativeWordReport,
  jsonLines,
  openGame,
  servedSite,
  screenText,
  cells,
  waitForText,
  waitForNoText,
  press,
  canvasPixels,
  cellPixel,
  centreColor,
  cellsUnlike,
  cellIndex,
  gridCell,
  gridCellIndex,
  gridOf,
  advanceTo,
  advanceSeconds,
  ticksInSeconds,
};
