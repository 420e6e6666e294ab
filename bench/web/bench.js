#!/usr/bin/env node
// Figures of the browser version in Debian's chromium, headless, on the page
// served from 127.0.0.1:
//   node bench/web/bench.js        (after scripts/build-web)
// On the page that is shipped: the time to the full title screen, the bytes
// sent, and the tab's CPU (with the renderers' and the audio process's) and
// its timers, animation frames and wake-ups a second while the menu waits.
// On the test build's page, which shows when the marks come: the same at
// the answer field, key to canvas painted, and the JavaScript heap; then the
// menu after a key has started the sound and a reveal, with the audio
// context asleep between tones and again left running, as it was before.
// The whole dictionary: its file's size compressed, and on the page that is
// shipped the time from choosing it to the words ready, and to the first
// question of a game that plays them.
'use strict';
const fs = require('node:fs');
const zlib = require('node:zlib');
const d = require('../../tests/web/driver.js');
const {sampleCpu, cpuShares} = require('./process_cpu.js');

const kLoads = 10;
const kIdleSeconds = 20;
// From a key's beep to the context asleep, with room to spare.
const kBeepSettleMs = 2000;
const kRevealSeconds = 10;
const kKeys = 100;
const kAnswerSeconds = 5;
const kDictionaryLoads = 5;

// Counts the page's timer and animation-frame callbacks as they run.
function countCallbacks() {
  window.benchCounts = {timers: 0, frames: 0};
  const wrap = (name, counter) => {
    const original = window[name];
    window[name] = function (callback, ...rest) {
      return original.call(
        this,
        function (...args) {
          ++window.benchCounts[counter];
          return callback.apply(this, args);
        },
        ...rest,
      );
    };
  };
  wrap('setTimeout', 'timers');
  wrap('setInterval', 'timers');
  wrap('requestAnimationFrame', 'frames');
}

// A new tab with the test build's page, its callbacks counted, once the menu shows.
async function openMenu(browser, site) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(countCallbacks);
  await page.goto(site.url);
  await d.waitForText(page, 'Kies een mogelijkheid');
  return page;
}

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function sample(page, session) {
  const {metrics} = await session.send('Performance.getMetrics');
  const metric = (name) => metrics.find((m) => m.name === name).value;
  const counts = await page.evaluate(() => ({...window.benchCounts, wakes: ConsoleWeb.sleeps}));
  return {task: metric('TaskDuration'), heap: metric('JSHeapUsedSize'), ...counts, at: Date.now()};
}

// The tab's load over `seconds`: CPU milliseconds, timers, animation frames
// and wake-ups of the program, each a second; the renderers' and the audio
// process's share of a core.
async function load(page, seconds) {
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  const browserPid = page.browser().process().pid;
  const first = await sample(page, session);
  const firstCpu = sampleCpu(browserPid);
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const last = await sample(page, session);
  const lastCpu = sampleCpu(browserPid);
  const span = (last.at - first.at) / 1000;
  const rate = (key) => (last[key] - first[key]) / span;
  return {
    cpuMs: rate('task') * 1000,
    processes: cpuShares(firstCpu, lastCpu, span),
    timers: rate('timers'),
    frames: rate('frames'),
    wakes: rate('wakes'),
    heap: last.heap,
  };
}

function line(name, value) {
  console.log(`${name.padEnd(52)} ${value}`);
}

// A load's lines: its CPU, then its callbacks a second.
function loadLines(what, figures) {
  line(`${what}: CPU (task time)`, `${figures.cpuMs.toFixed(3)} ms/s`);
  const {renderer, audio} = figures.processes;
  line('  renderers, audio process', `${renderer.toFixed(2)} %, ${audio.toFixed(2)} % of a core`);
  line(
    '  timers, animation frames, wake-ups a second',
    `${figures.timers.toFixed(2)}, ${figures.frames.toFixed(2)}, ${figures.wakes.toFixed(2)}`,
  );
}

