// What the room's test and benchmark share: the page's room messages
// (web/room_messages.js) in node, and a room's server and referee of their
// own on loopback, each process ended by the `cleanups` it is handed.
'use strict';
const {spawn} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {pathToFileURL} = require('node:url');

const kNatsServer = ['/usr/sbin/nats-server', '/usr/bin/nats-server'].find((p) => fs.existsSync(p));
const kReferee = process.env.LETTERVLOED_REFEREE;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The module, copied where node takes it as an ES module without a package type.
async function roomCodec() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lettervloed-codec-'));
  const file = path.join(dir, 'room_messages.mjs');
  fs.copyFileSync(path.join(__dirname, '..', '..', 'web', 'room_messages.js'), file);
  try {
    return await import(pathToFileURL(file).href);
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

// Why there can be no room here, or null.
function roomsMissing() {
  if (!kNatsServer) return 'no nats-server (Debian package nats-server)';
  if (!kReferee) return 'no referee (LETTERVLOED_REFEREE; the rooms need libnats-dev)';
  return null;
}

// A child process, killed (SIGKILL) by the cleanups.
function child(cleanups, command, args) {
  const started = spawn(command, args, {stdio: ['ignore', 'pipe', 'pipe']});
  let output = '';
  started.stdout.on('data', (data) => (output += data));
  started.stderr.on('data', (data) => (output += data));
  cleanups.push(
    () =>
      new Promise((done) => {
        if (started.exitCode !== null || started.signalCode !== null) return done();
        started.once('exit', done);
        started.kill('SIGKILL');
      }),
  );
  return {output: () => output};
}

// A nats-server on ports of its choosing on loopback (TCP, and the
// WebSocket) in a folder of its own, a referee on it, and a link to the
// server (@nats-io/transport-node) once the referee takes rooms:
// {dir, nats, ws, link, kv} with kv the bucket of the rooms' whole screens.
async function startRooms(cleanups) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lettervloed-room-'));
  cleanups.push(() => fs.rmSync(dir, {recursive: true, force: true}));
  const config = path.join(dir, 'nats.conf');
  fs.writeFileSync(config, 'websocket { host: 127.0.0.1, port: -1, no_tls: true }\n');
  const server = child(cleanups, kNatsServer, [
    ...['-c', config, '-a', '127.0.0.1', '-p', '-1'],
    ...['-js', '-sd', path.join(dir, 'js')],
  ]);
  let nats = null;
  let ws = null;
  for (let tries = 0; tries < 100 && !(nats && ws); ++tries) {
    await sleep(50);
    nats = /client connections on (127\.0\.0\.1:\d+)/.exec(server.output())?.[1];
    ws = /websocket clients on ws:\/\/(127\.0\.0\.1:\d+)/.exec(server.output())?.[1];
  }
  if (!(nats && ws)) throw new Error(`nats-server did not start:\n${server.output()}`);
  nats = `nats://${nats}`;
  ws = `ws://${ws}`;
  child(cleanups, kReferee, ['--server', nats]);
  const {connect} = require('@nats-io/transport-node');
  const {Kvm} = require('@nats-io/kv');
  const link = await connect({servers: nats});
  cleanups.push(() => link.close());
  // The referee takes rooms once its queue subscription is in place.
  for (let tries = 0; tries < 100; ++tries) {
    try {
      await link.request('kamer.open', new Uint8Array(0), {timeout: 200});
      break;
    } catch (error) {
      if (!/no responders/i.test(error.message)) break;
      await sleep(50);
    }
  }
  const kv = await new Kvm(link).open('kamers');
  return {dir, nats, ws, link, kv};
}

// Waits for the text of the element `id` on `page` to be `wanted` (with
// `ending`, to end in it); else an error that says what it read.
async function waitForLine(page, id, wanted, {ending = false, timeout = 20000} = {}) {
  try {
    await page.waitForFunction(
      (where, text, end) => {
        const read = document.getElementById(where).textContent;
        return end ? read.endsWith(text) : read === text;
      },
      {timeout},
      id,
      wanted,
      ending,
    );
  } catch (error) {
    const read = await page.$eval(`#${id}`, (element) => element.textContent);
    throw new Error(`not "${wanted}" but "${read}"`, {cause: error});
  }
}

module.exports = {roomCodec, roomsMissing, child, startRooms, sleep, waitForLine};
