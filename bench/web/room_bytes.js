#!/usr/bin/env node
// The page's bytes for rooms, brotli at its best (as tools/compress-site
// writes the copies that are sent):
//   node bench/web/room_bytes.js [SITE] [SITE_BEFORE]
// SITE (build-web/site by default) and, given another build's site, what
// its first visit (index.html, the program's module and WebAssembly) grew
// by; the room's module is fetched only when a room is opened or joined.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

const brotli = (file) =>
  zlib.brotliCompressSync(fs.readFileSync(file), {
    params: {[zlib.constants.BROTLI_PARAM_QUALITY]: 11},
  }).length;

// The first visit's files and the room's module of `site`, by their plain names.
function sizes(site) {
  const files = fs.readdirSync(site).filter((name) => !/\.(br|gz)$/.test(name));
  const one = (pattern) => files.find((name) => pattern.test(name));
  const first = [/^index\.html$/, /^lettervloed\.\w+\.js$/, /^lettervloed\.\w+\.wasm$/];
  const room = one(/^room\.\w+\.js$/);
  return {
    first: Object.fromEntries(
      first.map((p) => [one(p).replace(/\.\w{12}\./, '.'), brotli(path.join(site, one(p)))]),
    ),
    room: room ? brotli(path.join(site, room)) : 0,
  };
}

const [site = path.join(__dirname, '..', '..', 'build-web', 'site'), before] =
  process.argv.slice(2);
const now = sizes(site);
console.log(
  `the room's module: ${now.room} B (brotli), fetched only when a room is opened or joined`,
);
for (const [name, bytes] of Object.entries(now.first)) {
  const then = before ? sizes(before).first[name] : null;
  console.log(
    `first visit, ${name}: ${bytes} B` +
      (then === null ? '' : ` (${bytes - then >= 0 ? '+' : ''}${bytes - then} B)`),
  );
}
