// Word files in the page, picked with the file input or dropped on the page:
// read by the program's own reader, reported as --check reports them,
// remembered after a reload, and never a change to a game in progress; and
// the whole dictionary, fetched when chosen.
'use strict';
const {describe, before, after, test} = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const d = require('./driver.js');
const play = require('./play.js');

const kCode = '7QK2-9MXA';
const kFiles = {
  good: {name: 'goed.txt', bytes: 'zonnebloemen\nfietsenmaker\nijzerwinkels\n'},
  mixed: {
    name: 'gemengd.txt',
    bytes:
      '# mijn woorden\nzonnebloemen\nfiets\nAmsterdammer\naanvals-linie\ncoördinaties\ncoordinaties\n',
  },
  none: {name: 'leeg.txt', bytes: 'fiets\nAmsterdammer\nbloem\n'},
  latin1: {name: 'latin1.txt', bytes: Buffer.from('zonnebloemen\ncaf\xe9\n', 'latin1')},
  one: {name: 'een.txt', bytes: 'zonnebloemen\n'},
};
const kAllRight = Array(10).fill({claimAfter: 0, right: true});

// What the page shows of the words: the choice, the note and the report
// under it, and whether it is open.
function wordsShown(page) {
  return page.evaluate(() => ({
    pending: !document.getElementById('choice-pending').hidden,
    kind: document.getElementById('word-list').value,
    note: document.getElementById('words-note').textContent,
    report: document.getElementById('word-report').textContent,
    open: document.getElementById('words').open,
  }));
}

// Until the page has read a file called `name`: its report is there.
async function readingDone(page, name) {
  await page.waitForFunction(
    (n) => {
      return document.getElementById('word-report').textContent.startsWith(n + ':');
    },
    {},
    name,
  );
}

// A file picked in the page's file input, as the browser hands it over.
async function pick(page, file) {
  const input = await page.$('#word-file');
  await input.uploadFile(file.path);
}

// A file dropped on the screen.
async function drop(page, file) {
  const base64 = Buffer.from(file.bytes).toString('base64');
  await page.evaluate(
    (name, encoded) => {
      const bytes = Uint8Array.from(atob(encoded), (c) => c.charCodeAt(0));
      const transfer = new DataTransfer();
      transfer.items.add(new File([bytes], name, {type: 'text/plain'}));
      const screen = document.getElementById('screen');
      for (const type of ['dragenter', 'dragover', 'drop']) {
        screen.dispatchEvent(
          new DragEvent(type, {dataTransfer: transfer, bubbles: true, cancelable: true}),
        );
      }
    },
    file.name,
    base64,
  );
}

