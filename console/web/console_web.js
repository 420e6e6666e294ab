// @ts-check
// The console's side in the page: the canvas the screen is painted on, the
// one sleep of the program, and the tones on the Web Audio clock.
//
// The program's pixels (it says how many, as it starts) go straight into the
// canvas shown, only the changed rectangle of them: as they are where the
// canvas holds one of its pixels for each (the page scales it by a whole
// number), else each as `scale` x `scale` of its pixels (nearest neighbour)
// for the browser to scale down smoothly. No second canvas, no copy between
// canvases: the key's frame carries only the pixels that changed.

/**
 * A tone as the program queued it, with where it went on the audio clock.
 * @typedef {object} Tone
 * @property {number} frequency
 * @property {number} startUnits
 * @property {number} lengthUnits
 * @property {number | null} audioStart
 * @property {number | null} audioStop
 */

// Square waves as the PC speaker makes them, from their odd harmonics;
// the browser leaves out those above half the sample rate.
const kHarmonics = 255;
const kVolume = 0.15;

/** @type {CanvasRenderingContext2D} */
let display;
let scale = 1;
/** @type {{data: ImageData, pixels: number} | null} */
let image = null;
// A band of the canvas's pixels at a scale over 1, made as it is first
// needed: the program's pixels are scaled this many of their rows at a
// time, so that the band stays small at a large scale (at 7, 2 MB where the
// whole canvas would take 50 MB).
const kBandRows = 16;
/** @type {ImageData | null} */
let band = null;
/** @type {(() => void) | null} */
let wakeProgram = null;

// The context runs only while tones play: it is suspended a second (on
// its own clock) after the last tone ends, and the next tone resumes it.
const kIdleS = 1;
// A timer that fires this much before that second is up still suspends:
// after a resume the clock starts a little later than the timer.
const kIdleSlackS = 0.1;

/** @type {AudioContext | null} */
let audio = null;
/** @type {GainNode} */
let master;
/** @type {PeriodicWave} */
let squareWave;
let muted = false;
// Audio time minus console time, kept while tones follow each other, so
// that each starts exactly where the one before it stopped. The audio
// clock stands still while suspended, so a chain keeps its times across
// a suspend; the first tone after one starts a new chain.
let audioOffset = 0;
let chainEnd = 0;
/** @type {OscillatorNode[]} */
let playing = [];
/** @type {ReturnType<typeof setTimeout> | null} */
let idleTimer = null;
let suspendAsked = false;
// Set by the benchmark: the context runs on between tones, as it did
// before it slept, to show what sleeping saves.
let keepRunning = false;
// The screen's pixels, as the program gives them; 0 until it starts.
let screenWidth = 0;
let screenHeight = 0;

function suspendAudio() {
  clearTimeout(idleTimer);
  idleTimer = null;
  if (suspendAsked) return;
  suspendAsked = true;
  audio.suspend();
}

// Suspends the context once the chain has been over for a second; at most
// one timer, and none once suspended.
function watchIdle() {
  clearTimeout(idleTimer);
  idleTimer = null;
  if (keepRunning) return;
  const leftS = () => chainEnd + kIdleS - audio.currentTime;
  idleTimer = setTimeout(
    () => {
      idleTimer = null;
      // A clock that does not run costs nothing; when it runs again, the
      // state change watches again.
      if (suspendAsked || audio.state !== 'running') return;
      if (leftS() > kIdleSlackS) {
        watchIdle();
      } else {
        suspendAudio();
      }
    },
    Math.max(0, leftS()) * 1000,
  );
}

function resumeAudio() {
  if (suspendAsked || audio.state !== 'running') {
    suspendAsked = false;
    audio.resume();
  }
  watchIdle();
}

// Whether the schedule still has tones to play on the audio clock.
function chainPlaying() {
  return chainEnd > audio.currentTime;
}

function stopOscillators() {
  for (const oscillator of playing) oscillator.stop();
  playing = [];
}

/**
 * The program's pixels at `pixels` in `heap`, as an image: made again only
 * when the memory has grown (a new buffer) or the pixels moved.
 * @param {Uint8Array} heap
 * @param {number} pixels
 */
function imageOn(heap, pixels) {
  if (image === null || image.data.data.buffer !== heap.buffer || image.pixels !== pixels) {
    const data = /** @type {Uint8ClampedArray<ArrayBuffer>} */ (
      new Uint8ClampedArray(heap.buffer, pixels, screenWidth * screenHeight * 4)
    );
    image = {data: new ImageData(data, screenWidth, screenHeight), pixels};
  }
  return image.data;
}

