#!/usr/bin/env node
// Serves the page's folder on 127.0.0.1 as a static web host would: the
// copies that the build compressed beside each file (.br, .gz) to the
// browsers that take them, nothing outside the folder, nothing kept from
// one request to the next.
//   scripts/serve-web.js FOLDER [PORT]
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

// The encodings beside each file, in the order this server prefers them
// when the browser takes several alike.
const kEncodings = ['br', 'gzip', 'identity'];
const kSuffixes = {br: '.br', gzip: '.gz', identity: ''};
const kAllow = 'GET, HEAD';
// A request target in origin form: a path of RFC 3986's characters, then
// any query, which the page reads itself.
const kOriginPath = /^\/(?:[\w\-.~!$&'()*+,;=:@/]|%[0-9A-Fa-f]{2})*$/;
// A content-hashed name (lettervloed.3f9a1c2e.wasm) never changes its bytes;
// any other name may, so the browser asks again (with the ETag) each time.
const kHashedName = /^[^/]+\.[0-9a-f]{8,}\.[^./]+$/;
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

// The first copy of `name` that the request accepts and the folder holds:
// its real path and encoding, or null.
async function pickCopy(root, name, request) {
  const accepted = new Negotiator(request).encodings(kEncodings, {preferred: kEncodings});
  for (const encoding of accepted.length ? accepted : ['identity']) {
    const file = await fileInside(root, path.join(root, name) + kSuffixes[encoding]);
    if (file) return {file, encoding};
  }
  return null;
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
    ...(encoding === 'identity' ? {} : {'Content-Encoding': encoding}),
    Vary: 'Accept-Encoding',
    'Cache-Control': kHashedName.test(path.basename(name)) ? kImmutable : 'no-cache',
  };
}

async function respond(root, options, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    answer(response, 405, {Allow: kAllow});
    return;
  }
  const decoded = targetPath(request.url);
  if (decoded === null) {
    answer(response, 400);
    return;
  }
  // Dot segments end at the root, as a browser ends them; "/" is the index.
  const normal = path.normalize(decoded);
  const name = (normal.endsWith('/') ? normal + 'index.html' : normal).slice(1);
  const copy = options.withhold.includes(name) ? null : await pickCopy(root, name, request);
  if (!copy) {
    answer(response, 404);
    return;
  }
  for (const [header, value] of Object.entries(fileHeaders(name, copy.encoding))) {
    response.setHeader(header, value);
  }
  if (options.onSent) {
    response.on('finish', () => {
      if (request.method === 'GET' && response.statusCode < 300) {
        options.onSent(name, Number(response.getHeader('Content-Length')));
      }
    });
  }
  // send opens exactly the real file checked: its path below the root,
  // percent-encoded as send decodes it.
  const below = path.relative(root, copy.file).split(path.sep).map(encodeURIComponent).join('/');
  send(request, '/' + below, {root, index: false, redirect: false, cacheControl: false})
    .on('error', (error) => answer(response, error.status || 500, error.headers))
    .pipe(response);
}

// Serves `folder` on 127.0.0.1:`port` (0: any free port). `onSent(name,
// bytes)` hears of each file sent; `withhold` names files to answer 404.
// Rejects at once where the folder is missing.
async function serve(folder, {port = 0, withhold = [], onSent = null} = {}) {
  if (!fs.statSync(folder, {throwIfNoEntry: false})?.isDirectory()) {
    throw new Error(`no folder ${folder}`);
  }
  const root = fs.realpathSync(folder);
  const options = {withhold, onSent};
  const server = http.createServer((request, response) => {
    respond(root, options, request, response).catch(() => answer(response, 500));
  });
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
  const [folder, port = '8000'] = args;
  if (args.length < 1 || args.length > 2 || !/^\d{1,5}$/.test(port) || Number(port) > 65535) {
    console.error('usage: scripts/serve-web.js FOLDER [PORT]');
    process.exit(2);
  }
  serve(folder, {port: Number(port)}).then(
    (site) => console.log(`Lettervloed: ${site.url} (Ctrl-C ends)`),
    (error) => {
      console.error(`lettervloed: cannot serve on 127.0.0.1:${port}: ${error.message}`);
      process.exit(1);
    },
  );
}
