#!/usr/bin/env node
// Figures of the browser version in Debian's chromium, headless, on the page
// served from 127.0.0.1:
//   node bench/web/bench.js [PART...]   (after scripts/build-web)
// PART is one of loads, menu, keys, sound, dictionary; all without one.
// On the page that is shipped: the time to the full title screen, the bytes
// sent, and the tab's CPU (with the renderers' and the audio process's) and
// its timers, animation frames and wake-ups a second while the menu waits.
// On the test build's page, which shows when the marks come: the same at
// the answer field, and the JavaScript heap; keys at random phases to the
// frame that shows them presented (Chromium's EventLatency trace events),
// at a whole scale and at 1366 x 768, beside a page that only paints; then the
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
const kKeys = 200;
const kAnswerSeconds = 5;
const kDictionaryLoads = 5;

// Counts the page's timer and animation-frame callbacks as they run.
// The moment the page's copy of the screen's text for assistive technology
// first shows the whole title screen (its last line), as benchMenuMs: the
// screen is drawn in the same step.
function markMenuShown() {
  new MutationObserver((_, observer) => {
    const text = document.getElementById('screen-text');
    if (!text || !text.textContent.includes('Kies een mogelijkheid')) return;
    window.benchMenuMs = performance.now();
    observer.disconnect();
  }).observe(document, {childList: true, characterData: true, subtree: true});
}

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
  const counts = await page.evaluate(() => ({
    ...window.benchCounts,
    wakes: lettervloedTest.sleeps(),
  }));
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
  await page.waitForFunction(() =>
    lettervloedTest.screen().attrs.includes(lettervloedTest.facts().markedAttr),
  );
}

// On a new tab, the same time after its load either way: the menu after a
// key has started the sound (a refused key: its beep), then a reveal.
async function soundLoads(browser, site, how, keepAudioRunning) {
  const page = await openMenu(browser, site);
  await page.evaluate((keep) => lettervloedTest.keepAudioRunning(keep), keepAudioRunning);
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
async function dictionaryTimes(browser, site) {
  const toReady = [];
  const afterFetch = [];
  const toGame = [];
  for (let i = 0; i < kDictionaryLoads; ++i) {
    // Storage of its own: nothing chosen before.
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(site.url);
    await d.atTitle(page);
    const [ready, read] = await page.evaluate(
      () =>
        new Promise((resolve) => {
          const list = document.getElementById('word-list');
          const note = document.getElementById('words-note');
          const start = performance.now();
          new MutationObserver((_, observer) => {
            if (!note.textContent.endsWith(' woorden')) return;
            observer.disconnect();
            const ready = performance.now();
            // The file's last byte, as the browser's resource timing has it.
            const fetched = performance
              .getEntriesByType('resource')
              .find((entry) => entry.name.endsWith(list.selectedOptions[0].dataset.file));
            resolve([ready - start, ready - fetched.responseEnd]);
          }).observe(note, {childList: true, characterData: true, subtree: true});
          list.value = 'woordenboek';
          list.dispatchEvent(new Event('change'));
        }),
    );
    toReady.push(ready);
    afterFetch.push(read);
    await page.evaluate(() => {
      window.benchKey = null;
      window.addEventListener('keydown', (event) => (window.benchKey = event.timeStamp), true);
    });
    const sleeps = await page.evaluate(() => lettervloedTest.sleeps());
    await d.press(page, '1');
    await page.waitForFunction((n) => lettervloedTest.sleeps() > n, {}, sleeps);
    toGame.push(await page.evaluate(() => lettervloedTest.lastBlitMs() - window.benchKey));
    await context.close();
  }
  line(
    `choosing the whole dictionary to its words ready, median / worst of ${kDictionaryLoads}`,
    `${median(toReady).toFixed(1)} / ${Math.max(...toReady).toFixed(1)} ms`,
  );
  line(
    '  from its last byte fetched to its words ready',
    `${median(afterFetch).toFixed(1)} / ${Math.max(...afterFetch).toFixed(1)} ms`,
  );
  line(
    '  then the key "1" to the game\'s first question drawn',
    `${median(toGame).toFixed(1)} / ${Math.max(...toGame).toFixed(1)} ms`,
  );
}

// Keys are sent at random phases of the page's frames: a gap of at least
// this, so that each key's frame has been presented before the next key,
// and up to two frames more.
const kKeyGapMs = 40;
const kFrameMs = 1000 / 60;
// Windows of the key's figures: the screen at a whole scale (2), and at
// 1366 x 768, where it is drawn at the next whole scale and scaled down.
const kKeyWindows = [
  ['whole scale (1280 × 900)', {width: 1280, height: 900}],
  ['sharp scale (1366 × 768)', {width: 1366, height: 768}],
];

function percentile(values, share) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * share))];
}

