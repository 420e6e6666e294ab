// The choices under the screen: the game (random, the day's or a code's;
// ?spel=CODE and ?dag in the address choose too), the words (the built-in
// ones, the whole dictionary, or an own list from a file picked or dropped
// on the page, read by the program's own word file reader), and the line to
// share after each game played with a code. The program takes them as each
// game begins, so a game never changes once begun.
//
// The game chosen is remembered in localStorage; the own list's file in
// IndexedDB, which keeps a file as it is, without localStorage's quota of a
// few megabytes of UTF-16 and without its synchronous writes. The file is
// read again as the page opens: the program's reader gives the words, and
// nothing copies them back.

/** @typedef {import('./bridge.js').Bridge} Bridge */
/** @typedef {{mode: string, code: string}} GameChoice the select's value, and a code */
/** @typedef {{name: string, report: string, file: Blob}} OwnList */

// A failure of the browser's storage, said in the player's words.
class StoreError extends Error {}

/** @param {string} id */
const byId = (id) => /** @type {HTMLElement} */ (document.getElementById(id));

/**
 * `n` with its thousands marked by `mark`: '.' writes it as nl-NL does,
 * without the tens of milliseconds the browser takes to load its locale data
 * at the first toLocaleString.
 * @param {number} n
 * @param {string} mark
 */
const grouped = (n, mark) => String(n).replace(/\B(?=(\d{3})+(?!\d))/g, mark);

/**
 * Sets up the choices under the screen; returns their side of the page, and
 * what to call once the program runs.
 */
