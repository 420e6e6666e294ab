// A page in a room that goes silent for 8 s and speaks again, on a
// nats-server and referee of the test's own on loopback, the test the
// opener: the room's process stopped (SIGSTOP), then the page's link cut
// by a relay between the page's server and nats-server. The page says the
// link is lost under its screen within 5 s, keeps its seat, and once the
// room speaks again shows its seat again and the room's screens, without a
// reload.
'use strict';
const assert = require('node:assert/strict');
const fs = require('node:fs');
const net = require('node:net');
const {test, after} = require('node:test');
const d = require('./driver.js');
const {roomCodec, roomsMissing, startRooms, sleep} = require('./room_support.js');

const kLost = 'de verbinding met de kamer is verbroken';

function missing() {
  const rooms = roomsMissing();
  if (rooms) return `Browser tests skipped: ${rooms}`;
  return d.missingTools('chromium') ?? d.missingPages();
}

const cleanups = [];
after(async () => {
  for (const cleanup of cleanups.reverse()) await cleanup();
});

// The referee's one room's process (made by any of its threads).
function roomOf(referee) {
  const pids = fs
    .readdirSync(`/proc/${referee}/task`)
    .flatMap((task) =>
      fs.readFileSync(`/proc/${referee}/task/${task}/children`, 'utf8').trim().split(/\s+/),
    )
    .filter(Boolean)
    .map(Number);
  assert.equal(pids.length, 1, `the referee's rooms: ${pids}`);
  return pids[0];
}

// A TCP relay on loopback to `port`: cut() closes every connection
// through it and turns new ones away until mend().
async function relay(cleanups, port) {
  const sockets = new Set();
  let cut = false;
  const server = net.createServer((client) => {
    if (cut) return client.destroy();
    const upstream = net.connect(port, '127.0.0.1');
    for (const [one, other] of [
      [client, upstream],
      [upstream, client],
    ]) {
      sockets.add(one);
      one.on('error', () => {});
      one.on('close', () => {
        sockets.delete(one);
        other.destroy();
      });
      one.pipe(other);
    }
  });
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  cleanups.push(() => new Promise((done) => server.close(done)));
  cleanups.push(() => sockets.forEach((socket) => socket.destroy()));
  return {
    port: /** @type {import('node:net').AddressInfo} */ (server.address()).port,
    cut() {
      cut = true;
      sockets.forEach((socket) => socket.destroy());
    },
    mend() {
      cut = false;
    },
  };
}

test('a page lives through a silent room and plays on when it speaks again', async (t) => {
  const why = missing();
  if (why) return t.skip(why);
  const {ws, link, kv, referee} = await startRooms(cleanups);
  const codec = await roomCodec();
  // The test opens the room and is its opener, heard every 2 s.
  const pad = codec.newPad();
  const opened = codec.decodeReply(
    (await link.request('kamer.open', codec.encodeOpen(pad), {timeout: 3000})).data,
  );
  assert.equal(opened?.kind, 'C');
  const token = codec.masked(opened.token, pad);
  const name = opened.code.replace(/-/g, '');
  const seat = `kamer.${name}.zit`;
  const beat = setInterval(() => link.publish(seat, codec.encodeSeat('H', token)), 2000);
  cleanups.push(() => clearInterval(beat));
  link.publish(seat, codec.encodeSeat('H', token));
  const room = roomOf(referee);

  const pageLink = await relay(cleanups, Number(new URL(ws).port));
  const site = await d.serveTestSite({nats: `ws://127.0.0.1:${pageLink.port}`});
  cleanups.push(() => site.close());
  const browser = await d.launch({engine: 'chromium'});
  cleanups.push(() => browser.close());
  const page = await browser.newPage();
  await page.goto(`${site.url}?kamer=${opened.code}`);
  const note = () => page.$eval('#room-note', (element) => element.textContent);
  const noteIs = (text, timeout) =>
    page.waitForFunction(
      (wanted) => document.getElementById('room-note').textContent === wanted,
      {timeout},
      text,
    );
  const seated = `Kamer ${opened.code}: U bent speler 2`;
  await noteIs(seated, 20000);
  await d.waitForText(page, 'Kies een mogelijkheid');

  // Each silence of 8 s, and the opener's key after it, with what it shows.
  const silences = [
    {
      // The referee too, or it would take up the room it sees silent; the
      // room goes on first and puts its state again before the referee
      // looks.
      what: 'the room stopped',
      start: () => {
        process.kill(referee, 'SIGSTOP');
        process.kill(room, 'SIGSTOP');
      },
      end: async () => {
        process.kill(room, 'SIGCONT');
        await sleep(1500);
        process.kill(referee, 'SIGCONT');
      },
      key: '1',
      shows: 'Kies het aantal spelers',
    },
    {
      what: "the page's link cut",
      start: () => pageLink.cut(),
      end: () => pageLink.mend(),
      key: '2',
      shows: 'Speler 1 ...... Druk op een toets',
    },
  ];
  for (const silence of silences) {
    // The page says so within 5 s, and holds on.
    silence.start();
    const stopped = Date.now();
    try {
      await noteIs(`Kamer ${opened.code}: ${kLost}`, 5500);
      assert.ok(
        Date.now() - stopped < 5500,
        `${silence.what}: told after ${Date.now() - stopped} ms`,
      );
      await sleep(8000 - (Date.now() - stopped));
      assert.equal(
        await note(),
        `Kamer ${opened.code}: ${kLost}`,
        `${silence.what}: the page gave up`,
      );
    } finally {
      await silence.end();
    }
    // Back: the seat's line, and the room's screens as they come.
    await noteIs(seated, 5000);
    link.publish(seat, codec.encodeSeat('K', token, [new TextEncoder().encode(silence.key)]));
    await d.waitForText(page, silence.shows);
    // The page's cells are the referee's whole screen (of what blinks only
    // the attribute, and not the cursor's cell: the page turns those itself).
    const entry = await kv.get(name);
    const frame = codec.decodeScreen(entry.value);
    const cells = new Uint8Array(2 * codec.kCells);
    codec.applyRuns(frame.runs, cells);
    const cursor = frame.visible ? (frame.row - 1) * 80 + frame.col - 1 : -1;
    const shown = await d.cells(page);
    const unlike = shown.codes.findIndex(
      (code, i) =>
        i !== cursor &&
        (shown.attrs[i] !== cells[2 * i + 1] || (cells[2 * i + 1] < 0x80 && code !== cells[2 * i])),
    );
    assert.equal(unlike, -1, `${silence.what}: the page's cell ${unlike} is not the referee's`);
  }
});
