// @ts-check
// The page in a room, loaded only when a player opens or joins one: the
// NATS project's own client over the server's WebSocket, the seat taken
// with the token this tab kept, the room's screens and tones handed to the
// program's console, and its keys sent to the seat.
import {wsconnect, NoRespondersError} from '@nats-io/nats-core';
import {Kvm} from '@nats-io/kv';
import * as messages from './room_messages.js';

export const kRoomGone = 'de kamer bestaat niet meer';
export const kConnectionLost = 'de verbinding met de kamer is verbroken';
const kNoReferee = 'er is geen scheidsrechter die een kamer opent';
// The referee pings once a second: this long without a word, it is gone.
const kLostAfterMs = 3000;
const kHeartbeatMs = 2000;
const kRequestMs = 3000;
const kBucket = 'kamers';

/**
 * What the room shows, handed to the program's console.
 * @typedef {object} RoomScreen
 * @property {(cells: Uint8Array, row: number, col: number, visible: boolean) => void} show
 *     the whole screen, a (code, attribute) pair a cell, and the cursor
 * @property {(frequency: number, lengthUnits: number) => void} tone
 * @property {() => void} silence
 */

/**
 * The room's code's twelve digits, or null for a text that is no code.
 * @param {string} code as typed: "7QK2-9MXA-4TRE"
 */
export function roomName(code) {
  const name = code.trim().toUpperCase().replace(/-/g, '');
  return /^[0-9A-Z]{12}$/.test(name) ? name : null;
}

/** @param {string} name */
const shownCode = (name) => name.replace(/^(.{4})(.{4})/, '$1-$2-');

// The seat's token, kept in this tab so that a reload gets the seat back
// and another tab of the same browser takes a seat of its own.
/** @param {string} name */
const tokenKey = (name) => `lettervloed.kamer.${name}`;
/** @param {string} name */
function keptToken(name) {
  try {
    const hex = sessionStorage.getItem(tokenKey(name)) ?? '';
    if (!/^[0-9a-f]{32}$/.test(hex)) return null;
    return Uint8Array.from(hex.match(/../g) ?? [], (pair) => parseInt(pair, 16));
  } catch {
    return null;
  }
}
/**
 * @param {string} name
 * @param {Uint8Array} token
 */
function keepToken(name, token) {
  try {
    sessionStorage.setItem(
      tokenKey(name),
      Array.from(token, (byte) => byte.toString(16).padStart(2, '0')).join(''),
    );
  } catch {
    // A browser that keeps nothing: a reload watches.
  }
}

/** @param {string} server */
const connect = (server) => wsconnect({servers: server, maxReconnectAttempts: 2});

/**
 * A request's decoded reply; throws an Error whose message the page shows.
 * @param {import('@nats-io/nats-core').NatsConnection} nc
 * @param {string} subject
 * @param {Uint8Array} body
 * @param {string} nobody what no responders means
 */
async function ask(nc, subject, body, nobody) {
  let reply;
  try {
    reply = messages.decodeReply((await nc.request(subject, body, {timeout: kRequestMs})).data);
  } catch (error) {
    throw new Error(error instanceof NoRespondersError ? nobody : kConnectionLost, {cause: error});
  }
  if (reply === null) throw new Error(kConnectionLost);
  if (reply.kind === 'R') throw new Error(reply.why);
  return reply;
}

/**
 * Opens a room on `server`; keeps seat 1's token and gives the room's code.
 * @param {string} server a ws: or wss: address
 */
export async function openRoom(server) {
  const nc = await connect(server).catch(() => {
    throw new Error(kConnectionLost);
  });
  try {
    // The reply comes to an inbox other players may read: its token is of
    // use only with this pad.
    const pad = messages.newPad();
    const reply = await ask(nc, 'kamer.open', messages.encodeOpen(pad), kNoReferee);
    const name = reply.kind === 'C' ? roomName(reply.code) : null;
    if (reply.kind !== 'C' || name === null) throw new Error(kConnectionLost);
    keepToken(name, messages.masked(reply.token, pad));
    return reply.code;
  } finally {
    await nc.close();
  }
}

/**
 * Joins the room `code` on `server`: its seat (0: a watcher) and what to
 * call to send a key. `shared(line)` hears the share line of each game,
 * `seated(text)` who sits where each time it changes, `ended(why)` once
 * why the room is over for this page.
 * @param {{server: string, code: string, screen: RoomScreen, shared: (line: string) => void,
 *     seated: (text: string) => void, ended: (why: string) => void}} how
 */
