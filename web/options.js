// The choices under the screen: the game (random, the day's or a code's;
// ?spel=CODE and ?dag in the address choose too), the words (the built-in
// ones, the whole dictionary, or an own list from a file picked or dropped
// on the page, read by the program's own word file reader), and the line to
// share after each game played with a code. The program takes them as each
// game begins, so a game never changes once begun.
//
// The game chosen is remembered in localStorage; the own list's usable words
// (up to 1.3 MB) in IndexedDB, which holds that much without localStorage's
// quota of a few megabytes of UTF-16 and without its synchronous writes.
(function () {
  const kGameKey = 'lettervloed.spel';
  const kWordsKey = 'lettervloed.woorden';
  const kDatabase = 'lettervloed';
  const kStore = 'woorden';
  const kOwnList = 'eigen';
  const kGameModes = {willekeurig: 0, dag: 1, code: 2};
  const kWordKinds = {ingebouwd: 0, woordenboek: 1, eigen: 2};
  const kPieceBytes = 64 * 1024;

  const byId = (id) => document.getElementById(id);
  const canvas = byId('screen');
  const gameMode = byId('game-mode');
  const codeField = byId('game-code');
  const wordList = byId('word-list');
  const filePicker = byId('word-file');
  const gameNote = byId('game-note');
  const wordsShown = byId('words');
  const wordsNote = byId('words-note');
  const pending = byId('choice-pending');
  const report = byId('word-report');
  const licence = byId('dictionary-licence').content.textContent.trim();
  const share = byId('share');
  const shareLine = byId('share-line');
  const shareDone = byId('share-done');
  const dictionary = wordList.querySelector('option[value="woordenboek"]');
  const dictionaryFile = dictionary.dataset.file;

  let game = {mode: 'willekeurig', code: ''};
  let words = {kind: 'ingebouwd', note: '', report: ''};
  // Resolves the program's wait while the address holds a code that is none.
  let started = null;
  // One word file at a time.
  let reading = Promise.resolve();

  // ---- The program's side ----

  function handBytes(bytes) {
    const at = Module._lettervloed_exchange(bytes.length);
    // Read after the call: the memory may have grown.
    HEAPU8.set(bytes, at);
  }

  function hand(text) {
    handBytes(new TextEncoder().encode(text));
  }

  // Hands `bytes` to the program's reader a piece at a time, so that its
  // memory stays small whatever the browser reads at once; false once the
  // reader refuses the file.
  function feedWords(bytes) {
    for (let at = 0; at < bytes.length; at += kPieceBytes) {
      const piece = bytes.subarray(at, at + kPieceBytes);
      handBytes(piece);
      if (!Module._lettervloed_words_feed(piece.length)) return false;
    }
    return true;
  }

  // Reads the word file `name` from `stream` with the program's reader:
  // its report, and how many words it gives.
  async function readWords(name, stream) {
    Module._lettervloed_words_begin();
    const reader = stream.getReader();
    for (;;) {
      const {done, value} = await reader.read();
      if (done) break;
      if (!feedWords(value)) {
        reader.cancel();
        break;
      }
    }
    hand(name);
    const text = UTF8ToString(Module._lettervloed_words_finish());
    return {report: text, count: Module._lettervloed_words_count()};
  }

  function textStream(text) {
    return new Blob([text]).stream();
  }

  // ---- Remembering ----

  function stored(key) {
    try {
      return JSON.parse(localStorage.getItem(key));
    } catch {
      return null;
    }
  }

  function store(key, value) {
    try {
      localStorage.setItem(key, JSON.stringify(value));
    } catch {
      // Not remembered where the browser keeps nothing.
    }
  }

  // Does `act` on the store of own lists; resolves with its result once
  // written. Where there is no IndexedDB nothing is kept.
  function withStore(mode, act) {
    return new Promise((resolve, reject) => {
      const opening = indexedDB.open(kDatabase, 1);
      opening.onupgradeneeded = () => opening.result.createObjectStore(kStore);
      opening.onerror = () => reject(opening.error);
      opening.onsuccess = () => {
        const database = opening.result;
        const transaction = database.transaction(kStore, mode);
        const request = act(transaction.objectStore(kStore));
        transaction.oncomplete = () => {
          database.close();
          resolve(request.result);
        };
        transaction.onerror = () => {
          database.close();
          reject(transaction.error);
        };
      };
    }).catch(() => null);
  }

  const keepOwnList = (list) => withStore('readwrite', (s) => s.put(list, kOwnList));
  const keptOwnList = () => withStore('readonly', (s) => s.get(kOwnList));
  const forgetOwnList = () => withStore('readwrite', (s) => s.delete(kOwnList));

  // ---- The game ----

  function showGame() {
    gameMode.value = game.mode;
    codeField.hidden = game.mode !== 'code';
    if (game.mode === 'code') codeField.value = game.code;
  }

  // Puts `choice` ({mode, code}) in use for the next games; false, with a
  // note under the screen, when its code is none.
  function chooseGame(choice, chosen = true) {
    hand(choice.code);
    const shown = Module._lettervloed_choose_game(kGameModes[choice.mode]);
    if (!shown) {
      gameNote.textContent =
        `"${choice.code}" is geen spelcode: een code heeft 8 letters en cijfers, ` +
        'zoals 7QK2-9MXA.';
      return false;
    }
    game = {mode: choice.mode, code: UTF8ToString(shown)};
    gameNote.textContent = '';
    if (chosen) pending.hidden = false;
    showGame();
    if (started) started();
    started = null;
    return true;
  }

  // The choice made under the screen: kept, and in the address, so that a
  // reload or a copied link plays it too.
  function rememberGame() {
    store(kGameKey, game);
    const kept = location.search
      .slice(1)
      .split('&')
      .filter((part) => part !== '' && !['spel', 'dag'].includes(part.split('=')[0]));
    if (game.mode === 'dag') kept.push('dag');
    if (game.mode === 'code') kept.push('spel=' + encodeURIComponent(game.code));
    const search = kept.length > 0 ? '?' + kept.join('&') : '';
    history.replaceState(history.state, '', location.pathname + search + location.hash);
  }

  // ?spel=CODE or ?dag; of the two the last counts, as on the command line.
  function addressGame() {
    let choice = null;
    new URLSearchParams(location.search).forEach((value, name) => {
      if (name === 'dag') choice = {mode: 'dag', code: ''};
      if (name === 'spel') choice = {mode: 'code', code: value};
    });
    return choice;
  }

  function storedGame() {
    const choice = stored(kGameKey);
    const known = choice && kGameModes[choice.mode] !== undefined;
    return known ? {mode: choice.mode, code: String(choice.code || '')} : null;
  }

  gameMode.addEventListener('change', () => {
    if (gameMode.value === 'code') {
      codeField.hidden = false;
      codeField.focus();
      return;
    }
    if (chooseGame({mode: gameMode.value, code: ''})) rememberGame();
    canvas.focus();
  });
  codeField.addEventListener('change', () => {
    if (!chooseGame({mode: 'code', code: codeField.value.trim()})) return;
    rememberGame();
    canvas.focus();
  });
  // Left without a code: the game in use shows again.
  codeField.addEventListener('blur', () => {
    if (game.mode !== 'code' && gameNote.textContent === '') showGame();
  });

  // ---- The words ----

  // The words in use, or a note on them instead, with the report under it:
  // a file's as the reader gives it, open when the file is refused.
  function showWords(note = words.note, text = words.report, refused = false) {
    wordList.value = words.kind;
    wordsNote.textContent = note;
    report.textContent = text;
    wordsShown.classList.toggle('refused', refused);
    wordsShown.open = refused;
    wordsShown.hidden = note === '';
  }

  // The file read last in use as `kind`, `count` words from `source` with
  // its report; `chosen` by the player now, not taken again as the page opens.
  function useWords(kind, count, source, text, chosen = true) {
    const name = UTF8ToString(Module._lettervloed_use_words(kWordKinds[kind]));
    const number = `${count.toLocaleString('nl-NL')} ${count === 1 ? 'woord' : 'woorden'}`;
    const notes = {ingebouwd: '', woordenboek: number, eigen: `${source}: ${number}, ${name}`};
    words = {kind, note: notes[kind], report: kind === 'ingebouwd' ? '' : text};
    store(kWordsKey, kind);
    if (chosen) pending.hidden = false;
    showWords();
  }

  // Runs `task` after the word files before it.
  function queue(task) {
    reading = reading.then(task).catch(() => {
      showWords('deze woorden konden niet worden gelezen', '', true);
    });
    return reading;
  }

  function takeFile(file) {
    return queue(async () => {
      showWords(`${file.name} lezen…`, '');
      const read = await readWords(file.name, file.stream());
      if (read.count === 0) {
        showWords(`${file.name}: geen bruikbaar woord, niet genomen`, read.report, true);
        return;
      }
      const lines = UTF8ToString(Module._lettervloed_words_lines());
      useWords('eigen', read.count, file.name, read.report);
      await keepOwnList({name: file.name, report: read.report, lines});
    });
  }

  // The own list kept in the browser, read again; false when none is kept.
  async function takeKeptList(chosen = true) {
    const list = await keptOwnList();
    if (!list) return false;
    const read = await readWords(list.name, textStream(list.lines));
    if (read.count === 0) return false;
    useWords('eigen', read.count, list.name, list.report, chosen);
    return true;
  }

  function takeDictionary(chosen = true) {
    return queue(async () => {
      showWords('woordenboek laden…', '');
      let read = null;
      try {
        const response = await fetch(dictionaryFile);
        if (response.ok) read = await readWords(dictionaryFile, response.body);
      } catch {
        read = null;
      }
      if (!read || read.count === 0) {
        showWords('het woordenboek kon niet worden geladen', '', true);
        return;
      }
      useWords('woordenboek', read.count, '', licence, chosen);
    });
  }

  if (!dictionaryFile) {
    dictionary.disabled = true;
    dictionary.textContent = 'hele woordenboek (niet in deze versie)';
  }

  wordList.addEventListener('change', () => {
    const kind = wordList.value;
    showWords();
    if (kind === 'ingebouwd') {
      queue(async () => {
        useWords('ingebouwd', 0);
        await forgetOwnList();
      });
    } else if (kind === 'woordenboek') {
      takeDictionary();
    } else {
      queue(async () => {
        if (!(await takeKeptList())) filePicker.click();
      });
    }
    canvas.focus();
  });
  byId('word-file-button').addEventListener('click', () => filePicker.click());
  filePicker.addEventListener('change', () => {
    if (filePicker.files.length > 0) takeFile(filePicker.files[0]);
    filePicker.value = '';
    canvas.focus();
  });

  // The report opens above the row of the choices, over the screen.
  function placeReport() {
    report.style.bottom = `${innerHeight - wordsNote.getBoundingClientRect().top}px`;
  }
  wordsShown.addEventListener('toggle', placeReport);
  window.addEventListener('resize', placeReport);
  // The notes change the height under the screen, and move the row of the choices.
  new ResizeObserver(placeReport).observe(byId('below'));

  // A file dropped anywhere on the page.
  const carriesFiles = (event) => Array.from(event.dataTransfer.types).includes('Files');
  document.addEventListener('dragover', (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', (event) => {
    if (event.relatedTarget === null) document.body.classList.remove('dropping');
  });
  document.addEventListener('drop', (event) => {
    document.body.classList.remove('dropping');
    if (!carriesFiles(event)) return;
    event.preventDefault();
    if (event.dataTransfer.files.length > 0) takeFile(event.dataTransfer.files[0]);
  });

  // The words chosen before, read again as the page opens.
  function takeStoredWords() {
    const kind = stored(kWordsKey);
    if (kind === 'woordenboek' && dictionaryFile) takeDictionary(false);
    if (kind === 'eigen') queue(() => takeKeptList(false));
  }

  // The program took the choices as a game began; the line to share of the
  // game before goes, and the screen has its room again.
  Module.onChoicesTaken = () => {
    pending.hidden = true;
    share.hidden = true;
  };

  // ---- Sharing ----

  Module.onShare = (line) => {
    shareLine.textContent = line;
    shareDone.hidden = true;
    share.hidden = false;
  };

  function confirmShared(text) {
    shareDone.textContent = text;
    shareDone.hidden = false;
    setTimeout(() => {
      shareDone.hidden = true;
    }, 4000);
  }

  // Web Share where the browser has it, else the clipboard.
  byId('share-button').addEventListener('click', async () => {
    const text = shareLine.textContent;
    canvas.focus();
    if (navigator.share) {
      try {
        await navigator.share({text});
        return;
      } catch (error) {
        if (error.name === 'AbortError') return;
      }
    }
    try {
      await navigator.clipboard.writeText(text);
      confirmShared('gekopieerd');
    } catch {
      getSelection().selectAllChildren(shareLine);
      confirmShared('kopiëren lukte niet: de regel is geselecteerd');
    }
  });

  // Keys typed in the choices are theirs, not the game's.
  byId('choices').addEventListener('keydown', (event) => event.stopPropagation());

  // Called by the program as it starts: the game of the address, else the
  // one chosen before; with a code that is none, nothing starts until a
  // good choice is made. The words come as they are read.
  Module.choicesMade = () => {
    takeStoredWords();
    const first = addressGame() || storedGame() || game;
    if (chooseGame(first, false)) return Promise.resolve();
    gameMode.value = 'code';
    codeField.hidden = false;
    codeField.value = first.code;
    return new Promise((resolve) => {
      started = resolve;
    });
  };

  // For the test build's hooks: a text handed to the program.
  Module.handText = hand;
})();