// Chromium's EventLatency trace events: for each key pressed and then
// released, from the key event's creation in the browser to the
// presentation of the frame that shows what it changed, in ms. (A tab may
// trace a press of its own, with no release: that is no key sent.)
function keyPressLatencies(events) {
  const pressed = new Map();
  const lastPressed = new Map();
  const latencies = [];
  for (const event of events) {
    if (event.name !== 'EventLatency') continue;
    // An id is one thread's own.
    const id = `${event.pid} ${event.tid} ${event.id2 && event.id2.local}`;
    const type = event.ph === 'b' && event.args.event_latency.event_type;
    if (type === 'KEY_PRESSED') {
      const press = {begin: event.ts, end: null, released: false};
      pressed.set(id, press);
      lastPressed.set(event.pid, press);
      latencies.push(press);
    } else if (type === 'KEY_RELEASED' && lastPressed.has(event.pid)) {
      lastPressed.get(event.pid).released = true;
    } else if (event.ph === 'e' && pressed.has(id)) {
      pressed.get(id).end = event.ts;
      pressed.delete(id);
    }
  }
  return latencies
    .filter((press) => press.released && press.end !== null)
    .map((press) => (press.end - press.begin) / 1000);
}

// `kKeys` keys (`keyOf(i)`) at random phases, on `page`: each key's time
// to its frame presented, and the renderers' and the GPU process's CPU a
// key (the waits between keys included), in microseconds.
async function keyLatencies(page, keyOf, inTask = null) {
  const browserPid = page.browser().process().pid;
  await page.tracing.start({categories: ['benchmark', 'input']});
  const firstCpu = sampleCpu(browserPid);
  const painted = [];
  for (let i = 0; i < kKeys; ++i) {
    await new Promise((resolve) => setTimeout(resolve, kKeyGapMs + Math.random() * 2 * kFrameMs));
    await page.keyboard.press(keyOf(i));
    if (inTask) painted.push(await page.evaluate(inTask));
  }
  await new Promise((resolve) => setTimeout(resolve, kKeyGapMs));
  const lastCpu = sampleCpu(browserPid);
  const trace = JSON.parse(Buffer.from(await page.tracing.stop()).toString('utf8'));
  const latencies = keyPressLatencies(trace.traceEvents);
  if (latencies.length !== kKeys) {
    throw new Error(`${latencies.length} key latencies traced of ${kKeys} keys`);
  }
  const shares = cpuShares(firstCpu, lastCpu, 1);
  return {
    median: median(latencies),
    p90: percentile(latencies, 0.9),
    cpuUs: ((shares.renderer + shares.gpu) / 100 / kKeys) * 1e6,
    inTask: painted.length > 0 ? median(painted) : null,
  };
}

// A page that only paints, beside `game`: a canvas of the same pixels and
// size on the page, a key that fills one cell of it, and a cell that turns
// as often as the answer field's cursor.
async function paintingPage(browser, game, view) {
  const canvas = await game.evaluate(() => {
    const shown = document.getElementById('screen');
    return {
      width: shown.width,
      height: shown.height,
      style: shown.style.cssText,
      cell: shown.width / lettervloedTest.facts().cols,
      // The cursor turns twice a blink phase.
      cursorBlinkMs: lettervloedTest.facts().blinkPhaseMs / 2,
    };
  });
  const page = await browser.newPage();
  await d.setWindow(page, view);
  await page.setContent(
    '<body style="margin:0;background:#000">' +
      `<canvas id="screen" width="${canvas.width}" height="${canvas.height}"` +
      ` style="position:absolute;${canvas.style}"></canvas></body>`,
  );
  await page.evaluate(
    (cell, blinkMs) => {
      const context = document.getElementById('screen').getContext('2d', {alpha: false});
      const fill = (color, col) => {
        context.fillStyle = color;
        context.fillRect(cell * col, cell * 2 * 20, cell, cell * 2);
      };
      let shown = false;
      window.addEventListener('keydown', () => {
        shown = !shown;
        fill(shown ? '#aaaaaa' : '#000000', 10);
      });
      // A cursor that blinks as the answer field's: its frames come
      // between the keys' as ours do.
      let cursor = false;
      setInterval(() => {
        cursor = !cursor;
        fill(cursor ? '#aaaaaa' : '#000000', 12);
      }, blinkMs);
    },
    canvas.cell,
    canvas.cursorBlinkMs,
  );
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
  return page;
}

function keyLines(what, ours, floor) {
  line(what, `median ${ours.median.toFixed(2)} ms, 90th percentile ${ours.p90.toFixed(2)} ms`);
  line(
    '  a page that only paints',
    `median ${floor.median.toFixed(2)} ms, 90th percentile ${floor.p90.toFixed(2)} ms`,
  );
  line(
    '  ours over it: median, 90th percentile',
    `${(ours.median / floor.median).toFixed(3)}, ${(ours.p90 / floor.p90).toFixed(3)} ` +
      `(+${(ours.median - floor.median).toFixed(2)} ms, +${(ours.p90 - floor.p90).toFixed(2)} ms)`,
  );
  line(
    '  ours: key event to the canvas painted, in its task (median)',
    `${ours.inTask.toFixed(2)} ms`,
  );
  line(
    '  CPU a key (renderers and GPU process): ours, the page that paints',
    `${ours.cpuUs.toFixed(0)} µs, ${floor.cpuUs.toFixed(0)} µs`,
  );
}