/**
 * The rectangle of the program's pixels `from`, each as `scale` x `scale`
 * pixels of `to`, a band of the canvas's width whose first line is the
 * rectangle's first row.
 * @param {ImageData} from
 * @param {ImageData} to
 * @param {number} x
 * @param {number} y
 * @param {number} width
 * @param {number} height
 */
function scaleRectangle(from, to, x, y, width, height) {
  const source = new Uint32Array(from.data.buffer, from.data.byteOffset, from.width * from.height);
  const target = new Uint32Array(to.data.buffer);
  const line = to.width;
  for (let row = y; row < y + height; ++row) {
    const first = (row - y) * scale * line + x * scale;
    let out = first;
    for (let at = row * from.width + x, end = at + width; at < end; ++at) {
      const pixel = source[at];
      for (let i = 0; i < scale; ++i) target[out++] = pixel;
    }
    // The row's other lines are copies of its first.
    for (let copy = 1; copy < scale; ++copy) {
      target.copyWithin(first + copy * line, first, out);
    }
  }
}

/**
 * The rectangle of the program's pixels into the canvas shown. At a scale
 * over 1, only the rectangle is scaled, a band at a time.
 * @param {ImageData} from
 * @param {number} x
 * @param {number} y
 * @param {number} width
 * @param {number} height
 */
function paint(from, x, y, width, height) {
  if (scale === 1) {
    display.putImageData(from, 0, 0, x, y, width, height);
    return;
  }
  if (band === null || band.width !== screenWidth * scale || band.height !== kBandRows * scale) {
    band = new ImageData(screenWidth * scale, kBandRows * scale);
  }
  for (let top = y; top < y + height; top += kBandRows) {
    const rows = Math.min(kBandRows, y + height - top);
    scaleRectangle(from, band, x, top, width, rows);
    display.putImageData(band, 0, top * scale, x * scale, 0, width * scale, rows * scale);
  }
}

