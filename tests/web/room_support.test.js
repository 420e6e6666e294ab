// The room tests' children go with node however it ends: a node that
// starts one through room_support.js (a sleep, in a group of its own) and
// then ends by each way out; the sleep is gone after it.
'use strict';
const assert = require('node:assert/strict');
const {spawn} = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const {test} = require('node:test');
const {sleep} = require('./room_support.js');

const kSupport = path.join(__dirname, 'room_support.js');

// How the node ends, once it has printed its child's pid.
const kWays = [
  {way: 'its exit', then: 'process.exit(0);'},
  {way: 'an uncaught error', then: "setTimeout(() => { throw new Error('x'); }, 10);"},
  {way: 'SIGTERM', then: "process.kill(process.pid, 'SIGTERM');"},
  {way: 'SIGINT', then: "process.kill(process.pid, 'SIGINT');"},
];

// Whether `pid` still runs (a zombie that nobody has reaped does not).
function runs(pid) {
  try {
    return !/^\d+ \(.*\) [ZX]/.test(fs.readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return false;
  }
}

for (const {way, then} of kWays) {
  test(`a child started for a room test ends with node on ${way}`, async () => {
    const script =
      `const {child} = require(${JSON.stringify(kSupport)});` +
      `console.log(child([], 'sleep', ['100']).pid); setInterval(() => {}, 1000); ${then}`;
    const node = spawn(process.execPath, ['-e', script], {stdio: ['ignore', 'pipe', 'ignore']});
    let out = '';
    node.stdout.on('data', (data) => (out += data));
    await new Promise((done) => node.once('exit', done));
    const pid = Number(out.trim());
    assert.ok(pid > 0, `no pid printed: "${out}"`);
    for (let tries = 0; tries < 100 && runs(pid); ++tries) await sleep(20);
    assert.ok(!runs(pid), `the child ${pid} still runs`);
  });
}
