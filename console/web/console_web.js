// The console's side in the page: the canvas the screen is painted on, the
// one sleep of the program, and the tones on the Web Audio clock.
//
// The program's 640 x 400 pixels go to a canvas of their own; the canvas
// shown holds `scale` x `scale` of its pixels for each of them, copied
// whole (nearest neighbour), and the page gives it its size on the page.
const ConsoleWeb = (function () {
  const kWidth = 640;
  const kHeight = 400;
  // Square waves as the PC speaker makes them, from their odd harmonics;
  // the browser leaves out those above half the sample rate.
  const kHarmonics = 255;
  const kVolume = 0.15;

  let source = null;
  let display = null;
  let scale = 1;
  let image = null;
  let wakeProgram = null;

  let audio = null;
  let master = null;
  let squareWave = null;
  let muted = false;
  // Audio time minus console time, kept while tones follow each other, so
  // that each starts exactly where the one before it stopped.
  let audioOffset = 0;
  let chainEnd = 0;
  let playing = [];

  function imageOn(pixels) {
    const buffer = HEAPU8.buffer;
    if (image === null || image.data.buffer !== buffer || image.pixels !== pixels) {
      image = new ImageData(
        new Uint8ClampedArray(buffer, pixels, kWidth * kHeight * 4),
        kWidth,
        kHeight,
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
    // Set by the page: called when the answer field opens or closes.
    onCursorShown: null,
    // Set by the page: called with the screen's rows as text when they change.
    onScreenText: null,
    // Set by the page's test mode: every tone scheduled.
    toneLog: null,

    attach(canvas) {
      const pixels = document.createElement('canvas');
      pixels.width = kWidth;
      pixels.height = kHeight;
      source = pixels.getContext('2d', {alpha: false});
      pixels.addEventListener('contextrestored', () => ConsoleWeb.repaint());
      display = canvas.getContext('2d', {alpha: false});
    },

    // The shown canvas's pixels for each screen pixel, a whole number.
    setScale(newScale) {
      const canvas = display.canvas;
      if (canvas.width === kWidth * newScale && canvas.height === kHeight * newScale) return;
      scale = newScale;
      canvas.width = kWidth * scale;
      canvas.height = kHeight * scale;
      copyToDisplay(0, 0, kWidth, kHeight);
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
      copyToDisplay(0, 0, kWidth, kHeight);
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
        // A browser may start the context suspended, or suspend it itself.
        if (audio.state === 'suspended' && !document.hidden) audio.resume();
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
      master.gain.value = muted ? 0 : kVolume;
      master.connect(audio.destination);
    },

    setMuted(on) {
      muted = on;
      if (master !== null) master.gain.value = muted ? 0 : kVolume;
    },

    // While the page is hidden its clock stands still, and so does the audio clock.
    setHidden(hidden) {
      if (audio === null) return;
      if (hidden) {
        audio.suspend();
      } else {
        audio.resume();
      }
    },

    playTone(frequency, startS, lengthS, nowS, startUnits, lengthUnits) {
      const entry = {frequency, startUnits, lengthUnits, audioStart: null, audioStop: null};
      if (ConsoleWeb.toneLog !== null) ConsoleWeb.toneLog.push(entry);
      if (audio === null) return;
      const now = audio.currentTime;
      if (chainEnd <= now) audioOffset = now - nowS;
      const start = startS + audioOffset;
      const stop = start + lengthS;
      chainEnd = stop;
      entry.audioStart = start;
      entry.audioStop = stop;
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
      for (const oscillator of playing) oscillator.stop();
      playing = [];
      chainEnd = 0;
    },
  };
})();
