// The page around the screen: its size, keys, taps, the touch keys and the
// sound switch.
(function () {
  const canvas = document.getElementById('screen');
  const answer = document.getElementById('answer');
  const sound = document.getElementById('sound');
  const touchKeys = document.getElementById('touch-keys');
  const screenSpace = document.getElementById('top');
  let running = false;
  // The answer field is open: taps bring up the phone's keyboard.
  let answerOpen = false;

  ConsoleWeb.attach(canvas);

  // The screen as large as the space beside the controls allows, on whole
  // device pixels. A whole number of device pixels a screen pixel where
  // that fills nearly all of the space: the browser scales the canvas by
  // it pixel for pixel. Otherwise the canvas holds the next whole number of
  // its pixels a screen pixel and the browser scales it down smoothly to
  // the size that fits, so that every stroke keeps one width and only its
  // edges soften.
  const kWholeShare = 0.95; // of the area that fits
  function screenSize(width, height) {
    const pixelsWide = ConsoleWeb.width;
    const pixelsHigh = ConsoleWeb.height;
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
    if (ConsoleWeb.width === 0) return; // until the program says its size
    const ratio = window.devicePixelRatio || 1;
    const space = screenSpace.getBoundingClientRect();
    // The space's device pixels, from the whole device pixel it starts on.
    const x = Math.round(space.left * ratio);
    const y = Math.round(space.top * ratio);
    const width = Math.floor(space.right * ratio + 0.01) - x;
    const height = Math.floor(space.bottom * ratio + 0.01) - y;
    const size = screenSize(width, height);
    ConsoleWeb.setScale(size.scale);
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
  ConsoleWeb.onScreenSize = fit;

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

  // Tab moves the focus, and the space bar and Enter work the button or
  // switch that has it, as on any page; the game only refused them. With
  // Ctrl, Alt or Cmd they are the game's keys as any other.
  function leftToBrowser(event) {
    const control = event.target instanceof HTMLButtonElement || event.target.type === 'checkbox';
    const plain = !event.ctrlKey && !event.altKey && !event.metaKey;
    return (
      plain && (event.key === 'Tab' || (control && (event.key === ' ' || event.key === 'Enter')))
    );
  }

  window.addEventListener('keydown', (event) => {
    gesture();
    if (leftToBrowser(event)) return;
    const modifiers =
      (event.shiftKey ? 1 : 0) |
      (event.ctrlKey ? 2 : 0) |
      (event.altKey ? 4 : 0) |
      (event.metaKey ? 8 : 0) |
      (event.getModifierState('AltGraph') ? 16 : 0);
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
  ConsoleWeb.onCursorShown = (shown) => {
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
  // are read out when they change.
  const kAnswerRow = 18;
  const kMessageRow = 22;
  const screenText = document.getElementById('screen-text');
  for (let row = 1; row <= 25; ++row) {
    const line = document.createElement('div');
    if (row === kAnswerRow || row === kMessageRow) line.setAttribute('aria-live', 'polite');
    screenText.appendChild(line);
  }
  ConsoleWeb.onScreenText = (text) => {
    text
      .split('\n')
      .slice(0, 25)
      .forEach((row, index) => {
        const words = row
          .replace(/[\u2500-\u259f]/g, ' ')
          .replace(/ +/g, ' ')
          .trim();
        const line = screenText.children[index];
        if (line.textContent !== words) line.textContent = words;
      });
  };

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

  // During a game, from the player count to the results, leaving the page
  // (closing, reloading, going back) asks first: the game would be lost.
  let gameRunning = false;
  Module.onGameRunning = (isRunning) => {
    gameRunning = isRunning;
  };
  window.addEventListener('beforeunload', (event) => {
    if (!gameRunning) return;
    event.preventDefault();
    event.returnValue = '';
  });

  Module.onRuntimeInitialized = () => {
    running = true;
  };
  canvas.focus();
})();
