// A room of mixed clients on loopback: a nats-server of the test's own on
// free ports, the referee, the test build's page served with the server's
// WebSocket behind its origin, seat 1 a terminal (lettervloed --open) in
// tmux, seats 2 and 3 pages in chromium, seat 4 a page beyond the players'
// count and a watcher page. A whole game of three, played by the test,
// with every page's cells the referee's and the terminal's rows the pages'
// at every step; keys of seats whose turn it is not; a page reloaded
// mid-turn.
'use strict';
const assert = require('node:assert/strict');
const {execFileSync} = require('node:child_process');
const path = require('node:path');
const {test, after} = require('node:test');
const d = require('./driver.js');
const {roomCodec, roomsMissing, startRooms, sleep, waitForLine} = require('./room_support.js');

const kGame = process.env.LETTERVLOED_GAME;
const kPlayers = 3;
const kRounds = 10;

function missing() {
  const rooms = roomsMissing();
  if (rooms) return `Browser tests skipped: ${rooms}`;
  try {
    execFileSync('tmux', ['-V']);
  } catch {
    return 'Browser tests skipped: no tmux';
  }
  return d.missingTools('chromium') ?? d.missingPages();
}

const trimmed = (rows) => {
  const kept = rows.map((row) => row.replace(/ +$/, ''));
  while (kept.length > 0 && kept[kept.length - 1] === '') kept.pop();
  return kept;
};

// Everything the test starts, ended when it ends.
const cleanups = [];
after(async () => {
  for (const cleanup of cleanups.reverse()) await cleanup();
});

// A terminal in tmux on a socket of its own, 80 x 25.
function terminal(dir, args) {
  const socket = path.join(dir, 'tmux.sock');
  const tmux = (...more) =>
    execFileSync('tmux', ['-u', '-S', socket, '-f', '/dev/null', ...more], {encoding: 'utf8'});
  tmux(
    'new-session',
    '-d',
    '-x',
    '80',
    '-y',
    '25',
    '-e',
    'LC_ALL=C.UTF-8',
    '-e',
    `XDG_STATE_HOME=${dir}/state`,
    '-e',
    'TERM=xterm-256color',
    kGame,
    ...args,
  );
  tmux('set-option', '-g', 'status', 'off');
  cleanups.push(() => {
    try {
      tmux('kill-server');
    } catch {
      // already gone with its program
    }
  });
  return {
    rows: () => tmux('capture-pane', '-p', '-t', '0').split('\n').slice(0, 25),
    keys: (...keys) => tmux('send-keys', '-t', '0', ...keys),
  };
}

// The referee's screen of room `name`, as it keeps it: {codes, attrs, cursor}.
async function refereeScreen(kv, codec, name) {
  const entry = await kv.get(name);
  const frame = entry ? codec.decodeScreen(entry.value) : null;
  if (frame?.kind !== 'F') return null;
  const cells = new Uint8Array(2 * codec.kCells);
  codec.applyRuns(frame.runs, cells);
  const codes = [];
  const attrs = [];
  for (let i = 0; i < codec.kCells; ++i) {
    codes.push(cells[2 * i]);
    attrs.push(cells[2 * i + 1]);
  }
  // The cell under a shown cursor, which each client turns itself.
  const cursor = frame.visible ? (frame.row - 1) * 80 + frame.col - 1 : -1;
  return {codes, attrs, cursor};
}

