// What the page does with the browser's storage and with files that are not
// what a word list is: a foreign or later database replaced, a store that
// fails said so, a mode kept that is no choice read as the default, a
// refused file said in Dutch with what to do, a big file read while the
// game goes on, with its progress and a way to stop; a code with a NUL in
// the address refused; and every control under the screen a finger's size
// on a phone.
'use strict';
const {describe, before, after, test} = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const d = require('./driver.js');

// The note on the words under the screen, and the choice of words.
function words(page) {
  return page.evaluate(() => ({
    kind: document.getElementById('word-list').value,
    note: document.getElementById('words-note').textContent,
  }));
}

async function pick(page, file) {
  const input = await page.$('#word-file');
  await input.uploadFile(file);
}

// Until the note on the words starts with `text`.
async function noteStarts(page, text) {
  await page.waitForFunction(
    (t) => document.getElementById('words-note').textContent.startsWith(t),
    {},
    text,
  );
}

// Word n of twelve small letters, as no two numbers give the same.
function numberedWord(n) {
  let word = '';
  for (let i = 0; i < 12; ++i, n = Math.floor(n / 26)) word += String.fromCharCode(97 + (n % 26));
  return word;
}

describe('the page with storage and files as they come', d.skipIfMissing(), () => {
  const suite = d.servedSite();
  let dir;
  const files = {};
  before(() => {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lettervloed-storage-'));
    const write = (name, bytes) => {
      files[name] = path.join(dir, name);
      fs.writeFileSync(files[name], bytes);
    };
    write('een.txt', 'zonnebloemen\n');
    write('groot.txt', Array.from({length: 100001}, (_, n) => numberedWord(n)).join('\n'));
    // 200 MB of comments, then one word.
    const line = Buffer.from('# een regel commentaar\n');
    const big = Buffer.alloc(200 * 1024 * 1024 - ((200 * 1024 * 1024) % line.length), line);
    write('heel-groot.txt', Buffer.concat([big, Buffer.from('zonnebloemen\n')]));
  });
  after(() => {
    if (dir) fs.rmSync(dir, {recursive: true, force: true});
  });

  test('a database of the same name but not of this page is replaced', async () => {
    for (const [what, version, store] of [
      ['version 1 without the store', 1, null],
      ['a later version with another store', 7, 'iets'],
    ]) {
      const {page, context} = await d.openFresh(suite.browser, suite.site);
      await page.evaluate(
        (v, name) =>
          new Promise((resolve, reject) => {
            const opening = indexedDB.open('lettervloed', v);
            opening.onupgradeneeded = () => {
              const database = opening.result;
              for (const kept of Array.from(database.objectStoreNames)) {
                database.deleteObjectStore(kept);
              }
              if (name) database.createObjectStore(name);
            };
            opening.onsuccess = () => {
              opening.result.close();
              resolve();
            };
            opening.onerror = () => reject(opening.error);
          }),
        version,
        store,
      );
      await page.reload();
      await d.atTitle(page);
      await pick(page, files['een.txt']);
      await noteStarts(page, 'een.txt: 1 woord');
      // Kept: the next visit reads it again.
      await page.reload();
      await d.atTitle(page);
      await noteStarts(page, 'een.txt: 1 woord');
      assert.equal((await words(page)).kind, 'eigen', what);
      await context.close();
    }
  });

  test('a list the browser cannot keep plays, says so, and is not promised again', async () => {
    const {page, context} = await d.openFresh(suite.browser, suite.site);
    await page.evaluateOnNewDocument(() => {
      IDBObjectStore.prototype.put = () => {
        throw new DOMException('full', 'QuotaExceededError');
      };
    });
    await page.reload();
    await d.atTitle(page);
    await pick(page, files['een.txt']);
    await page.waitForFunction(() =>
      document.getElementById('words-note').textContent.includes('niet bewaard'),
    );
    const shown = await words(page);
    assert.equal(shown.kind, 'eigen');
    assert.match(
      shown.note,
      /^een\.txt: 1 woord, eigen lijst [0-9a-f]{8} \(lijst niet bewaard: de browser heeft er geen ruimte voor\)$/,
    );
    await page.reload();
    await d.atTitle(page);
    assert.deepEqual(await words(page), {kind: 'ingebouwd', note: ''});
    await context.close();
  });

  test('a kept game that is no choice reads as random play', async () => {
    const {page, context} = await d.openFresh(suite.browser, suite.site);
    for (const mode of ['constructor', '__proto__', 'toString']) {
      await page.evaluate(
        (m) => localStorage.setItem('lettervloed.spel', JSON.stringify({mode: m, code: ''})),
        mode,
      );
      await page.reload();
      await d.atTitle(page);
      assert.equal(
        await page.evaluate(() => document.getElementById('game-mode').value),
        'willekeurig',
        mode,
      );
    }
    await context.close();
  });

  test('a file of too many words is refused saying so, in Dutch', async () => {
    const {page, context} = await d.openFresh(suite.browser, suite.site);
    await pick(page, files['groot.txt']);
    await noteStarts(page, 'groot.txt: ');
    assert.deepEqual(await words(page), {
      kind: 'ingebouwd',
      note: 'groot.txt: te veel woorden: meer dan 100 000, niet genomen: kies een kortere lijst',
    });
    assert.equal(
      await page.evaluate(() => document.getElementById('word-report').textContent),
      d.nativeWordReport(dir, 'groot.txt'),
    );
    await context.close();
  });

  test('a big file is read while the game goes on, with its progress, and can be stopped', async () => {
    const {page, context} = await d.openFresh(suite.browser, suite.site);
    await pick(page, files['heel-groot.txt']);
    const progress = () =>
      page.evaluate(() => ({
        shown: !document.getElementById('reading').hidden,
        share: document.getElementById('reading-share').textContent,
      }));
    await page.waitForFunction(() =>
      /^[1-9]\d? %$/.test(document.getElementById('reading-share').textContent),
    );
    // The program draws its next screen while the file is still being read.
    await d.press(page, '2');
    await d.waitForNoText(page, 'Kies een mogelijkheid');
    const during = await progress();
    assert.ok(during.shown, 'still reading');
    assert.match(during.share, /^\d+ %$/);
    assert.notEqual(during.share, '100 %');
    await page.click('#reading-stop');
    await noteStarts(page, 'heel-groot.txt: lezen gestopt');
    assert.deepEqual(await words(page), {
      kind: 'ingebouwd',
      note: 'heel-groot.txt: lezen gestopt, niet genomen',
    });
    assert.equal((await progress()).shown, false);
    await context.close();
  });

  test("a game's marks stay on time while a 200 MB file is read", async () => {
    const {page, context} = await d.openFresh(suite.browser, suite.site);
    for (const [key, shows] of [
      ['1', 'Kies het aantal spelers'],
      ['1', 'Druk op een toets'],
      ['x', 'spatiebalk'],
    ]) {
      await d.press(page, key);
      await d.waitForText(page, shows);
    }
    await d.waitForMark(page);
    // Each new mark as the page's clock has it when the program drew it:
    // its console time (ms since midnight), and whether the file was being
    // read then. Watched every few ms; the blit that drew it is the last
    // one before, as the mark's next blink turn comes a quarter second on.
    await page.evaluate(() => {
      // Where the marked cells are: a new mark changes it.
      const marked = () =>
        lettervloedTest
          .screen()
          .attrs.flatMap((attr, cell) =>
            attr === lettervloedTest.facts().markedAttr ? [cell] : [],
          )
          .join();
      // The reads as the note on the words tells them.
      const note = document.getElementById('words-note');
      let reading = false;
      window.readsDone = 0;
      new MutationObserver(() => {
        if (note.textContent.endsWith(' lezen…')) reading = true;
        if (reading && note.textContent.startsWith('heel-groot.txt: 1 woord')) {
          reading = false;
          ++window.readsDone;
        }
      }).observe(note, {childList: true, characterData: true, subtree: true});
      window.marks = [];
      let seen = marked();
      setInterval(() => {
        const now = marked();
        if (now === seen) return;
        seen = now;
        const drawnAgo = performance.now() - lettervloedTest.lastBlitMs();
        window.marks.push({at: lettervloedTest.nowMs() - drawnAgo, reading});
      }, 4);
    });
    // The file read again and again, until two marks have come during a read.
    const readMarks = () => page.evaluate(() => window.marks);
    for (let read = 0; read < 6; ++read) {
      const marks = await readMarks();
      if (marks.filter((mark) => mark.reading).length >= 2) break;
      const done = await page.evaluate(() => window.readsDone);
      await pick(page, files['heel-groot.txt']);
      await page.waitForFunction((n) => window.readsDone > n, {timeout: 60000}, done);
    }
    const marks = await readMarks();
    const during = marks.filter((mark) => mark.reading);
    assert.ok(
      during.length >= 2,
      `${during.length} marks during the reads: ${JSON.stringify(marks)}`,
    );
    // A mark comes at a change of the second, every third one.
    const kMarkMs = 3000;
    const kSlackMs = 250;
    for (const [i, mark] of marks.entries()) {
      const late = mark.at % 1000;
      assert.ok(late < kSlackMs, `mark ${i} ${late.toFixed(0)} ms after its second`);
      if (i > 0) {
        const apart = mark.at - marks[i - 1].at;
        assert.ok(
          Math.abs(apart - kMarkMs) < kSlackMs,
          `marks ${i - 1} and ${i} ${apart} ms apart`,
        );
      }
    }
    await context.close();
  });

  test('a code in the address with a NUL and more after it is refused', async () => {
    const {page, context} = await d.openFresh(suite.browser, suite.site);
    await page.goto(suite.site.url + '?spel=7QK2-9MXA%00junk');
    await page.waitForFunction(() => document.getElementById('game-note').textContent !== '');
    assert.match(
      await page.evaluate(() => document.getElementById('game-note').textContent),
      /is geen spelcode/,
    );
    assert.equal(await page.evaluate(() => lettervloedTest.blits()), 0, 'the screen stays empty');
    await context.close();
  });

  test('every control under the screen is at least 44 CSS pixels tall on a phone', async () => {
    const browser = await suite.touchBrowser();
    const page = await d.openGame(browser, suite.site, '?spel=7QK2-9MXA', d.kPhone);
    await pick(page, files['een.txt']);
    await noteStarts(page, 'een.txt: 1 woord');
    const low = await page.evaluate(() =>
      Array.from(
        document.querySelectorAll(
          '#below button, #below select, #below input, #below label, #below summary',
        ),
      )
        // A switch inside its label is tapped by the label.
        .filter((control) => control.getClientRects().length > 0)
        .filter((control) => control.tagName === 'LABEL' || !control.closest('label'))
        .map((control) => ({
          control: control.id || control.textContent.trim() || control.tagName,
          height: control.getBoundingClientRect().height,
        }))
        .filter((seen) => seen.height < 44),
    );
    assert.deepEqual(low, []);
    await page.close();
  });
});
