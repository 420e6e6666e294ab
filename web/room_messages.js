// @ts-check
// The messages of a room as bytes, as the program's room console writes
// and reads them (console/room/room_messages.hpp holds their table):
// version 1, a kind letter, big-endian fields. Pure: no connection.

export const kVersion = 1;
export const kTokenBytes = 16;
export const kCells = 2000;
export const kMaxKeysPerMessage = 16;
export const kSeats = 4;
// A seat's state in a seating ('W').
export const kFree = 0;
export const kHere = 1;
export const kAway = 2;

const kDecoder = new TextDecoder();

/** @typedef {{first: number, cells: Uint8Array}} CellRun  cells: (code, attribute) pairs */
/**
 * @typedef {{kind: 'F', seq: number, all: boolean, row: number, col: number, visible: boolean, runs: CellRun[]}
 *   | {kind: 'T', seq: number, frequency: number, delay: number, length: number}
 *   | {kind: 'S' | 'P', seq: number}
 *   | {kind: 'D', seq: number, line: string}
 *   | {kind: 'E', seq: number, why: string}
 *   | {kind: 'W', seq: number, seats: number[], watchers: number}} ScreenMessage
 *   seats: kFree, kHere or kAway for each seat in play, seat 1 first
 */
/**
 * @typedef {{kind: 'C', code: string, token: Uint8Array}
 *   | {kind: 'A', seat: number, token: Uint8Array}
 *   | {kind: 'R', why: string}} Reply
 */

/** Reads big-endian fields; a read past the end throws. */
class Reader {
  /** @param {Uint8Array} bytes */
  constructor(bytes) {
    this.view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    this.bytes = bytes;
    this.at = 0;
  }
  /** @param {number} n */
  need(n) {
    if (this.at + n > this.bytes.length) throw new RangeError('too short');
  }
  u8() {
    this.need(1);
    return this.view.getUint8(this.at++);
  }
  u16() {
    this.need(2);
    const v = this.view.getUint16(this.at);
    this.at += 2;
    return v;
  }
  u32() {
    this.need(4);
    const v = this.view.getUint32(this.at);
    this.at += 4;
    return v;
  }
  /** @param {number} n */
  raw(n) {
    this.need(n);
    const part = this.bytes.slice(this.at, this.at + n);
    this.at += n;
    return part;
  }
  /** @param {boolean} wide */
  text(wide) {
    return kDecoder.decode(this.raw(wide ? this.u16() : this.u8()));
  }
  /** The message's kind, after its version. */
  kind() {
    if (this.u8() !== kVersion) throw new RangeError('another version');
    return String.fromCharCode(this.u8());
  }
  end() {
    if (this.at !== this.bytes.length) throw new RangeError('bytes after the message');
  }
}

/**
 * @param {string} kind
 * @param {(number | Uint8Array)[]} parts numbers are single bytes
 */
function message(kind, parts) {
  const bytes = [kVersion, kind.charCodeAt(0)];
  for (const part of parts) {
    if (typeof part === 'number') bytes.push(part);
    else bytes.push(...part);
  }
  return Uint8Array.from(bytes);
}

/** A pad for a request: the token in its reply comes XOR the pad. */
export const newPad = () => crypto.getRandomValues(new Uint8Array(kTokenBytes));

/**
 * `token` XOR `pad`: a reply's token unmasked.
 * @param {Uint8Array} token
 * @param {Uint8Array} pad
 */
export const masked = (token, pad) => token.map((byte, i) => byte ^ pad[i]);

/** @param {Uint8Array} pad */
export const encodeOpen = (pad) => message('O', [pad]);

/**
 * @param {Uint8Array} pad
 * @param {Uint8Array | null} kept the token of a seat held before
 */
export const encodeJoin = (pad, kept) => message('J', kept ? [pad, kept] : [pad]);

/**
 * Keys ('K': 1..16 of them, each a key's bytes), a heartbeat ('H') or
 * leaving ('L') of the seat whose token it carries.
 * @param {'K' | 'H' | 'L'} kind
 * @param {Uint8Array} token
 * @param {Uint8Array[]} [keys]
 */
