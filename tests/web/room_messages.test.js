// The page's room messages (web/room_messages.js) against the program's
// (console/room/room_messages.*): what the referee writes the page reads
// field for field, what the page writes the referee reads, and bytes that
// are none the page refuses as the referee does.
'use strict';
const assert = require('node:assert/strict');
const {execFileSync} = require('node:child_process');
const {test} = require('node:test');
const {roomCodec: codec} = require('./room_support.js');

const kTool = process.env.LETTERVLOED_ROOM_MESSAGES;

const hex = (bytes) => Buffer.from(bytes).toString('hex');
const bytesOf = (text) => new Uint8Array(Buffer.from(text, 'hex'));
// Uint8Arrays as plain arrays, for comparing with JSON.
const plain = (value) =>
  JSON.parse(JSON.stringify(value, (_, v) => (ArrayBuffer.isView(v) ? Array.from(v) : v)));

const written = () =>
  execFileSync(kTool, ['written'], {encoding: 'utf8'})
    .trim()
    .split('\n')
    .map((line) => {
      const at = line.indexOf(' ');
      return {bytes: bytesOf(line.slice(0, at)), expected: JSON.parse(line.slice(at + 1))};
    });

test(
  'what the referee writes the page reads field for field',
  {skip: !kTool && 'no room_messages_tool'},
  async () => {
    const m = await codec();
    const lines = written();
    assert.ok(lines.length >= 10);
    for (const {bytes, expected} of lines) {
      const read = 'CAR'.includes(expected.kind) ? m.decodeReply(bytes) : m.decodeScreen(bytes);
      assert.deepEqual(plain(read), expected, hex(bytes));
    }
  },
);

test(
  'a message cut short, grown, or of another version is refused',
  {skip: !kTool && 'no room_messages_tool'},
  async () => {
    const m = await codec();
    for (const {bytes, expected} of written()) {
      const decode = 'CAR'.includes(expected.kind) ? m.decodeReply : m.decodeScreen;
      // Every cut short but one: a frame of no runs cut at its runs' count
      // is still short of that count.
      for (let n = 0; n < bytes.length; ++n) {
        assert.equal(decode(bytes.subarray(0, n)), null, `${hex(bytes)} cut to ${n}`);
      }
      assert.equal(decode(Uint8Array.from([...bytes, 0])), null, `${hex(bytes)} and a byte`);
      assert.equal(decode(Uint8Array.from([2, ...bytes.subarray(1)])), null, 'version 2');
    }
  },
);

test('frames off the screen or with runs out of order are refused', async () => {
  const m = await codec();
  const frame = (row, col, runs) =>
    Uint8Array.from([1, 0x46, 0, 0, 0, 1, 0, row, col, 1, 0, runs.length, ...runs.flat()]);
  const cases = [
    ['row 0', frame(0, 1, [])],
    ['row 26', frame(26, 1, [])],
    ['column 81', frame(1, 81, [])],
    ['a run past the last cell', frame(1, 1, [[0x07, 0xcf, 0, 2, 65, 7, 65, 7]])],
    ['a run of no cells', frame(1, 1, [[0, 5, 0, 0]])],
    [
      'runs going back',
      frame(1, 1, [
        [0, 5, 0, 1, 65, 7],
        [0, 4, 0, 1, 65, 7],
      ]),
    ],
  ];
  assert.notEqual(m.decodeScreen(frame(25, 80, [[0x07, 0xce, 0, 2, 65, 7, 65, 7]])), null);
  for (const [what, bytes] of cases) assert.equal(m.decodeScreen(bytes), null, what);
});

test(
  'what the page writes the referee reads',
  {skip: !kTool && 'no room_messages_tool'},
  async () => {
    const m = await codec();
    const token = Uint8Array.from({length: 16}, (_, i) => 200 + i);
    const pad = Uint8Array.from({length: 16}, (_, i) => 3 * i);
    const keys = [[0x61], [0, 0x48], [0x20]];
    const cases = [
      [
        m.encodeSeat(
          'K',
          token,
          keys.map((k) => Uint8Array.from(k)),
        ),
        {kind: 'K', token: [...token], keys},
      ],
      [m.encodeSeat('H', token), {kind: 'H', token: [...token], keys: []}],
      [m.encodeSeat('L', token), {kind: 'L', token: [...token], keys: []}],
      [m.encodeJoin(pad, token), {kind: 'J', pad: [...pad], kept: [...token]}],
      [m.encodeJoin(pad, null), {kind: 'J', pad: [...pad], kept: null}],
      [m.encodeOpen(pad), {kind: 'O', pad: [...pad]}],
      // More keys than a message holds: the first sixteen go.
      [
        m.encodeSeat(
          'K',
          token,
          Array.from({length: 20}, () => Uint8Array.of(0x62)),
        ),
        {kind: 'K', token: [...token], keys: Array.from({length: 16}, () => [0x62])},
      ],
    ];
    const read = execFileSync(kTool, ['read', ...cases.map(([bytes]) => hex(bytes))], {
      encoding: 'utf8',
    })
      .trim()
      .split('\n')
      .map((line) => JSON.parse(line));
    assert.deepEqual(
      read,
      cases.map(([, expected]) => expected),
    );
  },
);

test("a reply's token is unmasked by the request's pad, and each pad is fresh", async () => {
  const m = await codec();
  const token = Uint8Array.from({length: 16}, (_, i) => 16 + i);
  const pad = m.newPad();
  const other = m.newPad();
  assert.equal(pad.length, m.kTokenBytes);
  assert.notDeepEqual(pad, other);
  const seen = m.masked(token, pad);
  assert.notDeepEqual(seen, token);
  assert.deepEqual(m.masked(seen, pad), token);
  assert.notDeepEqual(m.masked(seen, other), token);
});

test('seatings off the seats are refused, and the page says who sits where', async () => {
  const m = await codec();
  const seating = (n, states, watchers = 0) =>
    Uint8Array.from([1, 0x57, 0, 0, 0, 9, n, ...states, watchers]);
  assert.deepEqual(m.decodeScreen(seating(2, [1, 2], 3)), {
    kind: 'W',
    seq: 9,
    seats: [1, 2],
    watchers: 3,
  });
  for (const [what, bytes] of [
    ['no seats', seating(0, [])],
    ['five seats', seating(5, [1, 1, 1, 1, 1])],
    ['a state past away', seating(1, [3])],
    ['fewer states than seats', seating(3, [1, 1])],
  ]) {
    assert.equal(m.decodeScreen(bytes), null, what);
  }
  const cases = [
    [
      {seats: [1, 2, 0], watchers: 2},
      2,
      'speler 1: hier · speler 2 (u): weg · speler 3: vrij · 2 kijkers',
    ],
    [{seats: [1, 1], watchers: 1}, 0, 'speler 1: hier · speler 2: hier · 1 kijker (u)'],
    // Seat 4 in a game of three watches.
    [
      {seats: [1, 1, 2], watchers: 3},
      4,
      'speler 1: hier · speler 2: hier · speler 3: weg · 3 kijkers (u ook)',
    ],
    [
      {seats: [1, 0, 0, 0], watchers: 0},
      1,
      'speler 1 (u): hier · speler 2: vrij · speler 3: vrij · speler 4: vrij',
    ],
  ];
  for (const [table, own, text] of cases) assert.equal(m.seatingText(table, own), text);
});