export async function joinRoom({server, code, screen, shared, seated, ended}) {
  const name = roomName(code);
  if (name === null) throw new Error(kRoomGone);
  const nc = await connect(server).catch(() => {
    throw new Error(kConnectionLost);
  });
  let reply;
  const pad = messages.newPad();
  try {
    const join = messages.encodeJoin(pad, keptToken(name));
    reply = await ask(nc, `kamer.${name}.meld`, join, kRoomGone);
    if (reply.kind !== 'A') throw new Error(kConnectionLost);
  } catch (error) {
    await nc.close();
    throw error;
  }
  const seat = reply.seat;
  const token = messages.masked(reply.token, pad);
  if (seat >= 1) keepToken(name, token);
  const seatSubject = `kamer.${name}.zit`;

  const cells = new Uint8Array(2 * messages.kCells);
  for (let i = 0; i < cells.length; i += 2) cells.set([0x20, 0x07], i);
  let seq = 0;
  let seatingSeq = 0;
  let heard = performance.now();
  let over = false;
  /** @type {Uint8Array[]} */
  const arrived = [];
  let reading = false;

  /** @param {Extract<messages.ScreenMessage, {kind: 'F'}>} frame */
  function show(frame) {
    messages.applyRuns(frame.runs, cells);
    seq = Math.max(seq, frame.seq);
    screen.show(cells, frame.row, frame.col, frame.visible);
  }

  /** @param {Extract<messages.ScreenMessage, {kind: 'W'}>} seating */
  function showSeating(seating) {
    seatingSeq = seating.seq;
    seated(messages.seatingText(seating, seat));
  }

  const kv = await new Kvm(nc).open(kBucket);
  /** @param {string} key whose kept message, or null, is read */
  async function kept(key) {
    const entry = await kv.get(key);
    return entry ? messages.decodeScreen(entry.value) : null;
  }
  // The whole screen and who sits where, as the room keeps them.
  async function reload() {
    let read;
    try {
      read = await Promise.all([kept(name), kept(`${name}.zit`)]);
    } catch {
      return; // the next gap or ping asks again
    }
    const [whole, seating] = read;
    if (whole?.kind === 'F' && whole.seq >= seq) show(whole);
    if (seating?.kind === 'W' && seating.seq > seatingSeq) showSeating(seating);
  }

  /** @param {string} why */
  function end(why) {
    if (over) return;
    over = true;
    ended(why);
    nc.close().catch(() => {});
  }

  /** @param {Uint8Array} bytes */
  async function apply(bytes) {
    const m = messages.decodeScreen(bytes);
    if (m === null || over) return;
    if (m.kind === 'P') {
      if (m.seq > seq) await reload(); // a message went missing
      return;
    }
    if (m.seq <= seq) return; // already in the whole screen read
    if (m.seq !== seq + 1) {
      await reload();
      // A frame is what changed since the one before: on a screen that
      // lacks that one it would be wrong. The next ping reads again.
      if (m.seq !== seq + 1) return;
    }
    seq = m.seq;
    if (m.kind === 'F') show(m);
    else if (m.kind === 'T') screen.tone(m.frequency, m.length);
    else if (m.kind === 'S') screen.silence();
    else if (m.kind === 'D') shared(m.line);
    else if (m.kind === 'E') end(m.why);
    else if (m.kind === 'W') showSeating(m);
  }

  // One message at a time, in their order, the whole screen read between.
  async function drain() {
    if (reading) return;
    reading = true;
    while (arrived.length > 0) await apply(/** @type {Uint8Array} */ (arrived.shift()));
    reading = false;
  }

  nc.subscribe(`kamer.${name}.scherm`, {
    callback: (error, msg) => {
      if (error) return;
      heard = performance.now();
      // A copy: the client may reuse the bytes it read once the callback returns.
      arrived.push(msg.data.slice());
      drain();
    },
  });
  let beat = -Infinity;
  // The heartbeat, and the watch for a silent room.
  const timer = setInterval(() => {
    if (over) {
      clearInterval(timer);
      return;
    }
    const now = performance.now();
    // A watcher beats too: the room counts who watches.
    if (now - beat >= kHeartbeatMs) {
      nc.publish(seatSubject, messages.encodeSeat('H', token));
      beat = now;
    }
    if (now - heard > kLostAfterMs) end(kConnectionLost);
  }, 250);
  nc.closed().then(() => end(kConnectionLost));
  await nc.flush();
  reading = true;
  await reload();
  reading = false;
  drain();

  return {
    seat,
    code: shownCode(name),
    /** @param {Uint8Array} key the key's bytes as the program reads it */
    sendKey(key) {
      if (seat >= 1 && !over) nc.publish(seatSubject, messages.encodeSeat('K', token, [key]));
    },
  };
}