test(
  "a room of a terminal and pages plays a whole game, every screen the referee's",
  {timeout: 900000},
  async (t) => {
    const why = missing();
    if (why) return t.skip(why);
    const {dir, nats, ws, kv} = await startRooms(cleanups);
    const codec = await roomCodec();
    // Seat 1: the terminal opens the room.
    const one = terminal(dir, ['--open', '--silent', '--server', nats]);
    let code = null;
    for (let tries = 0; tries < 100 && code === null; ++tries) {
      await sleep(50);
      code = /Kamer ([0-9A-Z]{4}-[0-9A-Z]{4}-[0-9A-Z]{4})/.exec(one.rows().join('\n'))?.[1] ?? null;
    }
    assert.ok(code, `the terminal opened no room:\n${one.rows().join('\n')}`);
    const name = code.replace(/-/g, '');
    one.keys('Enter');

    const site = await d.serveTestSite({nats: ws});
    cleanups.push(() => site.close());
    const note = (page) => page.$eval('#room-note', (element) => element.textContent);
    // Waits for the note under the screen to end in `wanted`.
    const seated = (page, wanted) => waitForLine(page, 'room-note', wanted, {ending: true});
    async function join(wanted) {
      // A browser each, as each player has: a tab behind another is hidden,
      // and a hidden tab's timers are slowed down by the browser.
      const browser = await d.launch({engine: 'chromium'});
      cleanups.push(() => browser.close());
      const page = await browser.newPage();
      await page.goto(`${site.url}?kamer=${code}`);
      await seated(page, wanted);
      return page;
    }
    const pages = {};
    pages[2] = await join('U bent speler 2');
    pages[3] = await join('U bent speler 3');
    // Seat 4 in a game of three, and one more: both only watch.
    pages[4] = await join('U bent speler 4');
    pages[0] = await join('U kijkt mee');
    const all = Object.values(pages);

    // Every page's cells are the referee's, the terminal's rows the pages',
    // and `text` is on the screen; within `timeout`. What blinks, and the
    // cursor, each client turns in its own phase: of those cells only the
    // attribute of what blinks is compared.
    async function allShow(text, timeout = 8000) {
      const until = Date.now() + timeout;
      let report = '';
      while (Date.now() < until) {
        const referee = await refereeScreen(kv, codec, name);
        if (referee === null) {
          await sleep(30);
          continue;
        }
        const screens = await Promise.all(all.map((page) => d.cells(page)));
        const texts = await Promise.all(all.map((page) => d.screenText(page)));
        const turned = (i) => referee.attrs[i] >= 0x80 || i === referee.cursor;
        const differs = (screen, i) =>
          (i !== referee.cursor && screen.attrs[i] !== referee.attrs[i]) ||
          (!turned(i) && screen.codes[i] !== referee.codes[i]);
        const steady = (rows) =>
          trimmed(
            rows.map((row, r) =>
              Array.from(row.padEnd(80).slice(0, 80), (c, col) =>
                turned(r * 80 + col) ? '*' : c,
              ).join(''),
            ),
          );
        const rows = steady(texts[0].split('\n').slice(0, 25));
        const cellsDiffer = screens.map((screen) =>
          screen.attrs.findIndex((_, i) => differs(screen, i)),
        );
        const terminalRows = steady(one.rows());
        if (
          cellsDiffer.every((at) => at < 0) &&
          JSON.stringify(terminalRows) === JSON.stringify(rows) &&
          rows.some((row) => row.includes(text))
        ) {
          return rows;
        }
        report =
          `pages' first cell unlike the referee's (seats ${Object.keys(pages)}): ${cellsDiffer}\n` +
          `${rows.join('\n')}\nthe terminal:\n${terminalRows.join('\n')}`;
        await sleep(30);
      }
      assert.fail(`waiting for "${text}" on every screen; the first page's:\n${report}`);
    }
    // `act` changes nothing the referee keeps, in a wait where nothing else
    // does: the kept screen's frame is the same (the referee keeps the same
    // screen again every few seconds, so the entry's revision may move).
    const keptFrame = async () => codec.decodeScreen((await kv.get(name)).value).seq;
    async function noEffect(what, act) {
      const before = await keptFrame();
      await act();
      await sleep(400);
      assert.equal(await keptFrame(), before, what);
    }
    const press = {
      1: async (key) => one.keys(key === ' ' ? 'Space' : key),
      2: (key) => d.press(pages[2], key),
      3: (key) => d.press(pages[3], key),
    };

    await allShow('Kies een mogelijkheid');
    await noEffect("seat 2's 1 at the opener's menu", () => press[2]('1'));
    await press[1]('1');
    await allShow('Kies het aantal spelers');
    await press[1](String(kPlayers));
    for (let round = 1; round <= kRounds; ++round) {
      for (let player = 1; player <= kPlayers; ++player) {
        const what = `round ${round}, player ${player}`;
        const started = Date.now();
        await allShow(`Speler ${player} ...... Druk op een toets`, 30000);
        console.log(`${what}: prompt after ${Date.now() - started} ms`);
        // The seat of the player before, and a watcher's, type in vain.
        const other = player === 1 ? 3 : player - 1;
        await noEffect(`${what}: seat ${other}'s key`, () => press[other]('x'));
        await noEffect(`${what}: a watcher's key`, () => d.press(pages[0], 'x'));
        await press[player]('x');
        await allShow('Druk op de spatiebalk als U het woord weet');
        if (round === 1 && player === 2) {
          // Reloaded mid-turn: the seat and the whole screen come back.
          const reloaded = Date.now();
          await pages[2].reload();
          await seated(pages[2], 'U bent speler 2');
          console.log(`the reloaded page seated after ${Date.now() - reloaded} ms`);
          await allShow('Druk op de spatiebalk als U het woord weet');
        }
        if (player === 3) {
          // Seat 2's space bar in seat 3's reveal claims nothing.
          await press[2](' ');
          await assert.rejects(d.waitForText(pages[3], 'Toets uw antwoord in', {timeout: 400}));
        }
        await press[player](' ');
        await allShow('Toets uw antwoord in');
        // A wrong word of twelve letters.
        for (const letter of 'QQQQQQ') await press[player](letter);
        await allShow('QQQQQQ');
        for (const letter of 'QQQQQQ') await press[player](letter);
        await press[player]('Enter');
        await allShow('De oplossing is');
      }
    }
    const results = await allShow('UITSLAG', 30000);
    const points = results.map((row) => /Speler (\d) \.+ +(\d+)/.exec(row)).filter(Boolean);
    assert.deepEqual(
      points.map((match) => Number(match[2])),
      [0, 0, 0],
      results.join('\n'),
    );
    assert.deepEqual(points.map((match) => match[1]).sort(), ['1', '2', '3']);
    for (const page of all) assert.match(await note(page), /^Kamer /);
  },
);