describe('word files in the page', d.skipIfMissing(), () => {
  const suite = d.servedSite();
  let dir;
  before(() => {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lettervloed-words-'));
    for (const file of Object.values(kFiles)) {
      file.path = path.join(dir, file.name);
      fs.writeFileSync(file.path, file.bytes);
      file.report = d.nativeWordReport(dir, file.name);
    }
  });
  after(() => {
    if (dir) fs.rmSync(dir, {recursive: true, force: true});
  });

  for (const [way, give] of [
    ['picked', pick],
    ['dropped', drop],
  ]) {
    test(`${way}: good, mixed and bad files reported as --check reports them`, async () => {
      for (const [what, usable, refusal] of [
        ['good', 3],
        ['mixed', 2],
        [
          'none',
          0,
          'geen bruikbaar woord, niet genomen: een woord heeft 12 letters, één per regel',
        ],
        [
          'latin1',
          0,
          'geen UTF-8-tekst, niet genomen: bewaar de lijst als UTF-8 en kies haar opnieuw',
        ],
      ]) {
        const file = kFiles[what];
        const {page, context} = await d.openFresh(suite.browser, suite.site);
        await give(page, file);
        await readingDone(page, file.name);
        const shown = await wordsShown(page);
        assert.equal(shown.report, file.report, what);
        assert.equal(shown.open, usable === 0, `${what}: a refused file's report open`);
        if (usable > 0) {
          assert.equal(shown.kind, 'eigen', what);
          assert.match(
            shown.note,
            new RegExp(`^${file.name}: ${usable} woorden, eigen lijst [0-9a-f]{8}$`),
          );
        } else {
          assert.deepEqual(
            [shown.kind, shown.note],
            ['ingebouwd', `${file.name}: ${refusal}`],
            `${what}: not taken`,
          );
        }
        assert.ok((await d.screenText(page)).includes('Kies een mogelijkheid'), what);
        await context.close();
      }
    });
  }

  test('an own list remembered after a reload, played, then forgotten', async () => {
    const {page, context} = await d.openFresh(suite.browser, suite.site, `?spel=${kCode}`);
    await pick(page, kFiles.one);
    await readingDone(page, kFiles.one.name);
    const taken = await wordsShown(page);
    const fingerprint = taken.note.match(/^een\.txt: 1 woord, eigen lijst ([0-9a-f]{8})$/)[1];
    // A refused file after it changes nothing.
    await drop(page, kFiles.none);
    await readingDone(page, kFiles.none.name);
    assert.equal((await wordsShown(page)).kind, 'eigen');

    await page.reload();
    await d.waitForText(page, 'Kies een mogelijkheid');
    await readingDone(page, kFiles.one.name);
    assert.deepEqual(await wordsShown(page), {...taken, pending: false});
    const draws = d.jsonLines(d.nativeDraws(['--words', kFiles.one.path, kCode]));
    await play.playGame(page, suite.facts, 1, draws, kAllRight);
    assert.equal(
      await play.shareLine(page),
      `Lettervloed spel ${kCode} | eigen lijst ${fingerprint}` +
        ' | Speler 1: 120 (12 12 12 12 12 12 12 12 12 12)',
    );

    await page.select('#word-list', 'ingebouwd');
    await page.waitForFunction(() => document.getElementById('words').hidden);
    await page.reload();
    await d.waitForText(page, 'Kies een mogelijkheid');
    assert.deepEqual(await wordsShown(page), {
      pending: false,
      kind: 'ingebouwd',
      note: '',
      report: '',
      open: false,
    });
    await context.close();
  });

  test('a list chosen during a game applies from the next game', async () => {
    const {page, context} = await d.openFresh(suite.browser, suite.site, `?spel=${kCode}`);
    const builtIn = d.jsonLines(d.nativeDraws([kCode]));
    const own = d.jsonLines(d.nativeDraws(['--words', kFiles.one.path, kCode]));
    await page.evaluate(() => lettervloedTest.virtualTime());
    await d.press(page, '1');
    await d.press(page, '1');
    await d.waitForText(page, 'Druk op een toets');
    await play.playTurn(page, suite.facts, builtIn[0], {claimAfter: 0, right: true}, 'turn 1');
    await drop(page, kFiles.one);
    await readingDone(page, kFiles.one.name);
    assert.equal((await wordsShown(page)).pending, true, '"vanaf volgend spel"');
    await d.stepUntil(page, "turn 2's prompt", (text) => text.includes('Druk op een toets'));
    await play.playTurn(page, suite.facts, builtIn[1], {claimAfter: 0, right: true}, 'turn 2');
    await d.stepUntil(page, "turn 3's prompt", (text) => text.includes('Druk op een toets'));
    await d.press(page, 'Escape');
    await d.waitForText(page, 'Spel afbreken? (J/N)');
    await d.press(page, 'j');
    await d.waitForText(page, 'Kies een mogelijkheid');
    assert.equal((await wordsShown(page)).pending, true);
    await play.playGame(page, suite.facts, 1, own, kAllRight);
    assert.equal((await wordsShown(page)).pending, false, 'taken by the game');
    assert.match(await play.shareLine(page), /\| eigen lijst [0-9a-f]{8} \|/);
    await context.close();
  });

  test('the whole dictionary: fetched when chosen, one game drawn from it', async () => {
    const context = await suite.browser.createBrowserContext();
    const page = await context.newPage();
    const asked = [];
    page.on('request', (request) => asked.push(new URL(request.url()).pathname));
    const fetched = () => asked.filter((name) => /^\/woorden\.([0-9a-f]+\.)?txt$/.test(name));
    await page.goto(`${suite.site.url}?spel=${kCode}`);
    await d.waitForText(page, 'Kies een mogelijkheid');
    assert.deepEqual(fetched(), [], 'not before it is chosen');
    const dictionary = d.linkedTestSiteFile('woorden.txt');
    const count = Number(
      d.nativeWordReport(path.dirname(dictionary), 'woorden.txt').match(/: (\d+) usable/)[1],
    );
    await page.select('#word-list', 'woordenboek');
    await page.waitForFunction(() =>
      document.getElementById('words-note').textContent.endsWith(' woorden'),
    );
    const shown = await wordsShown(page);
    assert.deepEqual(shown, {
      pending: true,
      kind: 'woordenboek',
      note: `${count.toLocaleString('nl-NL')} woorden`,
      report: shown.report,
      open: false,
    });
    // Under it, its source and licence.
    assert.match(shown.report, /^Lettervloed's whole dictionary .*OpenTaal's/s);
    assert.match(shown.report, /Copyright \(c\) 2020 OpenTaal .*Redistribution and use/s);
    assert.equal(fetched().length, 1);
    const draws = d.jsonLines(d.nativeDraws(['--words', dictionary, kCode]));
    assert.ok(
      draws.some((turn) => !suite.native.words.includes(turn.word)),
      'words the built-in list does not have',
    );
    await play.playGame(page, suite.facts, 1, draws, kAllRight);
    assert.equal(
      await play.shareLine(page),
      `Lettervloed spel ${kCode} | hele woordenboek | Speler 1: 120 (12 12 12 12 12 12 12 12 12 12)`,
    );
    await context.close();
  });
});
