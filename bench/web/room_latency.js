#!/usr/bin/env node
// A remote seat's key to a page's screen, beside a local key's, in
// Debian's chromium headless, all on loopback:
//   LETTERVLOED_REFEREE=build/lettervloed-room node bench/web/room_latency.js
// (after scripts/build-web). A room of the bench's own (a nats-server on
// free loopback ports, a referee) is opened from here as seat 1; the page
// as shipped joins it and watches. Each key (the instructions' PgDn and
// PgUp in turn, paced as a seat may send them) is published on the seat's
// subject, and timed until the page's copy of the screen's text changes. The local figure is the
// same key typed into a page that plays alone. Both include DevTools'
// round trip to the page.
'use strict';
const d = require('../../tests/web/driver.js');
const {roomCodec, roomsMissing, startRooms} = require('../../tests/web/room_support.js');

const kKeys = 100;
// A seat may send 20 keys a second after its first 20: the keys go paced.
const kPaceMs = 60;

function stats(ms) {
  const sorted = [...ms].sort((a, b) => a - b);
  const at = (share) => sorted[Math.min(sorted.length - 1, Math.floor(share * sorted.length))];
  return `median ${at(0.5).toFixed(2)} ms, p99 ${at(0.99).toFixed(2)} ms (${ms.length} keys)`;
}

// The time from `send(key)` to the page's copy of the screen's text changing.
async function timed(page, send, key) {
  const before = await page.$eval('#screen-text', (element) => element.textContent);
  const shown = page.waitForFunction(
    (old) => document.getElementById('screen-text').textContent !== old,
    {polling: 'mutation', timeout: 5000},
    before,
  );
  const start = performance.now();
  await send(key);
  await shown.catch((error) => {
    throw new Error(`the screen did not change after ${JSON.stringify(key)}`, {cause: error});
  });
  return performance.now() - start;
}

// Keys that turn the instructions' pages, from the first on.
async function alternate(page, send) {
  await timed(page, send, '2');
  const ms = [];
  for (let i = 0; i < kKeys; ++i) {
    ms.push(await timed(page, send, i % 2 === 0 ? 'PageDown' : 'PageUp'));
    await new Promise((resolve) => setTimeout(resolve, kPaceMs));
  }
  return ms;
}

async function main() {
  const why = roomsMissing() ?? d.missingTools('chromium') ?? d.missingPages();
  if (why) {
    console.log(`skipped: ${why}`);
    return;
  }
  const cleanups = [];
  try {
    const {ws, link} = await startRooms(cleanups);
    const codec = await roomCodec();
    const pad = codec.newPad();
    const opened = codec.decodeReply(
      (await link.request('kamer.open', codec.encodeOpen(pad))).data,
    );
    const name = opened.code.replace(/-/g, '');
    const token = codec.masked(opened.token, pad);
    // Seat 1 taken with its token, as the opener's client takes it.
    await link.request(`kamer.${name}.meld`, codec.encodeJoin(codec.newPad(), token));
    // Seat 1's heartbeat, as its client sends it, so that it is never away.
    const beat = setInterval(
      () => link.publish(`kamer.${name}.zit`, codec.encodeSeat('H', token)),
      2000,
    );
    cleanups.push(() => clearInterval(beat));
    const site = await d.serveShippedSite({nats: ws});
    cleanups.push(() => site.close());
    const browser = await d.launch({engine: 'chromium'});
    cleanups.push(() => browser.close());
    const page = await browser.newPage();
    if (process.env.DEBUG_ROOM) page.on('console', (m) => console.log(m.text()));
    await page.goto(`${site.url}?kamer=${opened.code}`);
    await page.waitForFunction(() =>
      document.getElementById('screen-text').textContent.includes('Kies een mogelijkheid'),
    );
    // The player's first click, as a watcher gives it: the sound may start.
    await page.click('#screen-text').catch(() => page.mouse.click(10, 10));
    const seat = `kamer.${name}.zit`;
    // The PC's codes of the keys, as the program reads them.
    const codes = {2: [0x32], PageDown: [0, 81], PageUp: [0, 73]};
    const remote = await alternate(page, async (key) => {
      link.publish(seat, codec.encodeSeat('K', token, [Uint8Array.from(codes[key])]));
    });
    const alone = await browser.newPage();
    await d.loadShipped(alone, site);
    const local = await alternate(alone, (key) => d.press(alone, key));
    console.log(`a remote seat's key to the page's screen: ${stats(remote)}`);
    console.log(`a local key to the page's screen:         ${stats(local)}`);
  } finally {
    for (const cleanup of cleanups.reverse()) await cleanup();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
