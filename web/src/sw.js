// Keeps a copy of the page and the engine so that it opens offline. The build fills in the
// list of files and a version that changes with their contents.
const VERSION = '__VERSION__';
const FILES = __FILES__;
const CACHE = `morvek-${VERSION}`;

self.addEventListener('install', (event) => {
    event.waitUntil(
        caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()),
    );
});

self.addEventListener('activate', (event) => {
    event.waitUntil(
        caches.keys()
            .then((keys) => Promise.all(keys.filter((k) => k.startsWith('morvek-') && k !== CACHE)
                                            .map((k) => caches.delete(k))))
            .then(() => self.clients.claim()),
    );
});

// The copy first: what it holds came with the headers it was served with, those that make the
// page cross-origin isolated included.
self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
    event.respondWith(
        caches.open(CACHE).then(async (cache) => {
            const url = new URL(request.url);
            const key = url.pathname.endsWith('/') ? new URL('index.html', url) : url;
            return (await cache.match(key, {ignoreSearch : true})) || fetch(request);
        }),
    );
});
