// The site's service worker (sw.js): keeps the build's files, so that the
// next visit starts without the network, and gives way to a new build on the
// first visit after it is put on the host. scripts/hash-site.js writes kBuild
// above this: the build's id and its files, index.html as './'.
//
// A file named by its contents (name.<hash>.ext) never changes: it comes from
// the cache, else from the network and is kept. The page (any address in the
// folder) and the manifest come from the network first, so that a visit
// online always gets the newest index.html, which names the newest build's
// files; the kept copy answers where the network does not. A new build's
// worker installs during the first visit online that finds it, while that
// visit already runs the new build; it takes over at once (skipWaiting,
// clients.claim) and drops the caches of the builds before.
'use strict';
/* global kBuild */
const kScope = self.registration.scope;
const kCachePrefix = `lettervloed ${kScope} `;
const kCache = kCachePrefix + kBuild.id;
const kHashedName = /\/[^/]+\.[0-9a-f]{8,}\.[^./]+$/;
const kFiles = new Set(kBuild.files.map((file) => new URL(file, kScope).href));

self.addEventListener('install', (event) => {
  const requests = kBuild.files.map(
    (file) => new Request(file, {cache: kHashedName.test('/' + file) ? 'default' : 'no-cache'}),
  );
  event.waitUntil(
    caches
      .open(kCache)
      .then((cache) => cache.addAll(requests))
      .then(() => self.skipWaiting()),
  );
});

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

async function keep(key, response) {
  const cache = await caches.open(kCache);
  await cache.put(key, response);
}

async function cacheFirst(request) {
  const kept = await caches.match(request);
  if (kept) return kept;
  const response = await fetch(request);
  if (response.ok) await keep(request, response.clone());
  return response;
}

// The network's answer, kept under `key`; the kept one where there is none.
async function networkFirst(request, key) {
  try {
    const response = await fetch(request);
    if (response.ok) await keep(key, response.clone());
    return response;
  } catch (error) {
    const kept = await caches.match(key);
    if (kept) return kept;
    throw error;
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || !url.href.startsWith(kScope)) return;
  if (request.mode === 'navigate') {
    event.respondWith(networkFirst(request, kScope));
  } else if (kHashedName.test(url.pathname)) {
    event.respondWith(cacheFirst(request));
  } else if (kFiles.has(url.href)) {
    event.respondWith(networkFirst(request, request));
  }
});
