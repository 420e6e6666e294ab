// @ts-check
// The page around the screen: its size, keys, taps, the touch keys and the
// sound switch.
import {consoleWeb} from '../console/web/console_web.js';

/** @typedef {import('./bridge.js').Bridge} Bridge */

/** @param {string} id */
const byId = (id) => /** @type {HTMLElement} */ (document.getElementById(id));

/**
 * Sets up the page around the screen; returns its side of the page, and
 * what to call once the program runs.
 */
export function setUpPage() {
  const canvas = /** @type {HTMLCanvasElement} */ (byId('screen'));
  const answer = /** @type {HTMLInputElement} */ (byId('answer'));
  const sound = /** @type {HTMLInputElement} */ (byId('sound'));
  const touchKeys = byId('touch-keys');
  const screenSpace = byId('top');
  /** @type {Bridge | null} the program, once it runs */
  let program = null;
  // The answer field is open: taps bring up the phone's keyboard.
  let answerOpen = false;

  consoleWeb.attach(canvas);

  // The screen as large as the space beside the controls allows, on whole
  // device pixels. A whole number of device pixels a screen pixel where
  // that fills nearly all of the space: the browser scales the canvas by
  // it pixel for pixel. Otherwise the canvas holds the next whole number of
  // its pixels a screen pixel and the browser scales it down smoothly to
  // the size that fits, so that every stroke keeps one width and only its
  // edges soften.
  const kWholeShare = 0.95; // of the area that fits
  /**
   * @param {number} width
   * @param {number} height
   */
  function screenSize(width, height) {
    const pixelsWide = consoleWeb.width;
    const pixelsHigh = consoleWeb.height;
    const fits = Math.min(width / pixelsWide, height / pixelsHigh);
    const whole = Math.floor(fits);
    if (whole >= 1 && (whole / fits) ** 2 >= kWholeShare)
      return {
        scale: 1,
        rendering: 'pixelated',
        width: pixelsWide * whole,
        height: pixelsHigh * whole,
      };
    return {
      scale: Math.max(1, Math.ceil(fits)),
      rendering: 'auto',
      width: Math.floor(pixelsWide * fits),
      height: Math.floor(pixelsHigh * fits),
    };
  }

  function fit() {
    if (consoleWeb.width === 0) return; // until the program says its size
    const ratio = window.devicePixelRatio || 1;
    const space = screenSpace.getBoundingClientRect();
    // The space's device pixels, from the whole device pixel it starts on.
    const x = Math.round(space.left * ratio);
    const y = Math.round(space.top * ratio);
    const width = Math.floor(space.right * ratio + 0.01) - x;
    const height = Math.floor(space.bottom * ratio + 0.01) - y;
    const size = screenSize(width, height);
    consoleWeb.setScale(size.scale);
    canvas.style.imageRendering = size.rendering;
    // Centred, in CSS pixels from the space's corner.
    canvas.style.left = (x + Math.floor((width - size.width) / 2)) / ratio - space.left + 'px';
    canvas.style.top = (y + Math.floor((height - size.height) / 2)) / ratio - space.top + 'px';
    canvas.style.width = size.width / ratio + 'px';
    canvas.style.height = size.height / ratio + 'px';
  }
  new ResizeObserver(fit).observe(screenSpace);
  // Browser zoom, or a screen of other pixels, changes the device pixels.
  function watchRatio() {
    const query = window.matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
    query.addEventListener(
      'change',
      () => {
        fit();
        watchRatio();
      },
      {once: true},
    );
  }
  watchRatio();
  consoleWeb.onScreenSize = fit;

  /**
   * A key for the program: true when the browser's own action is not wanted.
   * @param {string} key
   * @param {string} code
   * @param {number} modifiers
   */
  function deliver(key, code, modifiers) {
    if (program === null) return false;
    const prevent = program.keyDown(key, code, modifiers);
    consoleWeb.wake();
    return prevent;
  }

  function gesture() {
    consoleWeb.startAudio();
  }

  // Tab moves the focus, and the space bar and Enter work the button or
  // switch that has it, as on any page; the game only refused them. With
  // Ctrl, Alt or Cmd they are the game's keys as any other.
  /** @param {KeyboardEvent} event */
  function leftToBrowser(event) {
    const target = event.target;
    const control =
      target instanceof HTMLButtonElement ||
      (target instanceof HTMLInputElement && target.type === 'checkbox');
    const plain = !event.ctrlKey && !event.altKey && !event.metaKey;
    return (
      plain && (event.key === 'Tab' || (control && (event.key === ' ' || event.key === 'Enter')))
    );
  }

  window.addEventListener('keydown', (event) => {
    gesture();
    if (leftToBrowser(event)) return;
    if (program === null) return;
    const bits = program.facts.Modifier;
    const modifiers =
      (event.shiftKey ? bits.shift : 0) |
      (event.ctrlKey ? bits.ctrl : 0) |
      (event.altKey ? bits.alt : 0) |
      (event.metaKey ? bits.meta : 0) |
      (event.getModifierState('AltGraph') ? bits.altGraph : 0);
    if (deliver(event.key, event.code, modifiers)) event.preventDefault();
  });

  // A tap on the screen is Enter: every wait for any key takes it, and the
  // menus and the reveal refuse it as any key not theirs. While the answer
  // field is open it brings up the phone's keyboard instead.
  canvas.addEventListener('pointerdown', (event) => {
    gesture();
    canvas.focus();
    if (answerOpen) answer.focus();
    else deliver('Enter', '', 0);
    event.preventDefault();
  });

  // The touch keys: each gives the key its label names.
  touchKeys.addEventListener('pointerdown', (event) => {
    const button = /** @type {Element} */ (event.target).closest('button');
    if (!button) return;
    event.preventDefault();
    gesture();
    deliver(button.dataset.key, '', 0);
    // The space bar opens the answer field: bring up the phone's keyboard
    // now, while the tap still counts as the player's.
    if (button.dataset.key === ' ' && window.matchMedia('(pointer: coarse)').matches)
      answer.focus();
  });

  // Letters typed on a phone's keyboard arrive as input, often without keys.
  consoleWeb.onCursorShown = (shown) => {
    answerOpen = shown;
    answer.tabIndex = shown ? 0 : -1;
    if (!shown && document.activeElement === answer) canvas.focus();
  };
  answer.addEventListener('beforeinput', (event) => {
    if (event.inputType === 'deleteContentBackward') deliver('Backspace', '', 0);
    if (event.inputType === 'insertLineBreak') deliver('Enter', '', 0);
  });
  answer.addEventListener('input', () => {
    for (const character of answer.value) deliver(character, '', 0);
    answer.value = '';
  });

  // The screen's rows as text for assistive technology, without the frames,
  // shades and runs of blanks; the answer field's row and the message line
  // are read out when they change. Made as the program starts, which says
  // how many rows there are and which.
  const screenText = byId('screen-text');
  /** @param {import('./bridge.js').PageFacts} facts */
  function screenRows(facts) {
    for (let row = 1; row <= facts.rows; ++row) {
      const line = document.createElement('div');
      if (row === facts.answerRow || row === facts.messageRow) {
        line.setAttribute('aria-live', 'polite');
      }
      screenText.appendChild(line);
    }
  }
  // Written as the screen changes, the rows that changed only: written
  // after the frame instead (an idle callback, or the task after the next
  // animation frame), they made a key's frame later more often, as chromium
  // presents it (bench/web/bench.js keys).
  /** @type {string[]} the rows as the program gave them when last written */
  let written = [];
  consoleWeb.onScreenText = (text) => {
    const rows = text.split('\n').slice(0, screenText.children.length);
    rows.forEach((row, index) => {
      if (row === written[index]) return;
      const words = row
        .replace(/[\u2500-\u259f]/g, ' ')
        .replace(/ +/g, ' ')
        .trim();
      const line = screenText.children[index];
      if (line.textContent !== words) line.textContent = words;
    });
    written = rows;
  };

  sound.addEventListener('change', () => {
    consoleWeb.setMuted(!sound.checked);
    canvas.focus();
  });

  document.addEventListener('visibilitychange', () => {
    consoleWeb.setHidden(document.hidden);
    // The screen comes back whole, even where the browser dropped the canvas.
    if (!document.hidden) consoleWeb.repaint();
    if (program !== null) {
      program.visibility(document.hidden);
      consoleWeb.wake();
    }
  });
  canvas.addEventListener('contextrestored', () => consoleWeb.repaint());

  // During a game, from the player count to the results, leaving the page
  // (closing, reloading, going back) asks first: the game would be lost.
  let gameRunning = false;
  window.addEventListener('beforeunload', (event) => {
    if (!gameRunning) return;
    event.preventDefault();
    event.returnValue = '';
  });

  canvas.focus();

  return {
    /** The page's side of the program's calls. */
    side: {
      monochrome: () => new URLSearchParams(location.search).has('mono'),
      /** @param {boolean} isRunning */
      gameRunning(isRunning) {
        gameRunning = isRunning;
      },
    },
    /**
     * The program runs: keys and taps go to it from now on.
     * @param {Bridge} bridge
     */
    started(bridge) {
      screenRows(bridge.facts);
      program = bridge;
    },
  };
}