/** The console's side: what the program calls (through web/bridge.js) and the page sets. */
export const consoleWeb = {
  /** The screen's width in pixels, as the program gives it; 0 until it starts. */
  get width() {
    return screenWidth;
  },
  get height() {
    return screenHeight;
  },
  /** Set by the page: called when the answer field opens or closes. */
  onCursorShown: /** @type {(shown: boolean) => void} */ (() => {}),
  /** Set by the page: called once the screen's size is known. */
  onScreenSize: () => {},
  /** Set by the page: the program's memory now (its buffer is replaced as it grows). */
  memory: /** @type {() => Uint8Array | null} */ (() => null),
  /** Set by the page: called with the screen's rows as text when they change. */
  onScreenText: /** @type {(text: string) => void} */ (() => {}),
  /**
   * For the benchmark: the context runs on between tones, as it did before
   * it slept, to show what sleeping saves.
   * @param {boolean} keep
   */
  keepAudioRunning(keep) {
    keepRunning = keep;
  },

  /** @param {HTMLCanvasElement} canvas the canvas shown */
  attach(canvas) {
    display = canvas.getContext('2d', {alpha: false});
  },

  /**
   * From the program as it starts: the screen's size in pixels.
   * @param {number} width
   * @param {number} height
   */
  screenSize(width, height) {
    screenWidth = width;
    screenHeight = height;
    image = null;
    consoleWeb.onScreenSize();
  },

  /**
   * The shown canvas's pixels for each screen pixel, a whole number.
   * @param {number} newScale
   */
  setScale(newScale) {
    const canvas = display.canvas;
    const width = consoleWeb.width;
    const height = consoleWeb.height;
    if (canvas.width === width * newScale && canvas.height === height * newScale) return;
    scale = newScale;
    canvas.width = width * scale;
    canvas.height = height * scale;
    // Another size leaves the canvas blank, and the band of no use.
    band = null;
    consoleWeb.repaint();
  },

  /**
   * The changed rectangle of the program's pixels, at `pixels` in `heap`.
   * @param {Uint8Array} heap
   * @param {number} pixels
   * @param {number} x
   * @param {number} y
   * @param {number} width
   * @param {number} height
   */
  blit(heap, pixels, x, y, width, height) {
    paint(imageOn(heap, pixels), x, y, width, height);
  },

  /**
   * Resolves at the first of wake() or the delay (none when negative).
   * @param {number} delayMs
   * @returns {Promise<void>}
   */
  sleep(delayMs) {
    return new Promise((resolve) => {
      /** @type {ReturnType<typeof setTimeout> | null} */
      let timer = null;
      wakeProgram = () => {
        wakeProgram = null;
        if (timer !== null) clearTimeout(timer);
        resolve();
      };
      if (delayMs >= 0) timer = setTimeout(wakeProgram, delayMs);
    });
  },

  // The whole screen again, from the program's pixels.
  repaint() {
    const heap = consoleWeb.memory();
    if (image === null || heap === null) return;
    paint(imageOn(heap, image.pixels), 0, 0, screenWidth, screenHeight);
  },

  wake() {
    if (wakeProgram !== null) wakeProgram();
  },

  /** @param {boolean} shown */
  cursorShown(shown) {
    consoleWeb.onCursorShown(shown);
  },

  /** @param {string} text */
  screenText(text) {
    consoleWeb.onScreenText(text);
  },

  // Browsers start audio only from a key or a tap.
  startAudio() {
    if (audio !== null) {
      // A browser may suspend the context itself, in a chain.
      if (!muted && !document.hidden && chainPlaying()) resumeAudio();
      return;
    }
    const Context =
      window.AudioContext ||
      /** @type {{webkitAudioContext?: typeof AudioContext}} */ (window).webkitAudioContext;
    if (!Context) return;
    try {
      audio = new Context();
    } catch {
      return;
    }
    const real = new Float32Array(kHarmonics + 1);
    const imag = new Float32Array(kHarmonics + 1);
    for (let n = 1; n <= kHarmonics; n += 2) imag[n] = 4 / (Math.PI * n);
    squareWave = audio.createPeriodicWave(real, imag);
    master = audio.createGain();
    master.gain.value = kVolume;
    master.connect(audio.destination);
    audio.onstatechange = () => {
      if (audio.state === 'running' && !suspendAsked) watchIdle();
    };
    watchIdle();
  },

  /**
   * Switched off, tones are not played at all, and the context sleeps.
   * @param {boolean} on
   */
  setMuted(on) {
    muted = on;
    if (audio === null || !muted) return;
    stopOscillators();
    chainEnd = 0;
    suspendAudio();
  },

  // While the page is hidden its clock stands still, and so does the
  // audio clock; shown again, it runs only to finish a chain.
  /** @param {boolean} hidden */
  setHidden(hidden) {
    if (audio === null) return;
    if (hidden) {
      suspendAudio();
    } else if (!muted && chainPlaying()) {
      resumeAudio();
    }
  },

  /**
   * A square wave from console time `startS` for `lengthS` seconds; console
   * time is `nowS`. Returns the tone as placed on the audio clock.
   * @param {number} frequency
   * @param {number} startS
   * @param {number} lengthS
   * @param {number} nowS
   * @param {number} startUnits
   * @param {number} lengthUnits
   * @returns {Tone}
   */
  playTone(frequency, startS, lengthS, nowS, startUnits, lengthUnits) {
    /** @type {Tone} */
    const entry = {frequency, startUnits, lengthUnits, audioStart: null, audioStop: null};
    if (audio === null || muted) return entry;
    const now = audio.currentTime;
    if (chainEnd <= now) audioOffset = now - nowS;
    const start = startS + audioOffset;
    const stop = start + lengthS;
    chainEnd = stop;
    entry.audioStart = start;
    entry.audioStop = stop;
    // Hidden, the tone waits on the clock that stands still with the page's.
    if (!document.hidden) resumeAudio();
    // A tone far above hearing (the reveal's 30000 Hz) is a silence.
    if (frequency >= audio.sampleRate / 2 || stop <= now) return entry;
    const oscillator = audio.createOscillator();
    oscillator.setPeriodicWave(squareWave);
    oscillator.frequency.value = frequency;
    oscillator.connect(master);
    oscillator.start(Math.max(start, now));
    oscillator.stop(stop);
    playing.push(oscillator);
    oscillator.onended = () => {
      playing = playing.filter((o) => o !== oscillator);
    };
    return entry;
  },

  stopTones() {
    stopOscillators();
    if (audio === null) return;
    // The chain ends now: the second of silence starts.
    chainEnd = audio.currentTime;
    if (!suspendAsked) watchIdle();
  },

  // For the tests: the context's state and clock (null before any sound).
  audioClock() {
    return audio === null ? null : {state: audio.state, time: audio.currentTime};
  },
};