// A reveal on the real clock: a game for one player, a key at the ready
// prompt, then the letters marked one every three seconds, from the first
// mark on, which blinks.
async function toFirstMark(page) {
  await d.press(page, '1');
  await d.waitForText(page, 'Kies het aantal spelers');
  await d.press(page, '1');
  await d.waitForText(page, 'Druk op een toets');
  await d.press(page, 'x');
  await d.waitForText(page, 'spatiebalk');
  await page.waitForFunction(() => lettervloedTest.screen().attrs.includes(0xf0));
}

// On a new tab, the same time after its load either way: the menu after a
// key has started the sound (a refused key: its beep), then a reveal.
async function soundLoads(browser, site, how, keepAudioRunning) {
  const page = await openMenu(browser, site);
  await page.evaluate((keep) => (ConsoleWeb.keepAudioRunning = keep), keepAudioRunning);
  await d.press(page, 'x');
  await new Promise((resolve) => setTimeout(resolve, kBeepSettleMs));
  const state = await page.evaluate(() => lettervloedTest.audio().state);
  loadLines(`menu after a key${how} (${kIdleSeconds} s, ${state})`, await load(page, kIdleSeconds));
  await toFirstMark(page);
  loadLines(`during a reveal${how} (${kRevealSeconds} s)`, await load(page, kRevealSeconds));
  await page.close();
}

// The whole dictionary's file, compressed as a host would send it.
function dictionarySizes() {
  const file = fs.readFileSync(d.linkedTestSiteFile('woorden.txt'));
  line('the whole dictionary (woorden.txt)', `${file.length} B`);
  line(
    '  gzip -9, brotli -11',
    `${zlib.gzipSync(file, {level: 9}).length} B, ${
      zlib.brotliCompressSync(file, {params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11}}).length
    } B`,
  );
}

// From choosing "hele woordenboek" on a fresh page to its words ready for
// the next game; then from the key that starts a game to its first question
// drawn, the words loaded on the way.
async function dictionaryTimes(browser, shipped) {
  const toReady = [];
  const toGame = [];
  for (let i = 0; i < kDictionaryLoads; ++i) {
    // Storage of its own: nothing chosen before.
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(shipped.url);
    await page.waitForFunction(() => ConsoleWeb.sleeps > 0);
    toReady.push(
      await page.evaluate(
        () =>
          new Promise((resolve) => {
            const list = document.getElementById('word-list');
            const note = document.getElementById('words-note');
            const start = performance.now();
            new MutationObserver((_, observer) => {
              if (!note.textContent.endsWith(' woorden')) return;
              observer.disconnect();
              resolve(performance.now() - start);
            }).observe(note, {childList: true, characterData: true, subtree: true});
            list.value = 'woordenboek';
            list.dispatchEvent(new Event('change'));
          }),
      ),
    );
    await page.evaluate(() => {
      window.benchKey = null;
      window.addEventListener('keydown', (event) => (window.benchKey = event.timeStamp), true);
    });
    const sleeps = await page.evaluate(() => ConsoleWeb.sleeps);
    await d.press(page, '1');
    await page.waitForFunction((n) => ConsoleWeb.sleeps > n, {}, sleeps);
    toGame.push(await page.evaluate(() => ConsoleWeb.lastBlitMs - window.benchKey));
    await context.close();
  }
  line(
    `choosing the whole dictionary to its words ready, median / worst of ${kDictionaryLoads}`,
    `${median(toReady).toFixed(1)} / ${Math.max(...toReady).toFixed(1)} ms`,
  );
  line(
    '  then the key "1" to the game\'s first question drawn',
    `${median(toGame).toFixed(1)} / ${Math.max(...toGame).toFixed(1)} ms`,
  );
}

