// tools/hash-site.js on a small page: the files named by their contents,
// the names rewritten where the page and the manifest give them, the service
// worker's list, and a new build replacing the old in the same folder.
'use strict';
const {describe, beforeEach, afterEach, test} = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {hashSite, workerBuild} = require('../../tools/hash-site.js');

const kPage = {
  'index.html':
    '<link rel="manifest" href="manifest.webmanifest">\n' +
    '<link rel="icon" href="icon.png"><meta name="theme-color" content="">\n' +
    "<script>locate('lettervloed.wasm'); load('lettervloed.js'); say('lettervloed.js is here');" +
    '</script>\n',
  'manifest.webmanifest': '{"theme_color": "#0000aa", "icons": [{"src": "icon.png"}]}\n',
  'lettervloed.js': 'the program',
  'lettervloed.wasm': 'its code',
  'icon.png': 'a picture',
};

function sha256(text) {
  return crypto.createHash('sha256').update(text).digest('hex');
}

function read(folder, name) {
  return fs.readFileSync(path.join(folder, name), 'utf8');
}

describe('naming the site by its files', () => {
  let dir;
  let page;
  let site;
  beforeEach(() => {
    dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lettervloed-hash-'));
    page = path.join(dir, 'page');
    site = path.join(dir, 'site');
    fs.mkdirSync(page);
    for (const [name, text] of Object.entries(kPage)) fs.writeFileSync(path.join(page, name), text);
  });
  afterEach(() => fs.rmSync(dir, {recursive: true, force: true}));

  test('names every file but index.html and the manifest by its hash', () => {
    hashSite(page, site);
    const hashed = (name, ext) => `${name}.${sha256(kPage[name + ext]).slice(0, 12)}${ext}`;
    const names = {
      js: hashed('lettervloed', '.js'),
      wasm: hashed('lettervloed', '.wasm'),
      icon: hashed('icon', '.png'),
    };
    assert.deepEqual(
      fs.readdirSync(site).sort(),
      [names.icon, 'index.html', names.wasm, names.js, 'manifest.webmanifest', 'sw.js'].sort(),
    );
    assert.equal(read(site, names.js), 'the program');
    // The quoted names, and only those, are rewritten; the theme colour is the manifest's.
    assert.equal(
      read(site, 'index.html'),
      '<link rel="manifest" href="manifest.webmanifest">\n' +
        `<link rel="icon" href="${names.icon}"><meta name="theme-color" content="#0000aa">\n` +
        `<script>locate('${names.wasm}'); load('${names.js}'); say('lettervloed.js is here');` +
        '</script>\n',
    );
    assert.deepEqual(JSON.parse(read(site, 'manifest.webmanifest')).icons, [{src: names.icon}]);
    // The worker: the build's files for its cache, index.html as the folder.
    assert.deepEqual(
      workerBuild(site).files.sort(),
      ['./', ...Object.values(names), 'manifest.webmanifest'].sort(),
    );
    assert.match(read(site, 'sw.js'), /self\.addEventListener\('fetch'/);
  });

  test('a new build replaces the old in the same folder, keeping its hashed files one build more', () => {
    hashSite(page, site);
    const first = workerBuild(site).id;
    const old = fs.readdirSync(site);
    const oldProgram = old.find((name) => name.endsWith('.js') && name !== 'sw.js');
    const oldIcon = old.find((name) => name.endsWith('.png'));
    // A stray file, compressed copies beside a file that stays and one that is rewritten.
    for (const name of ['stray.txt', `${oldIcon}.gz`, `${oldProgram}.br`, 'index.html.gz']) {
      fs.writeFileSync(path.join(site, name), 'x');
    }
    fs.writeFileSync(path.join(page, 'lettervloed.js'), 'the program, changed');
    hashSite(page, site);

    const now = fs.readdirSync(site);
    const program = `lettervloed.${sha256('the program, changed').slice(0, 12)}.js`;
    assert.ok(now.includes(program));
    assert.deepEqual(
      ['stray.txt', 'index.html.gz'].filter((name) => now.includes(name)),
      [],
    );
    // A visit that loaded the old index.html still finds the old program.
    assert.deepEqual(
      [oldProgram, `${oldProgram}.br`, `${oldIcon}.gz`].filter((name) => !now.includes(name)),
      [],
    );
    assert.match(
      read(site, 'index.html'),
      new RegExp(`load\\('${program.replace(/\./g, '\\.')}'\\)`),
    );
    assert.notEqual(workerBuild(site).id, first);
    assert.ok(workerBuild(site).files.includes(program));
    assert.ok(!workerBuild(site).files.includes(oldProgram));

    // The build after that drops it, and keeps the one before.
    fs.writeFileSync(path.join(page, 'lettervloed.js'), 'the program, changed again');
    hashSite(page, site);
    const then = fs.readdirSync(site);
    assert.deepEqual(
      [oldProgram, `${oldProgram}.br`].filter((name) => then.includes(name)),
      [],
    );
    assert.ok(then.includes(program));
  });

  test('the same page gives the same site, its files untouched', () => {
    hashSite(page, site);
    const stamps = () =>
      fs.readdirSync(site).map((name) => [name, fs.statSync(path.join(site, name)).mtimeMs]);
    const before = stamps();
    hashSite(page, site);
    assert.deepEqual(stamps(), before);
  });

  test('refuses a page without index.html or the manifest', () => {
    for (const missing of ['index.html', 'manifest.webmanifest']) {
      const without = path.join(dir, `without-${missing}`);
      fs.cpSync(page, without, {recursive: true});
      fs.rmSync(path.join(without, missing));
      assert.throws(() => hashSite(without, site), new RegExp(`has no ${missing}`));
    }
  });
});