// A game for one player at its answer field.
async function toAnswerField(page) {
  await toFirstMark(page);
  await d.press(page, ' ');
  await d.waitForText(page, 'Toets uw antwoord in');
}

// The answer field waiting for its next key (the cursor blinks); the
// memory after the keys.
async function answerFieldLoad(game) {
  loadLines(`answer field waiting (${kAnswerSeconds} s)`, await load(game, kAnswerSeconds));
  const {JSHeapUsedSize, JSHeapTotalSize} = await game.metrics();
  line(
    'JavaScript heap used / total (after the keys)',
    `${(JSHeapUsedSize / 1024).toFixed(0)} / ${(JSHeapTotalSize / 1024).toFixed(0)} KB`,
  );
  line(
    'WebAssembly memory',
    `${await game.evaluate(() => lettervloedTest.memoryBytes() / 1048576)} MB`,
  );
}

// The page that is shipped, from navigation to the full title screen: the
// menu is drawn in the first frame the program shows, when it first waits.
// Each load is a first visit: without the browser's cache, which the ETags
// would answer 304.
async function shippedLoads(browser, shipped) {
  const times = [];
  for (let i = 0; i < kLoads; ++i) {
    shipped.stats.bytes = 0;
    const page = await browser.newPage();
    await page.setCacheEnabled(false);
    // Each load a first visit: without the service worker, which would
    // answer the next from its cache.
    await page.evaluateOnNewDocument(() => delete Navigator.prototype.serviceWorker);
    await page.evaluateOnNewDocument(markMenuShown);
    await page.goto(shipped.url);
    await page.waitForFunction(() => window.benchMenuMs !== undefined);
    times.push(await page.evaluate(() => window.benchMenuMs));
    await page.close();
  }
  line(
    `navigation to the full title screen (median of ${kLoads})`,
    `${median(times).toFixed(1)} ms (worst ${Math.max(...times).toFixed(1)} ms)`,
  );
  line('bytes sent for the page, as compressed at build time', `${shipped.stats.bytes} B`);
}

// The menu's wait on the test build's page, whose counts of the program's
// wake-ups the page that is shipped does not have.
async function menuLoad(browser, site) {
  const menu = await openMenu(browser, site);
  const idle = await load(menu, kIdleSeconds);
  loadLines(`menu waiting ${kIdleSeconds} s`, idle);
  line('JavaScript heap used (at the menu)', `${(idle.heap / 1024).toFixed(0)} KB`);
  await menu.close();
}

// Keys in the answer field (200 take far less than its 25 s): a letter,
// then Backspace, each redraws the field; a game at each window, and the
// page that only paints at the same canvas.
async function keyFigures(browser, site) {
  const ours = [];
  const floor = [];
  for (const [, view] of kKeyWindows) {
    const game = await openMenu(browser, site);
    await d.setWindow(game, view);
    await toAnswerField(game);
    await game.evaluate(() => {
      window.benchKeys = [];
      window.addEventListener('keydown', (event) => window.benchKeys.push(event.timeStamp), true);
    });
    ours.push(
      await keyLatencies(
        game,
        (i) => (i % 2 === 0 ? 'a' : 'Backspace'),
        () => lettervloedTest.lastBlitMs() - window.benchKeys[window.benchKeys.length - 1],
      ),
    );
    if (view === kKeyWindows[0][1]) await answerFieldLoad(game);
    const painter = await paintingPage(browser, game, view);
    floor.push(await keyLatencies(painter, () => 'a'));
    await painter.close();
    await game.close();
  }
  kKeyWindows.forEach(([name], i) =>
    keyLines(`key to its frame presented, ${name}`, ours[i], floor[i]),
  );
  line(
    '  the sharp scale over the whole one: key, CPU a key',
    `${(ours[1].median / ours[0].median).toFixed(3)}, ${(ours[1].cpuUs / ours[0].cpuUs).toFixed(3)}`,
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
  const parts = {
    loads: () => shippedLoads(browser, shipped),
    menu: () => menuLoad(browser, site),
    keys: () => keyFigures(browser, site),
    sound: async () => {
      await soundLoads(browser, site, '', false);
      await soundLoads(browser, site, ', the context left running', true);
    },
    dictionary: async () => {
      dictionarySizes();
      await dictionaryTimes(browser, site);
    },
  };
  const asked = process.argv.slice(2);
  const unknown = asked.filter((name) => !Object.hasOwn(parts, name));
  try {
    if (unknown.length > 0)
      throw new Error(`no part ${unknown.join(', ')}: parts are ${Object.keys(parts).join(', ')}`);
    for (const [name, run] of Object.entries(parts)) {
      if (asked.length === 0 || asked.includes(name)) await run();
    }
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
