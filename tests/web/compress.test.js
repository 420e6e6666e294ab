// The build's compressed copies (tools/compress-site): a .br and a .gz
// beside each file that they make smaller, written again only when the file
// changed, gone with their file; without brotli one line and only the .gz.
'use strict';
const {describe, beforeEach, afterEach, test} = require('node:test');
const assert = require('node:assert/strict');
const {spawnSync} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');

const kScript = path.resolve(__dirname, '../../tools/compress-site');
const kPage = Buffer.from('<p>' + 'de lettervloed '.repeat(200) + '</p>');

function onPath(tool) {
  return (process.env.PATH || '')
    .split(path.delimiter)
    .map((dir) => path.join(dir, tool))
    .find((file) => fs.existsSync(file));
}

// The script's exit status and output, on a PATH of `dirs` (else the one given).
function compress(folder, dirs = null) {
  const env = dirs ? {...process.env, PATH: dirs} : process.env;
  const run = spawnSync(kScript, folder === null ? [] : [folder], {env, encoding: 'utf8'});
  return {status: run.status, out: run.stdout + run.stderr};
}

// Each file of `folder` and its modification time.
function listing(folder) {
  return Object.fromEntries(
    fs
      .readdirSync(folder)
      .sort()
      .map((name) => [name, fs.statSync(path.join(folder, name)).mtimeMs]),
  );
}

describe('the compressed copies', () => {
  let folder;
  const file = (name) => path.join(folder, name);
  const age = (name, seconds) => {
    const then = Date.now() / 1000 - seconds;
    fs.utimesSync(file(name), then, then);
  };
  beforeEach(() => {
    folder = fs.mkdtempSync(path.join(os.tmpdir(), 'lettervloed-compress-'));
    fs.writeFileSync(file('index.html'), kPage);
    fs.writeFileSync(file('tiny.js'), 'x');
    age('index.html', 60);
    age('tiny.js', 60);
  });
  afterEach(() => fs.rmSync(folder, {recursive: true, force: true}));

  test(
    'beside each file they make smaller, written once, again when it changes, gone with it',
    {skip: onPath('brotli') ? false : 'no brotli (Debian package brotli)'},
    () => {
      assert.deepEqual(compress(folder), {status: 0, out: ''});
      assert.deepEqual(Object.keys(listing(folder)), [
        'index.html',
        'index.html.br',
        'index.html.gz',
        'tiny.js',
      ]);
      assert.ok(zlib.brotliDecompressSync(fs.readFileSync(file('index.html.br'))).equals(kPage));
      assert.ok(zlib.gunzipSync(fs.readFileSync(file('index.html.gz'))).equals(kPage));

      const first = listing(folder);
      compress(folder);
      assert.deepEqual(listing(folder), first);

      const changed = Buffer.from('<p>' + 'een ander woord '.repeat(200) + '</p>');
      fs.writeFileSync(file('index.html'), changed);
      fs.renameSync(file('index.html'), file('page.html'));
      compress(folder);
      assert.deepEqual(Object.keys(listing(folder)), [
        'page.html',
        'page.html.br',
        'page.html.gz',
        'tiny.js',
      ]);
      fs.writeFileSync(file('page.html'), kPage);
      compress(folder);
      assert.ok(zlib.brotliDecompressSync(fs.readFileSync(file('page.html.br'))).equals(kPage));
      assert.ok(zlib.gunzipSync(fs.readFileSync(file('page.html.gz'))).equals(kPage));
    },
  );

  test('without brotli: says so in one line, writes the .gz, drops a stale .br', () => {
    const bin = fs.mkdtempSync(path.join(os.tmpdir(), 'lettervloed-nobrotli-'));
    try {
      for (const tool of ['bash', 'find', 'gzip', 'stat', 'mv', 'rm']) {
        fs.symlinkSync(onPath(tool), path.join(bin, tool));
      }
      fs.writeFileSync(file('index.html.br'), 'old');
      age('index.html.br', 120);
      assert.deepEqual(compress(folder, bin), {
        status: 0,
        out: 'Brotli copies skipped: no brotli (Debian package brotli)\n',
      });
      assert.deepEqual(Object.keys(listing(folder)), ['index.html', 'index.html.gz', 'tiny.js']);
    } finally {
      fs.rmSync(bin, {recursive: true, force: true});
    }
  });

  test('no folder given, or none there: usage', () => {
    for (const args of [null, file('none')]) {
      assert.deepEqual(compress(args), {status: 2, out: 'usage: tools/compress-site FOLDER\n'});
    }
  });
});
