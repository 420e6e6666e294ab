// What the browser tests and benchmarks share: the page served on
// 127.0.0.1, Debian's chromium headless, real key events, and the screen
// read from the canvas's pixels (beside the page's test hook for its cells).
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const puppeteer = require('puppeteer-core');
const {before, after} = require('node:test');
const {serve} = require('../../scripts/serve-web.js');

const kRoot = path.resolve(__dirname, '../..');
const kBuild = path.join(kRoot, 'build-web');
const kSite = path.join(kBuild, 'site');
// The chromium that CHROMIUM names, else the first on the PATH (Debian's).
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  const dirs = (process.env.PATH || '').split(path.delimiter);
  const found = dirs.map((dir) => path.join(dir, 'chromium')).find((file) => fs.existsSync(file));
  return found || '/usr/bin/chromium';
}
const kChromium = findChromium();
const kCols = 80;
const kRows = 25;

// The PC's 16 colours, as the page paints them.
const kPcColors = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa, 0x555555,
  0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];

function missingTools() {
  if (!fs.existsSync(kChromium)) return 'no chromium (Debian package chromium)';
  if (!fs.existsSync(path.join(kSite, 'lettervloed.wasm'))) return 'the page is not built';
  return null;
}

async function launch() {
  const root = process.getuid && process.getuid() === 0;
  return puppeteer.launch({
    executablePath: kChromium,
    headless: true,
    args: [...(root ? ['--no-sandbox'] : []), '--window-size=1280,900'],
    defaultViewport: {width: 1280, height: 900},
  });
}

// The 8 x 16 glyphs of codes 0..255, read from the converted font.
function loadFont() {
  const source = fs.readFileSync(path.join(kBuild, 'console/web/terminus_cp437.cpp'), 'utf8');
  const glyphs = [];
  for (const line of source.matchAll(/\{(0x[0-9a-f]{2}(?:, 0x[0-9a-f]{2}){15})\},\s+\/\/ (\d+)/g)) {
    glyphs[Number(line[2])] = line[1].split(', ').map((byte) => parseInt(byte, 16));
  }
  if (glyphs.length !== 256) throw new Error('the converted font has no 256 glyphs');
  return glyphs;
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
async function openGame(browser, site, query = '?test', device = null) {
  const page = await browser.newPage();
  if (device) await page.emulate(device);
  await page.goto(site.url + query);
  await page.waitForFunction(() => window.lettervloedTest && window.lettervloedTest.running());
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
    throw new Error(`the screen ${shown ? 'never showed' : 'kept showing'} "${text}":\n${screen}`);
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

// The canvas's 640 x 400 pixels as 0xRRGGBB numbers.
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

// The colour of the pixel at the middle of cell (row, col), 1-based.
function centreColor(pixels, row, col) {
  return pixels[((row - 1) * 16 + 8) * 640 + (col - 1) * 8 + 4];
}

// The cells whose pixels differ from glyph `codes[i]` in its colours
// `attrs[i]` (foreground, background; blinking cells in their shown phase):
// a list of "row,col" texts, empty when the canvas shows exactly the cells.
function cellsUnlike(pixels, font, codes, attrs) {
  const unlike = [];
  for (let index = 0; index < kRows * kCols; ++index) {
    const row = Math.floor(index / kCols);
    const col = index % kCols;
    const ink = kPcColors[attrs[index] & 15];
    const paper = kPcColors[(attrs[index] >> 4) & 7];
    let same = true;
    for (let line = 0; line < 16 && same; ++line) {
      const bits = font[codes[index]][line];
      for (let x = 0; x < 8; ++x) {
        const wanted = bits & (0x80 >> x) ? ink : paper;
        if (pixels[(row * 16 + line) * 640 + col * 8 + x] !== wanted) {
          same = false;
          break;
        }
      }
    }
    if (!same) unlike.push(`${row + 1},${col + 1}`);
  }
  return unlike;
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

// For a suite: serves the site and starts the browser before its tests, and
// stops both after them. The returned object holds site, browser and font.
function servedSite() {
  const suite = {};
  before(async () => {
    suite.site = await serve(kSite);
    suite.browser = await launch();
    suite.font = loadFont();
  });
  after(async () => {
    if (suite.browser) await suite.browser.close();
    if (suite.site) await suite.site.close();
  });
  return suite;
}

module.exports = {
  kPcColors,
  kPhone,
  missingTools,
  launch,
  serve: (options) => serveCounted(kSite, options),
  loadFont,
  openGame,
  servedSite,
  screenText,
  cells,
  waitForText,
  waitForNoText,
  press,
  canvasPixels,
  centreColor,
  cellsUnlike,
};
