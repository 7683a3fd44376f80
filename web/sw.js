// Twinfall's service worker: after one visit the page starts and plays
// without a network. It keeps every file of the page in a cache named after
// the build (the build writes VERSION, a digest of those files, and FILES
// into this copy), answers the page's requests from that cache first, and
// when a new build's worker takes over it deletes the caches of older builds.
// The player's progress is not here: it stays in IndexedDB (save_storage.js),
// which no build replaces.
var VERSION = '@TWINFALL_PAGE_VERSION@';
var FILES = [@TWINFALL_PAGE_FILES@];
var CACHE = 'twinfall-' + VERSION;

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(CACHE).then(function(cache) {
    return cache.addAll(FILES);
  }).then(function() {
    // The page registers the worker once the game has loaded all its
    // files, so a new build may take over at once: the page in play asks
    // for nothing more, and its next start is the new build's.
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) {
      return name.indexOf('twinfall-') === 0 && name !== CACHE;
    }).map(function(name) {
      return caches.delete(name);
    }));
  }).then(function() {
    return self.clients.claim();
  }));
});

self.addEventListener('fetch', function(event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // Opening the page (its folder's address or index.html) is index.html.
  var key = request.mode === 'navigate' ? 'index.html' : request;
  event.respondWith(caches.open(CACHE).then(function(cache) {
    return cache.match(key, { ignoreSearch: true });
  }).then(function(kept) {
    return kept || fetch(request);
  }));
});
