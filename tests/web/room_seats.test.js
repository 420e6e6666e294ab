// Who sits where, as the pages of a room say it under the screen: seat 1
// the test's own link (as the opener's client, beating), seats 2 and 3
// pages in chromium, seat 4 the link again, and a watcher page. After the
// joins, a seat's page closed (away once its heartbeat has stopped for
// 10 s), a game of three begun (seat 4 then watches), and a page reloaded,
// which reads who sits where as the room keeps it.
'use strict';
const assert = require('node:assert/strict');
const {test, after} = require('node:test');
const d = require('./driver.js');
const {roomCodec, roomsMissing, startRooms, waitForLine} = require('./room_support.js');

// Everything the test starts, ended when it ends.
const cleanups = [];
after(async () => {
  for (const cleanup of cleanups.reverse()) await cleanup();
});

test(
  "the pages say who sits where, and a closed page's seat is away",
  {timeout: 180000},
  async (t) => {
    const why = roomsMissing() ?? d.missingTools('chromium') ?? d.missingPages();
    if (why) return t.skip(why);
    const {ws, link} = await startRooms(cleanups);
    const codec = await roomCodec();
    const pad = codec.newPad();
    const opened = codec.decodeReply(
      (await link.request('kamer.open', codec.encodeOpen(pad))).data,
    );
    assert.equal(opened?.kind, 'C');
    const name = opened.code.replace(/-/g, '');
    const seatSubject = `kamer.${name}.zit`;
    const opener = codec.masked(opened.token, pad);
    const site = await d.serveTestSite({nats: ws});
    cleanups.push(() => site.close());

    // A seat of the link's, beating as a client does, so that it is never away.
    async function linkSeat(kept) {
      const padOf = codec.newPad();
      const reply = codec.decodeReply(
        (await link.request(`kamer.${name}.meld`, codec.encodeJoin(padOf, kept))).data,
      );
      const token = codec.masked(reply.token, padOf);
      const beat = setInterval(() => link.publish(seatSubject, codec.encodeSeat('H', token)), 2000);
      cleanups.push(() => clearInterval(beat));
      return {seat: reply.seat, token};
    }
    assert.equal((await linkSeat(opener)).seat, 1);

    // Waits for the line of who sits where to read `wanted`.
    const says = (page, wanted, timeout = 10000) =>
      waitForLine(page, 'room-seats', wanted, {timeout});
    // A browser each, as each player has (a tab behind another is hidden).
    async function join(wanted) {
      const browser = await d.launch({engine: 'chromium'});
      cleanups.push(() => browser.close());
      const page = await browser.newPage();
      await page.goto(`${site.url}?kamer=${opened.code}`);
      await says(page, wanted);
      return {browser, page};
    }

    const two = await join('speler 1: hier · speler 2 (u): hier · speler 3: vrij · speler 4: vrij');
    const three = await join(
      'speler 1: hier · speler 2: hier · speler 3 (u): hier · speler 4: vrij',
    );
    await says(two.page, 'speler 1: hier · speler 2 (u): hier · speler 3: hier · speler 4: vrij');
    assert.equal((await linkSeat(null)).seat, 4);
    const watcher = await join(
      'speler 1: hier · speler 2: hier · speler 3: hier · speler 4: hier · 1 kijker (u)',
    );
    await says(
      two.page,
      'speler 1: hier · speler 2 (u): hier · speler 3: hier · speler 4: hier · 1 kijker',
    );

    // Seat 3's page closed: away once 10 s have passed without its heartbeat.
    const closed = Date.now();
    await three.browser.close();
    const away = 'speler 1: hier · speler 2 (u): hier · speler 3: weg · speler 4: hier · 1 kijker';
    await says(two.page, away, 20000);
    const took = Date.now() - closed;
    assert.ok(took >= 7000, `away after ${took} ms`);
    console.log(`seat 3 away on seat 2's page ${took} ms after its page closed`);

    // The opener begins a game of three: seat 4 is beyond it and watches.
    for (const key of ['1', '3']) {
      link.publish(seatSubject, codec.encodeSeat('K', opener, [Uint8Array.of(key.charCodeAt(0))]));
      await new Promise((resolve) => setTimeout(resolve, 300));
    }
    const ofThree = 'speler 1: hier · speler 2 (u): hier · speler 3: weg · 2 kijkers';
    await says(two.page, ofThree);
    await says(watcher.page, 'speler 1: hier · speler 2: hier · speler 3: weg · 2 kijkers (u ook)');

    // Reloaded, seat 2's page takes its seat back and reads who sits where
    // at once, though nothing has changed since.
    await two.page.reload();
    await says(two.page, ofThree, 5000);
    assert.match(
      await two.page.$eval('#room-note', (element) => element.textContent),
      /U bent speler 2$/,
    );
  },
);
