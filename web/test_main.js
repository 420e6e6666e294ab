// @ts-check
// The test build's page: the page as shipped, and what the browser tests
// and the benchmark read and do through window.lettervloedTest (the hooks
// of web/test_hooks.cpp and console/web/test_hooks.cpp): the screen, the
// build's facts, virtual time, the tones queued, and counts of the canvas's
// updates and of the program's sleeps.
import {consoleWeb} from '../console/web/console_web.js';
import {startPage} from './start.js';

/** @typedef {import('./bridge.js').Bridge} Bridge */
/** @typedef {import('../console/web/console_web.js').Tone} Tone */

/** @type {Bridge | null} */
let bridge = null;
/** @type {Tone[]} */
const tones = [];
const counts = {blits: 0, sleeps: 0, lastBlitMs: 0};
/** @type {any} */
let facts = null;

/** @param {string} name a hook of the test build's program */
function call(name, /** @type {any[]} */ ...args) {
  if (bridge === null) throw new Error('the program has not started');
  return bridge.program[`_lettervloed_test_${name}`](...args);
}

// The constants the page is built with: geometry, palette, font, tick rate,
// and the game's places on the screen.
function readFacts() {
  if (facts === null && bridge !== null) {
    facts = {
      ...JSON.parse(bridge.text(call('facts'))),
      ...JSON.parse(bridge.text(call('game_facts'))),
      page: bridge.facts,
    };
  }
  return facts;
}

startPage({
  wrap: (side) => ({
    ...side,
    blit(...args) {
      ++counts.blits;
      side.blit(...args);
      counts.lastBlitMs = performance.now();
    },
    sleep(delayMs) {
      ++counts.sleeps;
      return side.sleep(delayMs);
    },
    // The console's own, for its entry of the tone, filled in where the tone
    // went on the audio clock.
    playTone(...args) {
      tones.push(consoleWeb.playTone(...args));
    },
  }),
  started(started) {
    bridge = started;
  },
});

/** @type {any} */ (window).lettervloedTest = {
  // True once the program's functions can be called.
  ready: () => bridge !== null && Boolean(bridge.program.calledRun),
  facts: readFacts,
  // The cells the page shows: character codes, then attributes, a cell each.
  screen() {
    const at = call('screen');
    const count = readFacts().cols * readFacts().rows;
    const heap = /** @type {Bridge} */ (bridge).heap();
    return {
      codes: Array.from(heap.subarray(at, at + count)),
      attrs: Array.from(heap.subarray(at + count, at + 2 * count)),
    };
  },
  text: () => /** @type {Bridge} */ (bridge).text(call('screen_text')),
  ticks: () => call('ticks'),
  nowMs: () => call('now_ms'),
  virtualTime: () => call('virtual_time'),
  /** @param {number} ms */
  advance(ms) {
    call('advance', ms);
    consoleWeb.wake();
  },
  // The JSON lines of the first `turns` turns of `code`, as game_code_draws prints them.
  /**
   * @param {string} code
   * @param {number} turns
   */
  codeDraws: (code, turns) =>
    /** @type {Bridge} */ (bridge).text(
      call('code_draws', .../** @type {Bridge} */ (bridge).handText(code), turns),
    ),
  tones,
  audio: () => consoleWeb.audioClock(),
  blits: () => counts.blits,
  sleeps: () => counts.sleeps,
  lastBlitMs: () => counts.lastBlitMs,
  // The program itself, for a test that calls it as the bridge does not.
  program: () => /** @type {Bridge} */ (bridge).program,
  memoryBytes: () => /** @type {Bridge} */ (bridge).heap().length,
  // For the benchmark: the audio context runs on between tones, as it did
  // before it slept, to show what sleeping saves.
  /** @param {boolean} keep */
  keepAudioRunning(keep) {
    consoleWeb.keepAudioRunning(keep);
  },
};