export function setUpChoices() {
  const kGameKey = 'lettervloed.spel';
  const kWordsKey = 'lettervloed.woorden';
  const kDatabase = 'lettervloed';
  const kStore = 'woorden';
  const kOwnList = 'eigen';
  // The select's values by the program's names of the choices.
  /** @type {{[mode: string]: keyof import('./bridge.js').GameChoices}} */
  const kGameModes = {willekeurig: 'random', dag: 'daily', code: 'code'};
  /** @type {{[kind: string]: keyof import('./bridge.js').WordKinds}} */
  const kWordKinds = {ingebouwd: 'builtIn', woordenboek: 'dictionary', eigen: 'own'};
  const kPieceBytes = 64 * 1024;

  const canvas = byId('screen');
  const gameMode = /** @type {HTMLSelectElement} */ (byId('game-mode'));
  const codeField = /** @type {HTMLInputElement} */ (byId('game-code'));
  const wordList = /** @type {HTMLSelectElement} */ (byId('word-list'));
  const filePicker = /** @type {HTMLInputElement} */ (byId('word-file'));
  const gameNote = byId('game-note');
  const wordsShown = /** @type {HTMLDetailsElement} */ (byId('words'));
  const wordsNote = byId('words-note');
  const pending = byId('choice-pending');
  const report = byId('word-report');
  const licence = /** @type {HTMLTemplateElement} */ (
    byId('dictionary-licence')
  ).content.textContent.trim();
  const share = byId('share');
  const shareLine = byId('share-line');
  const shareDone = byId('share-done');
  const dictionary = /** @type {HTMLOptionElement} */ (
    wordList.querySelector('option[value="woordenboek"]')
  );
  const dictionaryFile = dictionary.dataset.file;

  /** @type {GameChoice} */
  let game = {mode: 'willekeurig', code: ''};
  let words = {kind: 'ingebouwd', note: '', report: ''};
  /** @type {(() => void) | null} resolves the program's wait while the address holds a code that is none */
  let started = null;
  // One word file at a time.
  /** @type {Promise<unknown>} */
  let reading = Promise.resolve();
  /** @type {Bridge} the program: set before it first asks for the choices */
  let program;

  // ---- The program's side ----

  // A file is read in slices of this much work, the page given back between
  // them: a game goes on while a big file is read.
  const kSliceMs = 8;
  const readingRow = byId('reading');
  const readingBar = /** @type {HTMLProgressElement} */ (byId('reading-bar'));
  const readingShare = byId('reading-share');
  let stopAsked = false;
  byId('reading-stop').addEventListener('click', () => {
    stopAsked = true;
    canvas.focus();
  });

  // The page's other tasks first: a message, which no background throttling
  // of timers delays.
  function yieldToPage() {
    return new Promise((resolve) => {
      const channel = new MessageChannel();
      channel.port1.onmessage = resolve;
      channel.port2.postMessage(null);
    });
  }

  /**
   * How far the file is read, under the screen: a bar and its percentage.
   * @param {number} read bytes read
   * @param {number} size the file's, 0 where not known
   */
  function showProgress(read, size) {
    readingRow.hidden = false;
    const share = size > 0 ? Math.min(100, Math.floor((100 * read) / size)) : 0;
    readingBar.value = share;
    readingShare.textContent = size > 0 ? `${share} %` : '';
  }

  /**
   * Reads the word file `name` of `size` bytes (0 where not known) from
   * `stream` with the program's reader, a piece at a time, so that its
   * memory stays small whatever the browser reads at once: its report, how
   * many words it gives and why it is refused; stopped, when the player
   * stopped it.
   * @param {string} name
   * @param {ReadableStream<Uint8Array>} stream
   */
  async function readWords(name, stream, size = 0) {
    program.beginWords();
    const reader = stream.getReader();
    let sliceStart = performance.now();
    let read = 0;
    let refused = false;
    stopAsked = false;
    showProgress(0, size);
    try {
      while (!refused && !stopAsked) {
        const {done, value} = await reader.read();
        if (done) break;
        for (let at = 0; at < value.length && !refused && !stopAsked; at += kPieceBytes) {
          const piece = value.subarray(at, at + kPieceBytes);
          refused = !program.feedWords(piece);
          read += piece.length;
          if (performance.now() - sliceStart > kSliceMs) {
            showProgress(read, size);
            await yieldToPage();
            sliceStart = performance.now();
          }
        }
      }
      if (refused || stopAsked) reader.cancel();
    } finally {
      readingRow.hidden = true;
    }
    if (stopAsked) return {report: '', count: 0, fault: 0, stopped: true};
    return {...program.finishWords(name), stopped: false};
  }

  /**
   * What was wrong with a file that gives no usable word, and what to do:
   * the note under the screen (the report under it says it as --check does).
   * @param {{count: number, fault: number}} read
   */
  function refusal(read) {
    const faults = program.facts.FileFault;
    const number = (/** @type {number} */ n) => grouped(n, ' ');
    switch (read.fault) {
      case faults.notText:
        return 'geen tekstbestand, niet genomen: kies een woordenlijst als platte tekst';
      case faults.longLine:
        return (
          `een regel van meer dan ${number(program.facts.maxLineBytes)} bytes, niet genomen: ` +
          'een woordenlijst heeft één woord per regel'
        );
      case faults.notUtf8:
        return 'geen UTF-8-tekst, niet genomen: bewaar de lijst als UTF-8 en kies haar opnieuw';
      case faults.tooManyWords:
        return (
          `te veel woorden: meer dan ${number(program.facts.maxFileWords)}, niet genomen: ` +
          'kies een kortere lijst'
        );
      default:
        return 'geen bruikbaar woord, niet genomen: een woord heeft 12 letters, één per regel';
    }
  }

  // ---- Remembering ----

  /** @param {string} key */
  function stored(key) {
    try {
      return JSON.parse(localStorage.getItem(key) || 'null');
    } catch {
      return null;
    }
  }

  /**
   * @param {string} key
   * @param {unknown} value
   */
  function store(key, value) {
    try {
      localStorage.setItem(key, JSON.stringify(value));
    } catch {
      // Not remembered where the browser keeps nothing.
    }
  }

  // The database of own lists as this page makes it: a foreign or older one
  // without the store is upgraded, one of a later version replaced.
  const kVersion = 2;

  /** @returns {Promise<IDBDatabase>} */
  function openDatabase() {
    return new Promise((resolve, reject) => {
      const opening = indexedDB.open(kDatabase, kVersion);
      opening.onupgradeneeded = () => {
        if (!opening.result.objectStoreNames.contains(kStore)) {
          opening.result.createObjectStore(kStore);
        }
      };
      opening.onerror = () => reject(opening.error);
      opening.onblocked = () =>
        reject(new StoreError('de opslag is in gebruik in een ander venster'));
      opening.onsuccess = () => resolve(opening.result);
    });
  }

  /** @returns {Promise<void>} */
  function deleteDatabase() {
    return new Promise((resolve, reject) => {
      const deleting = indexedDB.deleteDatabase(kDatabase);
      deleting.onsuccess = () => resolve();
      deleting.onerror = () => reject(deleting.error);
      deleting.onblocked = () =>
        reject(new StoreError('de opslag is in gebruik in een ander venster'));
    });
  }

  async function database() {
    try {
      const found = await openDatabase();
      if (found.objectStoreNames.contains(kStore)) return found;
      found.close();
    } catch (error) {
      // A later version than this page's: replaced below. Any other failure
      // (no storage at all) is the caller's.
      if (!(error instanceof DOMException && error.name === 'VersionError')) throw error;
    }
    await deleteDatabase();
    return openDatabase();
  }

  /**
   * Does `act` on the store of own lists; settles with its result once
   * written, or with the failure.
   * @param {IDBTransactionMode} mode
   * @param {(store: IDBObjectStore) => IDBRequest} act
   * @returns {Promise<any>}
   */
  async function withStore(mode, act) {
    const opened = await database();
    try {
      return await new Promise((resolve, reject) => {
        const transaction = opened.transaction(kStore, mode);
        const request = act(transaction.objectStore(kStore));
        transaction.oncomplete = () => resolve(request.result);
        transaction.onerror = () => reject(transaction.error);
        transaction.onabort = () =>
          reject(transaction.error || new StoreError('het bewaren is afgebroken'));
      });
    } finally {
      opened.close();
    }
  }

  /** @returns {null} where the browser keeps nothing */
  const noList = () => null;
  /**
   * @param {OwnList} list
   * @returns {Promise<unknown>}
   */
  const keepOwnList = (list) => withStore('readwrite', (s) => s.put(list, kOwnList));
  /** @returns {Promise<OwnList | null>} none where nothing is kept, or nothing can be */
  const keptOwnList = () => withStore('readonly', (s) => s.get(kOwnList)).catch(noList);
  /** @returns {Promise<unknown>} */
  const forgetOwnList = () => withStore('readwrite', (s) => s.delete(kOwnList)).catch(noList);

  /**
   * Why the browser kept nothing, in the player's words.
   * @param {unknown} error
   */
  function storeFailure(error) {
    if (error instanceof StoreError) return error.message;
    if (error instanceof DOMException && error.name === 'QuotaExceededError') {
      return 'de browser heeft er geen ruimte voor';
    }
    return 'de browser bewaart hier niets (een privévenster?)';
  }

  // ---- The game ----

  function showGame() {
    gameMode.value = game.mode;
    codeField.hidden = game.mode !== 'code';
    if (game.mode === 'code') codeField.value = game.code;
  }

  /**
   * Puts `choice` in use for the next games; false, with a note under the
   * screen, when its code is none.
   * @param {GameChoice} choice
   */
  function chooseGame(choice, chosen = true) {
    const shown = program.chooseGame(
      program.facts.GameChoice[kGameModes[choice.mode]],
      choice.code,
    );
    if (shown === null) {
      gameNote.textContent =
        `"${choice.code}" is geen spelcode: een code heeft 8 letters en cijfers, ` +
        'zoals 7QK2-9MXA.';
      return false;
    }
    game = {mode: choice.mode, code: shown};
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
    /** @type {GameChoice | null} */
    let choice = null;
    new URLSearchParams(location.search).forEach((value, name) => {
      if (name === 'dag') choice = {mode: 'dag', code: ''};
      if (name === 'spel') choice = {mode: 'code', code: value};
    });
    return choice;
  }

  // A stored mode that is no choice of the select reads as none.
  function storedGame() {
    const choice = stored(kGameKey);
    const known = choice && Object.hasOwn(kGameModes, choice.mode);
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

  /**
   * The file read last in use as `kind`, `count` words from `source` with
   * its report; `chosen` by the player now, not taken again as the page opens.
   * @param {string} kind
   * @param {number} count
   * @param {string} [source]
   * @param {string} [text]
   */
  function useWords(kind, count, source = '', text = '', chosen = true) {
    const name = program.useWords(program.facts.WordKind[kWordKinds[kind]]);
    const number = `${grouped(count, '.')} ${count === 1 ? 'woord' : 'woorden'}`;
    /** @type {{[kind: string]: string}} */
    const notes = {ingebouwd: '', woordenboek: number, eigen: `${source}: ${number}, ${name}`};
    words = {kind, note: notes[kind], report: kind === 'ingebouwd' ? '' : text};
    store(kWordsKey, kind);
    if (chosen) pending.hidden = false;
    showWords();
  }

  /**
   * Runs `task` after the word files before it.
   * @param {() => Promise<unknown>} task
   */
  function queue(task) {
    reading = reading.then(task).catch(() => {
      showWords('deze woorden konden niet worden gelezen', '', true);
    });
    return reading;
  }

  /**
   * The file picked or dropped, read, and kept as it is for the next visits.
   * Where the browser keeps nothing, the list plays until the page is left,
   * and the choice kept is the built-in words, which the next visit plays.
   * @param {File} file
   */
  function takeFile(file) {
    return queue(async () => {
      showWords(`${file.name} lezen…`, '');
      const read = await readWords(file.name, file.stream(), file.size);
      if (read.stopped) {
        showWords(`${file.name}: lezen gestopt, niet genomen`, '');
        return;
      }
      if (read.count === 0) {
        showWords(`${file.name}: ${refusal(read)}`, read.report, true);
        return;
      }
      // Kept before it is shown as taken: a reload right after it finds it.
      let failure = null;
      try {
        await keepOwnList({name: file.name, report: read.report, file});
      } catch (error) {
        failure = error;
      }
      useWords('eigen', read.count, file.name, read.report);
      if (failure !== null) {
        store(kWordsKey, 'ingebouwd');
        words.note += ` (lijst niet bewaard: ${storeFailure(failure)})`;
        showWords();
      }
    });
  }

  // The own list kept in the browser, read again; false when none is kept.
  async function takeKeptList(chosen = true) {
    const list = await keptOwnList();
    if (!list || !(list.file instanceof Blob)) return false;
    const read = await readWords(list.name, list.file.stream(), list.file.size);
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
        if (response.ok && response.body) read = await readWords(dictionaryFile, response.body);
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
    if (filePicker.files && filePicker.files.length > 0) takeFile(filePicker.files[0]);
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
  /** @param {DragEvent} event */
  const carriesFiles = (event) =>
    event.dataTransfer !== null && Array.from(event.dataTransfer.types).includes('Files');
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
    const files = /** @type {DataTransfer} */ (event.dataTransfer).files;
    if (files.length > 0) takeFile(files[0]);
  });

  // The words chosen before, read again as the page opens.
  function takeStoredWords() {
    const kind = stored(kWordsKey);
    if (kind === 'woordenboek' && dictionaryFile) takeDictionary(false);
    if (kind === 'eigen') queue(() => takeKeptList(false));
  }

  /** @param {string} text */
  function confirmShared(text) {
    shareDone.textContent = text;
    shareDone.hidden = false;
    setTimeout(() => {
      shareDone.hidden = true;
    }, 4000);
  }

  // Web Share where the browser has it, else the clipboard.
  byId('share-button').addEventListener('click', async () => {
    const text = shareLine.textContent || '';
    canvas.focus();
    if (navigator.share) {
      try {
        await navigator.share({text});
        return;
      } catch (error) {
        if (error instanceof DOMException && error.name === 'AbortError') return;
      }
    }
    try {
      await navigator.clipboard.writeText(text);
      confirmShared('gekopieerd');
    } catch {
      getSelection()?.selectAllChildren(shareLine);
      confirmShared('kopiëren lukte niet: de regel is geselecteerd');
    }
  });

  // Keys typed in the choices are theirs, not the game's.
  byId('choices').addEventListener('keydown', (event) => event.stopPropagation());

  return {
    /** The choices' side of the program's calls. */
    side: {
      // The program took the choices as a game began; the line to share of
      // the game before goes, and the screen has its room again.
      choicesTaken() {
        pending.hidden = true;
        share.hidden = true;
      },
      /** @param {string} line the line to share of the game just played */
      share(line) {
        shareLine.textContent = line;
        shareDone.hidden = true;
        share.hidden = false;
      },
      // Called by the program as it starts: the game of the address, else
      // the one chosen before; with a code that is none, nothing starts
      // until a good choice is made. The words come as they are read.
      /** @returns {Promise<void>} */
      choicesMade() {
        // The choice in use, not what a browser restores of the form on a reload.
        showWords();
        takeStoredWords();
        const first = addressGame() || storedGame() || game;
        if (chooseGame(first, false)) return Promise.resolve();
        gameMode.value = 'code';
        codeField.hidden = false;
        codeField.value = first.code;
        return new Promise((resolve) => {
          started = resolve;
        });
      },
    },
    /**
     * The program runs: called before it first asks for the choices.
     * @param {Bridge} bridge
     */
    started(bridge) {
      program = bridge;
    },
  };
}
