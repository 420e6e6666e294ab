// A site rebuilt while it is served: tools/publish-site puts each build in
// place at once, and tools/serve-web.js follows it, so that every load
// started during the rebuilds gets a whole page, each file it names there
// and unbroken.
'use strict';
const {describe, test} = require('node:test');
const assert = require('node:assert/strict');
const {execFile} = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const {serve} = require('../../tools/serve-web.js');
const {contentHash, isHashedName} = require('../../tools/hashed_name.js');

const kPublish = path.resolve(__dirname, '../../tools/publish-site');

// Page `n`: an index.html that loads its program and its code, large
// enough to be compressed.
function writePage(folder, n) {
  fs.mkdirSync(folder, {recursive: true});
  const filler = `<p>${'de lettervloed '.repeat(300)}</p>`;
  fs.writeFileSync(
    path.join(folder, 'index.html'),
    `<meta name="theme-color" content="">${filler}\n<script>load('lettervloed.js', 'lettervloed.wasm')</script>\n`,
  );
  fs.writeFileSync(path.join(folder, 'manifest.webmanifest'), '{"theme_color": "#0000aa"}\n');
  fs.writeFileSync(path.join(folder, 'lettervloed.js'), `build ${n} `.repeat(5000));
  fs.writeFileSync(path.join(folder, 'lettervloed.wasm'), Buffer.alloc(200000, n));
}

function publish(page, site) {
  return new Promise((resolve, reject) => {
    execFile(kPublish, [page, site], (error) => (error ? reject(error) : resolve()));
  });
}

// The body of `target`, decoded, or why there is none.
function get(url, target) {
  return new Promise((resolve) => {
    const headers = {'Accept-Encoding': 'br, gzip'};
    http
      .get(new URL(target, url), {headers}, (response) => {
        const chunks = [];
        response.on('data', (chunk) => chunks.push(chunk));
        response.on('end', () => {
          if (response.statusCode !== 200) {
            resolve({error: `${target}: ${response.statusCode}`});
            return;
          }
          const body = Buffer.concat(chunks);
          const encoding = response.headers['content-encoding'];
          try {
            if (encoding === 'br') resolve({body: zlib.brotliDecompressSync(body)});
            else if (encoding === 'gzip') resolve({body: zlib.gunzipSync(body)});
            else resolve({body});
          } catch (error) {
            resolve({error: `${target}: ${error.message}`});
          }
        });
      })
      .on('error', (error) => resolve({error: `${target}: ${error.message}`}));
  });
}

// A browser's load: the page, then each file it names by contents, whose
// bytes must be those its name says. What went wrong, or null.
async function load(url) {
  const page = await get(url, './');
  if (page.error) return page.error;
  for (const [, name] of page.body.toString().matchAll(/'([^']+)'/g)) {
    if (!isHashedName(name)) return `the page names ${name}`;
    const file = await get(url, name);
    if (file.error) return file.error;
    if (!name.includes(`.${contentHash(file.body)}.`)) return `${name}: other bytes`;
  }
  return null;
}

describe('a site rebuilt while it is served', {timeout: 120000}, () => {
  test('every load during 30 rebuilds gets a whole page and its files', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lettervloed-publish-'));
    const pages = [1, 2].map((n) => path.join(dir, `page${n}`));
    pages.forEach((page, i) => writePage(page, i + 1));
    const site = path.join(dir, 'site');
    await publish(pages[0], site);
    const server = await serve(site);
    const failures = [];
    let loads = 0;
    let rebuilding = true;
    const loader = async () => {
      while (rebuilding) {
        const wrong = await load(server.url);
        loads += 1;
        if (wrong) failures.push(wrong);
      }
    };
    try {
      const loaders = Array.from({length: 4}, loader);
      for (let rebuild = 1; rebuild <= 30; ++rebuild) await publish(pages[rebuild % 2], site);
      rebuilding = false;
      await Promise.all(loaders);
      assert.deepEqual(failures.slice(0, 10), []);
      assert.ok(loads >= 30, `only ${loads} loads`);
      // The folder served is the last build's.
      assert.match(fs.readFileSync(path.join(site, 'index.html'), 'utf8'), /lettervloed\.\w+\.js/);
    } finally {
      rebuilding = false;
      await server.close();
      fs.rmSync(dir, {recursive: true, force: true});
    }
  });
});
