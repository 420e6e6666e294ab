#!/usr/bin/env node
// Makes a linked page a site that browsers may keep:
//   tools/hash-site.js PAGE SITE
// PAGE holds the page under its plain names (index.html, the manifest,
// lettervloed.js, lettervloed.wasm, the icons). SITE gets every file but
// index.html and the manifest named by its contents, name.<hash>.ext, whose
// bytes never change, so a host may let browsers keep it for ever; the names
// rewritten in index.html and the manifest, which are asked for again on
// each visit; index.html's theme colour the manifest's; and the service
// worker sw.js (web/service_worker.js) with the build's files and its name.
// A file in SITE that is neither of this build nor named by its contents in
// the build before goes (so a visit that began on that build can finish
// loading it), and so do the compressed copies (.gz, .br) beside a file it
// rewrites; those beside a file it keeps stay. tools/publish-site runs it on
// a new folder and swaps that in.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const {
  kHashedNameSource,
  contentHash,
  hashedName,
  isHashedName,
  escapeRegExp,
} = require('./hashed_name.js');

const kRevalidated = ['index.html', 'manifest.webmanifest'];
// Asked for only when the player chooses it (the whole dictionary, the
// module of rooms): the worker keeps it once asked for, and never fetches
// it as it installs.
const kOnDemand = ['woorden.txt', 'room.js'];
// Modules that the program's module imports by name: named by their
// contents before it, so that it names them so.
const kImported = ['room.js'];
const kWorker = 'sw.js';
const kWorkerSource = path.join(__dirname, '..', 'web', 'service_worker.js');
const kCompressedCopy = /\.(gz|br)$/;

// `text` with each quoted plain name ('lettervloed.js', "icon-192.png",
// "./room.js") as `names` maps it.
function renamed(text, names) {
  let result = text;
  for (const [plain, hashed] of names) {
    result = result.replace(
      new RegExp(`(["'])(\\./)?${escapeRegExp(plain)}\\1`, 'g'),
      `$1$2${hashed}$1`,
    );
  }
  return result;
}

function withThemeColour(html, colour) {
  const meta = /(<meta name="theme-color" content=")[^"]*(")/;
  if (!meta.test(html)) throw new Error('index.html has no <meta name="theme-color">');
  return html.replace(meta, `$1${colour}$2`);
}

// The service worker: the rule for names by contents, and the build's files
// for its cache, under a name that changes with any of them.
function worker(files, onDemand) {
  const build = contentHash(
    files.map(([name, bytes]) => `${name} ${contentHash(bytes)}\n`).join(''),
  );
  const list = [
    './',
    ...files
      .map(([name]) => name)
      .filter((name) => name !== 'index.html' && !onDemand.includes(name)),
  ];
  return (
    '// Written by tools/hash-site.js: the names by contents, the build and its files.\n' +
    `const kHashedName = new RegExp(${JSON.stringify(`^${kHashedNameSource}$`)});\n` +
    `const kBuild = ${JSON.stringify({id: build, files: list})};\n` +
    fs.readFileSync(kWorkerSource, 'utf8')
  );
}

// The site's files of PAGE, as [name, bytes], the worker last.
function build(page) {
  const plain = fs
    .readdirSync(page)
    .filter((name) => fs.statSync(path.join(page, name)).isFile())
    .sort();
  for (const name of kRevalidated) {
    if (!plain.includes(name)) throw new Error(`${page} has no ${name}`);
  }
  const names = new Map();
  const files = [];
  const imported = plain.filter((file) => kImported.includes(file));
  const others = plain.filter((file) => !kRevalidated.includes(file) && !imported.includes(file));
  for (const name of [...imported, ...others]) {
    let bytes = fs.readFileSync(path.join(page, name));
    if (name.endsWith('.js') && !imported.includes(name)) {
      const importedNames = new Map(imported.map((file) => [file, names.get(file)]));
      bytes = Buffer.from(renamed(bytes.toString('utf8'), importedNames));
    }
    names.set(name, hashedName(name, bytes));
    files.push([names.get(name), bytes]);
  }
  const manifest = renamed(fs.readFileSync(path.join(page, 'manifest.webmanifest'), 'utf8'), names);
  const html = withThemeColour(
    renamed(fs.readFileSync(path.join(page, 'index.html'), 'utf8'), names),
    JSON.parse(manifest).theme_color,
  );
  files.push(['manifest.webmanifest', Buffer.from(manifest)], ['index.html', Buffer.from(html)]);
  const onDemand = kOnDemand.filter((name) => names.has(name)).map((name) => names.get(name));
  files.push([kWorker, Buffer.from(worker(files, onDemand))]);
  return files;
}

// The files named by their contents in the build that `site` holds, if any.
function previousHashedFiles(site) {
  if (!fs.existsSync(path.join(site, kWorker))) return [];
  return workerBuild(site).files.filter(isHashedName);
}

// Writes the build into `site`: the hashed files first, then what names
// them, so that a server never hands out a name whose file is missing.
function writeSite(site, files) {
  fs.mkdirSync(site, {recursive: true});
  const kept = new Set([...previousHashedFiles(site), ...files.map(([name]) => name)]);
  for (const [name, bytes] of files) {
    const file = path.join(site, name);
    if (fs.existsSync(file) && fs.readFileSync(file).equals(bytes)) continue;
    for (const copy of ['.gz', '.br']) fs.rmSync(file + copy, {force: true});
    fs.writeFileSync(`${file}.part`, bytes);
    fs.renameSync(`${file}.part`, file);
  }
  for (const name of fs.readdirSync(site)) {
    if (!kept.has(name) && !kept.has(name.replace(kCompressedCopy, ''))) {
      fs.rmSync(path.join(site, name), {recursive: true, force: true});
    }
  }
}

function hashSite(page, site) {
  writeSite(site, build(page));
}

// The build's id and files as the service worker of `site` has them.
function workerBuild(site) {
  const source = fs.readFileSync(path.join(site, kWorker), 'utf8');
  return JSON.parse(source.match(/^const kBuild = (.*);$/m)[1]);
}

module.exports = {hashSite, workerBuild};

if (require.main === module) {
  const [page, site] = process.argv.slice(2);
  if (!page || !site) {
    console.error('usage: tools/hash-site.js PAGE SITE');
    process.exit(2);
  }
  try {
    hashSite(page, site);
  } catch (error) {
    console.error(`hash-site: ${error.message}`);
    process.exit(1);
  }
}
