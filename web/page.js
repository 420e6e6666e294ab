// The page around the screen: its size, keys, taps, the touch keys, the
// sound switch and, with ?test in the address, the hooks of the browser tests.
(function () {
  const kWidth = 640;
  const kHeight = 400;
  const canvas = document.getElementById('screen');
  const answer = document.getElementById('answer');
  const sound = document.getElementById('sound');
  const touchKeys = document.getElementById('touch-keys');
  const params = new URLSearchParams(location.search);
  let running = false;

  ConsoleWeb.attach(canvas);

  // The largest whole number of device pixels a screen pixel that fits the
  // window, so every glyph, shade and frame line stays sharp and seamless.
  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const below = document.getElementById('below').offsetHeight;
    const width = window.innerWidth * ratio;
    const height = (window.innerHeight - below) * ratio;
    const scale = Math.floor(Math.min(width / kWidth, height / kHeight));
    if (scale >= 1) {
      canvas.style.width = (kWidth * scale) / ratio + 'px';
      canvas.style.height = (kHeight * scale) / ratio + 'px';
      canvas.style.imageRendering = 'pixelated';
    } else {
      const shrink = Math.min(width / kWidth, height / kHeight) / ratio;
      canvas.style.width = kWidth * shrink + 'px';
      canvas.style.height = kHeight * shrink + 'px';
      canvas.style.imageRendering = 'auto';
    }
  }
  window.addEventListener('resize', fit);
  fit();

  function writeText(address, text) {
    stringToUTF8(text.slice(0, 16), address, 64);
  }

  // A key for the program: true when the browser's own action is not wanted.
  function deliver(key, code, modifiers) {
    if (!running) return false;
    writeText(Module._lettervloed_event_key(), key);
    writeText(Module._lettervloed_event_code(), code);
    const prevent = Module._lettervloed_key_down(modifiers) !== 0;
    ConsoleWeb.wake();
    return prevent;
  }

  function gesture() {
    ConsoleWeb.startAudio();
  }

  window.addEventListener('keydown', (event) => {
    gesture();
    const modifiers =
      (event.shiftKey ? 1 : 0) |
      (event.ctrlKey ? 2 : 0) |
      (event.altKey ? 4 : 0) |
      (event.metaKey ? 8 : 0);
    if (deliver(event.key, event.code, modifiers)) event.preventDefault();
  });

  canvas.addEventListener('pointerdown', (event) => {
    gesture();
    canvas.focus();
    if (running) {
      Module._lettervloed_tap();
      ConsoleWeb.wake();
    }
    if (answerOpen) answer.focus();
    event.preventDefault();
  });

  // The touch keys: each gives the key its label names.
  touchKeys.addEventListener('pointerdown', (event) => {
    const button = event.target.closest('button');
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
  let answerOpen = false;
  ConsoleWeb.onCursorShown = (shown) => {
    answerOpen = shown;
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

  sound.addEventListener('change', () => {
    ConsoleWeb.setMuted(!sound.checked);
    canvas.focus();
  });

  document.addEventListener('visibilitychange', () => {
    ConsoleWeb.setHidden(document.hidden);
    // The screen comes back whole, even where the browser dropped the canvas.
    if (!document.hidden) ConsoleWeb.repaint();
    if (running) {
      Module._lettervloed_page_hidden(document.hidden ? 1 : 0);
      ConsoleWeb.wake();
    }
  });
  canvas.addEventListener('contextrestored', () => ConsoleWeb.repaint());

  Module.onRuntimeInitialized = () => {
    running = true;
  };
  canvas.focus();

  if (params.has('test')) {
    ConsoleWeb.toneLog = [];
    window.lettervloedTest = {
      // The cells the page shows: character codes and attributes, 2000 each.
      screen() {
        const at = Module._lettervloed_test_screen();
        return {
          codes: Array.from(HEAPU8.subarray(at, at + 2000)),
          attrs: Array.from(HEAPU8.subarray(at + 2000, at + 4000)),
        };
      },
      text: () => UTF8ToString(Module._lettervloed_test_screen_text()),
      ticks: () => Module._lettervloed_test_ticks(),
      nowMs: () => Module._lettervloed_test_now_ms(),
      virtualTime: () => Module._lettervloed_test_virtual_time(),
      advance(ms) {
        Module._lettervloed_test_advance(ms);
        ConsoleWeb.wake();
      },
      tones: ConsoleWeb.toneLog,
      audio: () => ConsoleWeb.audioClock(),
      running: () => running,
    };
  }
})();
