#!/usr/bin/env node
// Serves the page's folder on 127.0.0.1, as any static web host would:
// compressed when the browser accepts it, nothing outside the folder.
//   scripts/serve-web.js FOLDER [PORT]
// Also the browser tests' server: serve() counts the bytes it sends and can
// withhold files (to test a failed load).
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');
const zlib = require('node:zlib');

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.txt': 'text/plain; charset=utf-8',
};

// The name inside the folder that an address's path gives, or null when its
// percent-encoding is broken.
function nameOf(pathname) {
  if (pathname === '/') return 'index.html';
  try {
    return decodeURIComponent(pathname.slice(1));
  } catch {
    return null;
  }
}

function isFile(file) {
  try {
    return fs.statSync(file).isFile();
  } catch {
    return false;
  }
}

function serve(folder, {port = 0, withhold = []} = {}) {
  const root = path.resolve(folder);
  const stats = {bytes: 0, requests: []};
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://localhost');
    stats.requests.push(url.pathname);
    const name = nameOf(url.pathname);
    const file = path.join(root, name || '');
    const type = kTypes[path.extname(file)];
    if (
      name === null ||
      !file.startsWith(root + path.sep) ||
      !type ||
      withhold.includes(name) ||
      request.method !== 'GET' ||
      !isFile(file)
    ) {
      response.writeHead(404, {'Content-Type': 'text/plain'});
      response.end('not found');
      return;
    }
    let body = fs.readFileSync(file);
    const headers = {'Content-Type': type, 'Cache-Control': 'no-cache'};
    if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      body = zlib.gzipSync(body, {level: 9});
      headers['Content-Encoding'] = 'gzip';
    }
    headers['Content-Length'] = body.length;
    stats.bytes += body.length;
    response.writeHead(200, headers);
    response.end(body);
  });
  return new Promise((resolve, reject) => {
    server.on('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        stats,
        close: () =>
          new Promise((done) => {
            server.close(done);
            server.closeAllConnections();
          }),
      });
    });
  });
}

module.exports = {serve};

if (require.main === module) {
  const [folder, port] = process.argv.slice(2);
  serve(folder, {port: Number(port || 8000)}).then(
    (site) => console.log(`Lettervloed: ${site.url} (Ctrl-C ends)`),
    (error) => {
      console.error(`lettervloed: cannot serve on 127.0.0.1:${port || 8000}: ${error.message}`);
      process.exit(1);
    },
  );
}
