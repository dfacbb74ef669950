// The offline cache: after one visit the game starts with no network. A first visit's page puts
// the module's files it downloaded into this build's cache and registers the worker once the game
// runs; the worker fetches only the rest, from the browser's cache where it can (the files with
// names made from their contents may be kept for a year), so nothing is downloaded twice. The build fills in the list of files and a version made from them, so a new build
// replaces the old cache whole and never mixes files of two builds.
'use strict';

const VERSION = '__SKYFIST_VERSION__';
const FILES = __SKYFIST_FILES__;
const CACHE = 'skyfist-' + VERSION;
// A name made from the file's contents ("skyfist.3f2a9c01b7de.wasm") never changes what it
// holds: the browser's copy is good whatever its age. The page and the manifest are asked again
// (a revalidation, answered "not modified" when the browser's copy is current).
const cacheMode = (f) => (/\.[0-9a-f]{12}\.\w+$/.test(f) ? 'force-cache' : 'no-cache');

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.keys().then((have) => {
        // The page put what it downloaded here already; only the rest is fetched.
        const held = new Set(have.map((r) => new URL(r.url).pathname));
        const missing = FILES.filter((f) => !held.has(new URL(f, self.location).pathname));
        return cache.addAll(missing.map((f) => new Request(f, { cache: cacheMode(f) })));
      }))
      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('skyfist-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page's options live in its query (?level=2): every address of the page is the one page.
  const navigation = request.mode === 'navigate';
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(navigation ? './' : request, { ignoreSearch: navigation }).then((hit) => hit || fetch(request).then((response) => {
        // A file named after its contents (an icon) is kept once fetched.
        if (response.ok && cacheMode(new URL(request.url).pathname) === 'force-cache') cache.put(request, response.clone());
        return response;
      }))));
});
