// @ts-check
// The page's side of its one bridge with the program (web/bridge.cpp): the
// only module that knows the program's names. It starts the program with
// the page's side handed in once (PageSide: what the program calls), and
// gives the page typed calls into the program; the names of the choices and
// the page's facts are the program's, asked of it as it starts.
import createProgram from 'lettervloed-program';

/**
 * What the program calls on the page (Module.page in web/bridge.cpp).
 * @typedef {object} PageSide
 * @property {(width: number, height: number) => void} screenSize
 * @property {(heap: Uint8Array, pixels: number, x: number, y: number, width: number, height: number) => void} blit
 * @property {(delayMs: number) => Promise<void>} sleep
 * @property {(shown: boolean) => void} cursorShown
 * @property {(text: string) => void} screenText
 * @property {(frequency: number, startS: number, lengthS: number, nowS: number, startUnits: number, lengthUnits: number) => void} playTone
 * @property {() => void} stopTones
 * @property {() => boolean} monochrome
 * @property {(running: boolean) => void} gameRunning
 * @property {(line: string) => void} share
 * @property {() => Promise<void>} choicesMade
 * @property {() => void} choicesTaken
 * @property {() => boolean} inRoom
 * @property {(key: Uint8Array) => void} roomKey
 */

/** @typedef {{random: number, daily: number, code: number}} GameChoices */
/** @typedef {{builtIn: number, dictionary: number, own: number}} WordKinds */
/** @typedef {{shift: number, ctrl: number, alt: number, meta: number, altGraph: number}} Modifiers */
/** @typedef {{none: number, notText: number, longLine: number, notUtf8: number, tooManyWords: number}} FileFaults */

/**
 * The page's facts and the names of its choices, as the program gives them.
 * @typedef {object} PageFacts
 * @property {number} rows
 * @property {number} answerRow
 * @property {number} messageRow
 * @property {number} widthPx
 * @property {number} heightPx
 * @property {number} ticksPerSecondNum
 * @property {number} ticksPerSecondDen
 * @property {GameChoices} GameChoice
 * @property {WordKinds} WordKind
 * @property {Modifiers} Modifier
 * @property {FileFaults} FileFault
 * @property {number} maxFileWords
 * @property {number} maxLineBytes
 */

/**
 * The Emscripten module: its exports and its memory (HEAPU8).
 * @typedef {{[name: string]: any}} Program
 */

/**
 * How the program's start is watched.
 * @typedef {object} StartOptions
 * @property {string} wasm the address of lettervloed.wasm
 * @property {(bridge: Bridge) => void} onStart the program's functions can be called:
 *     told before its main runs
 * @property {(stopped: boolean) => void} onAbort the program stopped (true) or never started
 */

/**
 * The program, started, and the calls into it.
 * @typedef {ReturnType<typeof bridgeTo>} Bridge
 */

const kEncoder = new TextEncoder();
const kDecoder = new TextDecoder();

/**
 * The calls into `program`.
 * @param {Program} program
 */
function bridgeTo(program) {
  /** @param {number} at a NUL-ended UTF-8 text in the program's memory */
  function text(at) {
    const heap = program.HEAPU8;
    const end = heap.indexOf(0, at);
    return kDecoder.decode(heap.subarray(at, end));
  }

  /**
   * `bytes` handed to the program for one call: its room and length.
   * @param {Uint8Array} bytes
   * @returns {[number, number]}
   */
  function hand(bytes) {
    const at = program._lettervloed_hand(bytes.length);
    // Read after the call: the memory may have grown.
    program.HEAPU8.set(bytes, at);
    return [at, bytes.length];
  }

  /** @param {string} value */
  const handText = (value) => hand(kEncoder.encode(value));

  /** @type {PageFacts} */
  const facts = JSON.parse(text(program._lettervloed_page_facts()));

  return {
    facts,
    /** The program's memory, whose buffer is replaced as it grows. */
    heap: () => program.HEAPU8,
    /**
     * A keydown: true when the browser's own action is not wanted.
     * @param {string} key KeyboardEvent.key
     * @param {string} code KeyboardEvent.code
     * @param {number} modifiers Modifier bits
     */
    keyDown: (key, code, modifiers) =>
      program._lettervloed_key_down(...handText(key), ...handText(code), modifiers) !== 0,
    /** @param {boolean} hidden */
    visibility: (hidden) => program._lettervloed_visibility(hidden ? 1 : 0),
    /**
     * The game of the next games, a GameChoice; the code as shown, "" without
     * one, or null for a text that is no code.
     * @param {number} choice
     * @param {string} code
     * @returns {string | null}
     */
    chooseGame(choice, code) {
      const shown = program._lettervloed_choose_game(choice, ...handText(code));
      return shown ? text(shown) : null;
    },
    /** A word file from its first bytes on. */
    beginWords: () => program._lettervloed_words_begin(),
    /**
     * The file's next bytes; false once the file is refused.
     * @param {Uint8Array} bytes
     */
    feedWords: (bytes) => program._lettervloed_words_feed(...hand(bytes)) !== 0,
    /**
     * The end of the file `name`: its report, its usable words, and why it
     * is refused (a FileFault) where it cannot be used at all.
     * @param {string} name
     */
    finishWords(name) {
      const report = text(program._lettervloed_words_finish(...handText(name)));
      return {
        report,
        count: program._lettervloed_words_count(),
        fault: program._lettervloed_words_fault(),
      };
    },
    /**
     * The file read last (or the built-in words) in use as a WordKind; how
     * the share line names them.
     * @param {number} kind
     */
    useWords: (kind) => text(program._lettervloed_use_words(kind)),
    /**
     * In a room: the whole screen, a (code, attribute) pair a cell, and the cursor.
     * @param {Uint8Array} cells
     * @param {number} row
     * @param {number} col
     * @param {boolean} visible
     */
    roomScreen: (cells, row, col, visible) =>
      program._lettervloed_room_screen(...hand(cells), row, col, visible ? 1 : 0),
    /**
     * A tone of the room, its length in 32nds of a tick.
     * @param {number} frequency
     * @param {number} lengthUnits
     */
    roomTone: (frequency, lengthUnits) => program._lettervloed_room_tone(frequency, lengthUnits),
    roomSilence: () => program._lettervloed_room_silence(),
    // For the test build's hooks (web/test_hooks.js): the program itself,
    // and texts read from and handed to it.
    program,
    text,
    handText,
  };
}

/**
 * Starts the program with `page` as its side of the page.
 * @param {PageSide} page
 * @param {StartOptions} options
 */
export function startProgram(page, {wasm, onStart, onAbort}) {
  /** @type {Program} */
  const settings = {
    page,
    locateFile: (/** @type {string} */ name, /** @type {string} */ folder) =>
      name.endsWith('.wasm') ? wasm : folder + name,
    onAbort: () => onAbort(Boolean(settings.calledRun)),
    // Before main, which asks for the page's choices at once.
    onRuntimeInitialized: () => onStart(bridgeTo(settings)),
  };
  createProgram(settings).catch(() => onAbort(false));
}
