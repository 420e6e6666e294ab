// The site's service worker (sw.js): keeps the build's files, so that the
// next visit starts without the network, and gives way to a new build on the
// first visit after it is put on the host. tools/hash-site.js writes above
// this kHashedName, the rule for names by contents (tools/hashed_name.js),
// and kBuild, the build's id and its files, index.html as './'.
//
// The cache holds one whole build: the worker installs only where every
// file of its build answers OK and the page fetched is that build's, and
// only then puts them in the cache. A file named by its contents
// (name.<hash>.ext) never changes: it comes from the cache, else from the
// network and is kept. The page (any address in the folder) and the
// manifest come from the network first, so that a visit online gets the
// newest index.html, but the page only where every file it names by its
// contents is kept or answers OK (and is kept then): a page of a build not
// yet all on the host, or an answer that is not OK, gives way to the kept
// page, whose files are all in the cache. A new build's worker installs
// during the first visit online that finds it whole; it takes over at once
// (skipWaiting, clients.claim) and drops the caches of the builds before.
'use strict';
/* global kBuild, kHashedName */
const kScope = self.registration.scope;
const kCachePrefix = `lettervloed ${kScope} `;
const kCache = kCachePrefix + kBuild.id;
const kFiles = new Set(kBuild.files.map((file) => new URL(file, kScope).href));

function fileName(url) {
  const pathname = new URL(url).pathname;
  return pathname.slice(pathname.lastIndexOf('/') + 1);
}

// A name by contents without its hash.
function plainName(name) {
  const parts = name.match(kHashedName);
  return parts ? parts[1] + parts[2] : null;
}
// The plain names of the files a page loads (the dictionary, asked for only
// when chosen, is not among them).
const kLoaded = new Set(kBuild.files.map(plainName).filter(Boolean));

// The files, by contents, that a page quotes and loads as it starts.
function namedFiles(text) {
  const names = new Set();
  for (const [, name] of text.matchAll(/["']([^"'\s]+)["']/g)) {
    if (kLoaded.has(plainName(name))) names.add(name);
  }
  return [...names];
}

async function fetchOk(request) {
  const response = await fetch(request);
  if (!response.ok) throw new Error(`${response.url}: ${response.status}`);
  return response;
}

async function install() {
  const requests = kBuild.files.map(
    (file) => new Request(file, {cache: kHashedName.test(file) ? 'default' : 'no-cache'}),
  );
  const responses = await Promise.all(requests.map(fetchOk));
  const page = await responses[kBuild.files.indexOf('./')].clone().text();
  if (namedFiles(page).some((name) => !kBuild.files.includes(name))) {
    throw new Error('the page on the host is of another build');
  }
  const cache = await caches.open(kCache);
  await Promise.all(requests.map((request, i) => cache.put(request, responses[i])));
  await self.skipWaiting();
}

self.addEventListener('install', (event) => event.waitUntil(install()));

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) =>
        Promise.all(
          names
            .filter((name) => name.startsWith(kCachePrefix) && name !== kCache)
            .map((name) => caches.delete(name)),
        ),
      )
      .then(() => self.clients.claim()),
  );
});

// The kept answer for `key`; where there is none, `otherwise`: an answer
// to give, or an error to throw.
async function keptOr(key, otherwise) {
  const kept = await caches.match(key);
  if (kept) return kept;
  if (otherwise instanceof Response) return otherwise;
  throw otherwise;
}

async function cacheFirst(request) {
  const kept = await caches.match(request);
  if (kept) return kept;
  const response = await fetch(request);
  if (response.ok) await (await caches.open(kCache)).put(request, response.clone());
  return response;
}

// Whether each file is kept, or answers OK (and is kept then).
async function allAvailable(names) {
  const found = await Promise.all(
    names.map((name) =>
      cacheFirst(new Request(new URL(name, kScope).href)).then(
        (response) => response.ok,
        () => false,
      ),
    ),
  );
  return found.every(Boolean);
}

// The network's answer where it is OK (for the page: and its files can all
// be had), else the kept one.
async function networkFirst(request, key, isPage) {
  let response;
  try {
    response = await fetch(request);
  } catch (error) {
    return keptOr(key, error);
  }
  if (!response.ok) return keptOr(key, response);
  if (isPage && !(await allAvailable(namedFiles(await response.clone().text())))) {
    return keptOr(key, response);
  }
  return response;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || !url.href.startsWith(kScope)) return;
  if (request.mode === 'navigate') {
    event.respondWith(networkFirst(request, kScope, true));
  } else if (kHashedName.test(fileName(url))) {
    event.respondWith(cacheFirst(request));
  } else if (kFiles.has(url.href)) {
    event.respondWith(networkFirst(request, request, false));
  }
});
