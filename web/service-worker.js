// The page's offline copy: its few files are kept on the first visit, in a cache named
// by the release's version (tools/build-web.sh writes it in), and served from there
// afterwards, with or without the network. A new release is a new worker: it fetches
// all of its files before it takes over, then drops every older cache whole, so a
// page never mixes the files of two releases.
'use strict';
var VERSION = 'quib-@VERSION@';
var FILES = ['./', 'index.html', 'quib.js', 'quib.wasm', 'quib-plain.js', 'quib-plain.wasm', 'quib.png',
             'manifest.webmanifest', 'icon-180.png', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(VERSION).then(function (cache) {
    // From the server, never from the browser's HTTP cache, which may hold the last release's.
    return cache.addAll(FILES.map(function (file) { return new Request(file, { cache: 'reload' }); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) { return name.indexOf('quib-') === 0 && name !== VERSION; })
      .map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

// The settings are in the address (?scale=fit): the page is the same file whatever they are.
self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET' || new URL(event.request.url).origin !== location.origin) return;
  event.respondWith(caches.open(VERSION).then(function (cache) {
    return cache.match(event.request, { ignoreSearch: true }).then(function (kept) {
      return kept || fetch(event.request);
    });
  }));
});
