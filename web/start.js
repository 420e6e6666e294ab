// @ts-check
// The page's start: the console's side, the page around the screen and
// the choices under it, handed to the program as its side of the page.
import {consoleWeb} from '../console/web/console_web.js';
import {startProgram} from './bridge.js';
import {setUpChoices} from './options.js';
import {setUpPage} from './page.js';
import {setUpTogether} from './together.js';

/** @typedef {import('./bridge.js').PageSide} PageSide */
/** @typedef {import('./bridge.js').Bridge} Bridge */

/**
 * Starts the page and its program; `watch` (the test build's) may wrap the
 * page's side before the program gets it, and hears of the program's start.
 * @param {{wrap?: (side: PageSide) => PageSide, started?: (bridge: Bridge) => void}} [watch]
 */
export function startPage({wrap = (side) => side, started = () => {}} = {}) {
  const canvas = /** @type {HTMLCanvasElement} */ (document.getElementById('screen'));
  consoleWeb.attach(canvas);
  const page = setUpPage();
  const choices = setUpChoices();
  const together = setUpTogether(choices.side.share);
  /** @type {PageSide} */
  const side = {
    screenSize: consoleWeb.screenSize,
    blit: consoleWeb.blit,
    sleep: consoleWeb.sleep,
    cursorShown: consoleWeb.cursorShown,
    screenText: consoleWeb.screenText,
    playTone: consoleWeb.playTone,
    stopTones: consoleWeb.stopTones,
    ...page.side,
    ...choices.side,
    ...together.side,
  };
  const program = /** @type {HTMLScriptElement} */ (document.getElementById('program'));
  startProgram(wrap(side), {
    wasm: program.dataset.wasm || 'lettervloed.wasm',
    onStart(bridge) {
      consoleWeb.memory = bridge.heap;
      page.started(bridge);
      choices.started(bridge);
      started(bridge);
      together.started(bridge, consoleWeb.wake);
      // Once the game runs, the service worker keeps the site for the next
      // visit, offline too; where there is none (file://, an old browser)
      // the page plays on.
      if ('serviceWorker' in navigator) navigator.serviceWorker.register('sw.js').catch(() => {});
    },
    // index.html says what went wrong.
    onAbort(stopped) {
      program.dispatchEvent(new Event(stopped ? 'stopped' : 'error'));
    },
  });
}