async function main() {
  // Chromium whatever LETTERVLOED_BROWSER says: the figures come from its
  // DevTools protocol.
  const missing = d.missingTools('chromium');
  if (missing) {
    console.log(`Browser benchmark skipped: ${missing}`);
    return;
  }
  const shipped = await d.serveShippedSite();
  const site = await d.serveTestSite();
  const browser = await d.launch({engine: 'chromium'});
  try {
    // The page that is shipped, from navigation to the full title screen:
    // the menu is drawn in the first frame the program shows, when it first
    // waits. Each load is a first visit: without the browser's cache, which
    // the ETags would answer 304.
    const times = [];
    let menu = null;
    for (let i = 0; i < kLoads; ++i) {
      shipped.stats.bytes = 0;
      const page = await browser.newPage();
      await page.setCacheEnabled(false);
      // Each load a first visit: without the service worker, which would
      // answer the next from its cache.
      await page.evaluateOnNewDocument(() => delete Navigator.prototype.serviceWorker);
      await page.evaluateOnNewDocument(countCallbacks);
      await page.goto(shipped.url);
      await page.waitForFunction(() => ConsoleWeb.sleeps > 0);
      times.push(await page.evaluate(() => ConsoleWeb.lastBlitMs));
      if (i < kLoads - 1) {
        await page.close();
      } else {
        menu = page;
      }
    }
    line(
      `navigation to the full title screen (median of ${kLoads})`,
      `${median(times).toFixed(1)} ms (worst ${Math.max(...times).toFixed(1)} ms)`,
    );
    line('bytes sent for the page, as compressed at build time', `${shipped.stats.bytes} B`);

    await menu.bringToFront();
    const idle = await load(menu, kIdleSeconds);
    loadLines(`menu waiting ${kIdleSeconds} s`, idle);
    line('JavaScript heap used (at the menu)', `${(idle.heap / 1024).toFixed(0)} KB`);
    await menu.close();

    const game = await openMenu(browser, site);
    await toFirstMark(game);

    // Key to canvas painted, in the answer field (100 keys take far less
    // than its 25 s): a letter, then Backspace, each redraws the field.
    await d.press(game, ' ');
    await d.waitForText(game, 'Toets uw antwoord in');
    await game.evaluate(() => {
      window.benchKeys = [];
      window.addEventListener('keydown', (event) => window.benchKeys.push(event.timeStamp), true);
    });
    const toBlit = [];
    const toFrame = [];
    for (let i = 0; i < kKeys; ++i) {
      await d.press(game, i % 2 === 0 ? 'a' : 'Backspace');
      const [blit, frame] = await game.evaluate(
        (n) =>
          new Promise((resolve, reject) => {
            const pressed = window.benchKeys[n];
            const check = () => {
              if (performance.now() > pressed + 1000) {
                reject(new Error(`no paint within a second of key ${n}`));
                return;
              }
              if (!(ConsoleWeb.lastBlitMs >= pressed)) {
                setTimeout(check, 0);
                return;
              }
              const blitted = ConsoleWeb.lastBlitMs;
              requestAnimationFrame((frameTime) =>
                resolve([blitted - pressed, frameTime - pressed]),
              );
            };
            check();
          }),
        i,
      );
      toBlit.push(blit);
      toFrame.push(frame);
    }
    line(
      `key event to canvas updated, median / worst of ${kKeys}`,
      `${median(toBlit).toFixed(2)} / ${Math.max(...toBlit).toFixed(2)} ms`,
    );
    line(
      `key event to the next frame painted, median / worst of ${kKeys}`,
      `${median(toFrame).toFixed(2)} / ${Math.max(...toFrame).toFixed(2)} ms`,
    );
    // The answer field waiting for its next key: the cursor blinks.
    loadLines(`answer field waiting (${kAnswerSeconds} s)`, await load(game, kAnswerSeconds));
    const {JSHeapUsedSize, JSHeapTotalSize} = await game.metrics();
    line(
      'JavaScript heap used / total (after the keys)',
      `${(JSHeapUsedSize / 1024).toFixed(0)} / ${(JSHeapTotalSize / 1024).toFixed(0)} KB`,
    );
    line('WebAssembly memory', `${await game.evaluate(() => HEAPU8.length / 1048576)} MB`);
    await game.close();

    await soundLoads(browser, site, '', false);
    await soundLoads(browser, site, ', the context left running', true);

    dictionarySizes();
    await dictionaryTimes(browser, shipped);
  } finally {
    await browser.close();
    await site.close();
    await shipped.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
