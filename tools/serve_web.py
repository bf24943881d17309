#!/usr/bin/env python3
"""Serves the built web page on 127.0.0.1.

Every response carries the two headers that make the page cross-origin isolated, which the
threaded WebAssembly engine needs (SharedArrayBuffer); --no-isolation leaves them out, and the
page then runs the single-threaded engine.
"""
import argparse
import functools
import http.server
import os
import sys

ISOLATION_HEADERS = {
    "Cross-Origin-Opener-Policy": "same-origin",
    "Cross-Origin-Embedder-Policy": "require-corp",
}

TYPES = {
    ".wasm": "application/wasm",
    ".mjs": "text/javascript",
    ".js": "text/javascript",
    ".css": "text/css",
    ".html": "text/html; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".map": "application/json",
    ".bin": "application/octet-stream",
}


class PageHandler(http.server.SimpleHTTPRequestHandler):
    isolation = True
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        if self.isolation:
            for name, value in ISOLATION_HEADERS.items():
                self.send_header(name, value)
        # A rebuilt page shows at once; the offline copy is the service worker's business.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if os.environ.get("MORVEK_SERVE_LOG"):
            super().log_message(format, *args)


class PageServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that leaves mid-download (a page closed, a test ending) is no fault.
        if isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            return
        super().handle_error(request, client_address)


def main():
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8000, help="port on 127.0.0.1 (0 picks a free one)")
    parser.add_argument("--no-isolation", action="store_true",
                        help="serve without the cross-origin isolation headers")
    parser.add_argument("--dir", default=os.environ.get("MORVEK_WEB_OUT", os.path.join(repo, "build", "web")),
                        help="the built page (default build/web)")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.dir, "index.html")):
        sys.exit(f"serve_web: no built page in {args.dir} (build it with: cd web && npm ci && npm run build)")
    handler = type("Handler", (PageHandler,), {"isolation": not args.no_isolation})
    server = PageServer(("127.0.0.1", args.port), functools.partial(handler, directory=args.dir))
    mode = "without isolation headers" if args.no_isolation else "cross-origin isolated"
    print(f"serving {args.dir} at http://127.0.0.1:{server.server_address[1]}/ ({mode})", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
