// The offline cache: after one visit the game starts with no network. The build fills in the
// list of files and a version made from their contents, so a new build replaces the old cache
// whole and never mixes files of two builds.
'use strict';

const VERSION = '__SKYFIST_VERSION__';
const FILES = __SKYFIST_FILES__;
const CACHE = 'skyfist-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' }))))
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
      cache.match(navigation ? './' : request, { ignoreSearch: navigation }).then((hit) => hit || fetch(request))));
});
