#!/usr/bin/env node
// Serves the page's folder on 127.0.0.1 as a static web host would: the
// copies that the build compressed beside each file (.br, .gz) to the
// browsers that take them, nothing outside the folder, nothing kept from
// one request to the next.
//   tools/serve-web.js FOLDER [PORT] [--nats ws://127.0.0.1:N]
// With --nats, the rooms' server's WebSocket is proxied (by http-proxy) at
// the path `nats` beside the page, so that the page reaches it at its own
// origin.
// send (the file sending of Express's static server) does the conditional
// GETs, ranges and HEAD; this picks the file, the encoding and the headers.
// Also the browser tests' server: serve() can tell each file it sends and
// withhold files (to test a failed load).
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const mime = require('mime-types');
const Negotiator = require('negotiator');
const send = require('send');
const httpProxy = require('http-proxy');
const {isHashedName} = require('./hashed_name.js');

// The encodings beside each file, in the order this server prefers them
// when the browser takes several alike.
const kEncodings = ['br', 'gzip', 'identity'];
const kSuffixes = {br: '.br', gzip: '.gz', identity: ''};
const kAllow = 'GET, HEAD';
// A request target in origin form: a path of RFC 3986's characters, then
// any query, which the page reads itself.
const kOriginPath = /^\/(?:[\w\-.~!$&'()*+,;=:@/]|%[0-9A-Fa-f]{2})*$/;
const kImmutable = 'public, max-age=31536000, immutable';
const kNoSniff = {'X-Content-Type-Options': 'nosniff'};

// The decoded path a request's target names, or null where the target is
// not a path: origin form ("/a/b?q") or absolute form ("http://host/a/b",
// as a proxy sends it), with its percent-encoding whole.
function targetPath(target) {
  let pathname = target.split('?', 1)[0];
  if (!pathname.startsWith('/')) {
    try {
      pathname = new URL(target).pathname;
    } catch {
      return null;
    }
  }
  if (!kOriginPath.test(pathname)) return null;
  try {
    const decoded = decodeURIComponent(pathname);
    return decoded.includes('\0') ? null : decoded;
  } catch {
    return null;
  }
}

// The real path of `file` (its symlinks resolved) where it is a file inside
// `root`, else null.
async function fileInside(root, file) {
  try {
    const real = await fs.promises.realpath(file);
    const inside = real.startsWith(root + path.sep);
    return inside && (await fs.promises.stat(real)).isFile() ? real : null;
  } catch {
    return null;
  }
}

// The copies of `name` that the request accepts and the folder holds, best
// first: their real paths and encodings.
async function copiesOf(root, name, request) {
  const accepted = new Negotiator(request).encodings(kEncodings, {preferred: kEncodings});
  const copies = [];
  for (const encoding of accepted.length ? accepted : ['identity']) {
    const file = await fileInside(root, path.join(root, name) + kSuffixes[encoding]);
    if (file) copies.push({file, encoding});
  }
  return copies;
}

// The responses waiting in line on each connection, by its socket.
const kWaiting = new WeakMap();

// Resolves true once `response` is its connection's current one (a
// pipelined request waits for those before it), false where the connection
// closes first: a response waiting in line opens no file and holds no bytes.
function whenCurrent(request, response) {
  const socket = request.socket;
  if (response.socket) return Promise.resolve(true);
  if (socket.destroyed) return Promise.resolve(false);
  let waiting = kWaiting.get(socket);
  if (!waiting) {
    // One listener a connection, however many requests wait on it.
    waiting = new Set();
    kWaiting.set(socket, waiting);
    socket.once('close', () => {
      for (const done of waiting) done(false);
    });
  }
  return new Promise((resolve) => {
    const done = (current) => {
      waiting.delete(done);
      resolve(current);
    };
    waiting.add(done);
    response.once('socket', () => done(true));
  });
}

// A short plain answer, without the headers set for a file; a file broken
// off after its headers went out ends the connection.
function answer(response, status, headers = {}) {
  if (response.headersSent) {
    response.destroy();
    return;
  }
  for (const header of response.getHeaderNames()) response.removeHeader(header);
  const body = `${http.STATUS_CODES[status]}\n`;
  response.writeHead(status, {
    ...kNoSniff,
    'Content-Type': 'text/plain; charset=utf-8',
    'Content-Length': Buffer.byteLength(body),
    ...headers,
  });
  response.end(body);
}

// The headers of file `name` sent in `encoding`, beside send's own (its
// length, ETag, Last-Modified).
function fileHeaders(name, encoding) {
  return {
    ...kNoSniff,
    'Content-Type': mime.contentType(path.extname(name)) || 'application/octet-stream',
    'Content-Encoding': encoding === 'identity' ? null : encoding,
    Vary: 'Accept-Encoding',
    // A name by contents never changes its bytes; any other may, so the
    // browser asks again (with the ETag) each time.
    'Cache-Control': isHashedName(path.basename(name)) ? kImmutable : 'no-cache',
  };
}

// Sends the first of `copies` of file `name`; where it is gone by the time
// send opens it (a rebuild removed it), the next, the plain file last.
// Every file opened is closed when the response ends or its socket goes.
function sendCopy(root, name, copies, request, response) {
  const [copy, ...rest] = copies;
  for (const [header, value] of Object.entries(fileHeaders(name, copy.encoding))) {
    if (value === null) response.removeHeader(header);
    else response.setHeader(header, value);
  }
  // send opens exactly the real file checked: its path below the root,
  // percent-encoded as send decodes it.
  const below = path.relative(root, copy.file).split(path.sep).map(encodeURIComponent).join('/');
  send(request, '/' + below, {root, index: false, redirect: false, cacheControl: false})
    .on('stream', (stream) => response.once('close', () => stream.destroy()))
    .on('error', (error) => {
      if (error.status === 404 && rest.length > 0 && !response.headersSent) {
        sendCopy(root, name, rest, request, response);
      } else {
        answer(response, error.status || 500, error.headers);
      }
    })
    .pipe(response);
}

// How many times the request names a header.
function headerCount(request, name) {
  return request.rawHeaders.filter((field, i) => i % 2 === 0 && field.toLowerCase() === name)
    .length;
}

async function respond(folder, options, request, response) {
  if (headerCount(request, 'host') > 1) {
    answer(response, 400);
    return;
  }
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    answer(response, 405, {Allow: kAllow});
    return;
  }
  const decoded = targetPath(request.url);
  if (decoded === null) {
    answer(response, 400);
    return;
  }
  if (!(await whenCurrent(request, response))) return;
  // The folder as it is now: a rebuild may have turned its symlink to
  // another build's folder since the last request.
  const root = await fs.promises.realpath(folder);
  // Dot segments end at the root, as a browser ends them; "/" is the index.
  const normal = path.normalize(decoded);
  const name = (normal.endsWith('/') ? normal + 'index.html' : normal).slice(1);
  const copies = options.withhold.includes(name) ? [] : await copiesOf(root, name, request);
  if (copies.length === 0) {
    answer(response, 404);
    return;
  }
  if (options.onSent) {
    response.on('finish', () => {
      if (request.method === 'GET' && response.statusCode < 300) {
        options.onSent(name, Number(response.getHeader('Content-Length')));
      }
    });
  }
  sendCopy(root, name, copies, request, response);
}

// Serves `folder` on 127.0.0.1:`port` (0: any free port), following it
// where it is a symlink that a rebuild turns (tools/publish-site).
// `onSent(name, bytes)` hears of each file sent; `withhold` names files to
// answer 404; `nats` a WebSocket address that upgrades to the path `nats`
// go to. Rejects at once where the folder is missing.
async function serve(folder, {port = 0, withhold = [], onSent = null, nats = null} = {}) {
  if (!fs.statSync(folder, {throwIfNoEntry: false})?.isDirectory()) {
    throw new Error(`no folder ${folder}`);
  }
  const options = {withhold, onSent};
  const server = http.createServer((request, response) => {
    respond(folder, options, request, response).catch(() => answer(response, 500));
  });
  // A client that has sent its request and shut its side (shutdown(SHUT_WR))
  // still gets the whole answer; by default Node ends the connection then.
  server.httpAllowHalfOpen = true;
  if (nats !== null) {
    const proxy = httpProxy.createProxyServer({target: nats, ws: true});
    proxy.on('error', (_, __, socket) => socket.destroy());
    server.on('upgrade', (request, socket, head) => {
      if (targetPath(request.url ?? '')?.endsWith('/nats')) proxy.ws(request, socket, head);
      else socket.destroy();
    });
  }
  await new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () =>
      new Promise((done) => {
        server.close(done);
        server.closeAllConnections();
      }),
  };
}

module.exports = {serve};

if (require.main === module) {
  const args = process.argv.slice(2);
  const at = args.indexOf('--nats');
  const nats = at >= 0 ? args.splice(at, 2)[1] : null;
  const [folder, port = '8000'] = args;
  const natsValid = nats === null || /^wss?:\/\/\S+$/.test(nats);
  if (
    args.length < 1 ||
    args.length > 2 ||
    !/^\d{1,5}$/.test(port) ||
    Number(port) > 65535 ||
    !natsValid
  ) {
    console.error('usage: tools/serve-web.js FOLDER [PORT] [--nats ws://127.0.0.1:N]');
    process.exit(2);
  }
  serve(folder, {port: Number(port), nats}).then(
    (site) => console.log(`Lettervloed: ${site.url} (Ctrl-C ends)`),
    (error) => {
      console.error(`lettervloed: cannot serve on 127.0.0.1:${port}: ${error.message}`);
      process.exit(1);
    },
  );
}
