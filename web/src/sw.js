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

// The headers that make the page cross-origin isolated, which the threaded engine needs. A host
// that does not send them (any static host) still gets an isolated page from the second load
// on: every response this worker gives carries them.
const ISOLATION = {
    'Cross-Origin-Opener-Policy' : 'same-origin',
    'Cross-Origin-Embedder-Policy' : 'require-corp',
};

function isolated(response) {
    // an opaque or network-error response has no headers to give
    if (response.status === 0 ||
        Object.entries(ISOLATION).every(([ name, value ]) => response.headers.get(name) === value))
        return response;
    const headers = new Headers(response.headers);
    for (const [name, value] of Object.entries(ISOLATION)) headers.set(name, value);
    return new Response(response.body,
                        {status : response.status, statusText : response.statusText, headers});
}

// The copy first, with the headers it was served with, and the isolation headers where it came
// without them.
self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
    event.respondWith(
        caches.open(CACHE).then(async (cache) => {
            const url = new URL(request.url);
            const key = url.pathname.endsWith('/') ? new URL('index.html', url) : url;
            return isolated((await cache.match(key, {ignoreSearch : true})) ||
                            (await fetch(request)));
        }),
    );
});