export function encodeSeat(kind, token, keys = []) {
  if (kind !== 'K') return message(kind, [token]);
  const some = keys.slice(0, kMaxKeysPerMessage);
  return message(kind, [token, some.length, ...some.flatMap((key) => [key.length, key])]);
}

/**
 * @param {Uint8Array} bytes
 * @returns {Reply | null} null for bytes that are none
 */
export function decodeReply(bytes) {
  try {
    const in_ = new Reader(bytes);
    const kind = in_.kind();
    /** @type {Reply} */
    let reply;
    if (kind === 'C') reply = {kind, code: in_.text(false), token: in_.raw(kTokenBytes)};
    else if (kind === 'A') reply = {kind, seat: in_.u8(), token: in_.raw(kTokenBytes)};
    else if (kind === 'R') reply = {kind, why: in_.text(false)};
    else return null;
    in_.end();
    return reply.kind === 'A' && reply.seat > 4 ? null : reply;
  } catch {
    return null;
  }
}

/** @param {Reader} in_ */
function frameOf(in_) {
  const seq = in_.u32();
  const flags = in_.u8();
  const row = in_.u8();
  const col = in_.u8();
  const visible = in_.u8();
  if (flags > 1 || visible > 1 || row < 1 || row > 25 || col < 1 || col > 80) return null;
  const runs = [];
  let covered = 0;
  for (let count = in_.u16(); count > 0; --count) {
    const first = in_.u16();
    const n = in_.u16();
    if (n < 1 || first < covered || first + n > kCells) return null;
    runs.push({first, cells: in_.raw(2 * n)});
    covered = first + n;
  }
  return {
    kind: /** @type {'F'} */ ('F'),
    seq,
    all: flags === 1,
    row,
    col,
    visible: visible === 1,
    runs,
  };
}

/** @param {Reader} in_ */
function seatingOf(in_) {
  const seq = in_.u32();
  const n = in_.u8();
  if (n < 1 || n > kSeats) return null;
  const seats = Array.from(in_.raw(n));
  if (seats.some((state) => state > kAway)) return null;
  return {kind: /** @type {'W'} */ ('W'), seq, seats, watchers: in_.u8()};
}

/**
 * @param {Uint8Array} bytes
 * @returns {ScreenMessage | null} null for bytes that are none
 */
export function decodeScreen(bytes) {
  try {
    const in_ = new Reader(bytes);
    const kind = in_.kind();
    /** @type {ScreenMessage | null} */
    let m;
    if (kind === 'F') m = frameOf(in_);
    else if (kind === 'T') {
      m = {kind, seq: in_.u32(), frequency: in_.u32(), delay: in_.u32(), length: in_.u32()};
      if (m.frequency === 0) return null;
    } else if (kind === 'S' || kind === 'P') m = {kind, seq: in_.u32()};
    else if (kind === 'D') m = {kind, seq: in_.u32(), line: in_.text(true)};
    else if (kind === 'E') m = {kind, seq: in_.u32(), why: in_.text(false)};
    else if (kind === 'W') m = seatingOf(in_);
    else return null;
    in_.end();
    return m;
  } catch {
    return null;
  }
}

const kStates = ['vrij', 'hier', 'weg'];

/**
 * Who sits where, as the page says it under the screen: "speler 1: hier ·
 * speler 2 (u): weg · speler 3: vrij · 2 kijkers", the page's own seat
 * marked; a page whose seat is not in play is among the watchers.
 * @param {{seats: number[], watchers: number}} seating
 * @param {number} own the page's seat (0: it watches)
 */
export function seatingText({seats, watchers}, own) {
  const parts = seats.map(
    (state, i) => `speler ${i + 1}${i + 1 === own ? ' (u)' : ''}: ${kStates[state]}`,
  );
  if (watchers > 0) {
    const watching = own === 0 || own > seats.length;
    const us = watching ? (watchers === 1 ? ' (u)' : ' (u ook)') : '';
    parts.push(`${watchers} ${watchers === 1 ? 'kijker' : 'kijkers'}${us}`);
  }
  return parts.join(' · ');
}

/**
 * Writes a frame's runs into `cells` (a (code, attribute) pair a cell).
 * @param {CellRun[]} runs
 * @param {Uint8Array} cells
 */
export function applyRuns(runs, cells) {
  for (const run of runs) cells.set(run.cells, 2 * run.first);
}
