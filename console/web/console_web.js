// The console's side in the page: the canvas the screen is painted on, the
// one sleep of the program, and the tones on the Web Audio clock.
//
// The program's pixels (it says how many, as it starts) go to a canvas of
// their own; the canvas shown holds `scale` x `scale` of its pixels for each
// of them, copied whole (nearest neighbour), and the page gives it its size
// on the page.
const ConsoleWeb = (function () {
  // Square waves as the PC speaker makes them, from their odd harmonics;
  // the browser leaves out those above half the sample rate.
  const kHarmonics = 255;
  const kVolume = 0.15;

  let source = null;
  let display = null;
  let scale = 1;
  let image = null;
  let wakeProgram = null;

  // The context runs only while tones play: it is suspended a second (on
  // its own clock) after the last tone ends, and the next tone resumes it.
  const kIdleS = 1;
  // A timer that fires this much before that second is up still suspends:
  // after a resume the clock starts a little later than the timer.
  const kIdleSlackS = 0.1;

  let audio = null;
  let master = null;
  let squareWave = null;
  let muted = false;
  // Audio time minus console time, kept while tones follow each other, so
  // that each starts exactly where the one before it stopped. The audio
  // clock stands still while suspended, so a chain keeps its times across
  // a suspend; the first tone after one starts a new chain.
  let audioOffset = 0;
  let chainEnd = 0;
  let playing = [];
  let idleTimer = null;
  let suspendAsked = false;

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
    if (ConsoleWeb.keepAudioRunning) return;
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

  function imageOn(pixels) {
    const buffer = HEAPU8.buffer;
    if (image === null || image.data.buffer !== buffer || image.pixels !== pixels) {
      image = new ImageData(
        new Uint8ClampedArray(buffer, pixels, ConsoleWeb.width * ConsoleWeb.height * 4),
        ConsoleWeb.width,
        ConsoleWeb.height,
      );
      image.pixels = pixels;
    }
    return image;
  }

  // A canvas's size or a lost context resets its smoothing: set it each time.
  function copyToDisplay(x, y, width, height) {
    display.imageSmoothingEnabled = false;
    display.drawImage(
      source.canvas,
      x,
      y,
      width,
      height,
      x * scale,
      y * scale,
      width * scale,
      height * scale,
    );
  }

  return {
    // For the benchmarks: canvas updates, sleeps, and when the last update was.
    blits: 0,
    sleeps: 0,
    lastBlitMs: 0,
    // The screen's pixels, as the program gives them; 0 until it starts.
    width: 0,
    height: 0,
    // Set by the page: called when the answer field opens or closes.
    onCursorShown: null,
    // Set by the page: called once the screen's size is known.
    onScreenSize: null,
    // Set by the page: called with the screen's rows as text when they change.
    onScreenText: null,
    // Set by the page's test mode: every tone scheduled.
    toneLog: null,
    // Set by the benchmark: the context runs on between tones, as it did
    // before it slept, to show what sleeping saves.
    keepAudioRunning: false,

    attach(canvas) {
      const pixels = document.createElement('canvas');
      source = pixels.getContext('2d', {alpha: false});
      pixels.addEventListener('contextrestored', () => ConsoleWeb.repaint());
      display = canvas.getContext('2d', {alpha: false});
    },

    // From the program as it starts: the screen's size in pixels.
    screenSize(width, height) {
      ConsoleWeb.width = width;
      ConsoleWeb.height = height;
      source.canvas.width = width;
      source.canvas.height = height;
      image = null;
      if (ConsoleWeb.onScreenSize) ConsoleWeb.onScreenSize();
    },

    // The shown canvas's pixels for each screen pixel, a whole number.
    setScale(newScale) {
      const canvas = display.canvas;
      const width = ConsoleWeb.width;
      const height = ConsoleWeb.height;
      if (canvas.width === width * newScale && canvas.height === height * newScale) return;
      scale = newScale;
      canvas.width = width * scale;
      canvas.height = height * scale;
      copyToDisplay(0, 0, width, height);
    },

    blit(pixels, x, y, width, height) {
      ++ConsoleWeb.blits;
      source.putImageData(imageOn(pixels), 0, 0, x, y, width, height);
      copyToDisplay(x, y, width, height);
      ConsoleWeb.lastBlitMs = performance.now();
    },

    // Resolves at the first of wake() or the delay (none when negative).
    sleep(delayMs) {
      ++ConsoleWeb.sleeps;
      return new Promise((resolve) => {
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
      if (image === null) return;
      source.putImageData(imageOn(image.pixels), 0, 0);
      copyToDisplay(0, 0, ConsoleWeb.width, ConsoleWeb.height);
    },

    wake() {
      if (wakeProgram !== null) wakeProgram();
    },

    cursorShown(shown) {
      if (ConsoleWeb.onCursorShown) ConsoleWeb.onCursorShown(shown);
    },

    screenText(text) {
      if (ConsoleWeb.onScreenText) ConsoleWeb.onScreenText(text);
    },

    // Browsers start audio only from a key or a tap.
    startAudio() {
      if (audio !== null) {
        // A browser may suspend the context itself, in a chain.
        if (!muted && !document.hidden && chainPlaying()) resumeAudio();
        return;
      }
      const Context = window.AudioContext || window.webkitAudioContext;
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

    // Switched off, tones are not played at all, and the context sleeps.
    setMuted(on) {
      muted = on;
      if (audio === null || !muted) return;
      stopOscillators();
      chainEnd = 0;
      suspendAudio();
    },

    // While the page is hidden its clock stands still, and so does the
    // audio clock; shown again, it runs only to finish a chain.
    setHidden(hidden) {
      if (audio === null) return;
      if (hidden) {
        suspendAudio();
      } else if (!muted && chainPlaying()) {
        resumeAudio();
      }
    },

    playTone(frequency, startS, lengthS, nowS, startUnits, lengthUnits) {
      const entry = {frequency, startUnits, lengthUnits, audioStart: null, audioStop: null};
      if (ConsoleWeb.toneLog !== null) ConsoleWeb.toneLog.push(entry);
      if (audio === null || muted) return;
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
      if (frequency >= audio.sampleRate / 2 || stop <= now) return;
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
})();
