#!/usr/bin/env python3
"""Serves Twinfall's page folder over HTTP, as scripts/web.sh --serve does and
the browser tests do: each file compressed with gzip -9 for a browser that
accepts it (compressed once, kept in memory until the file changes), with the
content types a browser needs (application/wasm lets it compile the game
while it downloads; the manifest's own type).

    serve.py DIR [--port PORT] [--lan]

Binds 127.0.0.1 (PORT 0: a free port the system picks), or every address
with --lan. Prints "serving DIR on http://127.0.0.1:PORT/" first, and with
--lan the addresses a phone on the same network would open.
"""
import argparse
import gzip
import http.server
import io
import os
import socket
import stat
import subprocess
import sys

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.webmanifest': 'application/manifest+json',
    '.png': 'image/png',
    '.txt': 'text/plain; charset=utf-8',
}


class Handler(http.server.SimpleHTTPRequestHandler):
    compressed = {}  # path -> ((mtime_ns, size), bytes, gzip -9 bytes)

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1], 'application/octet-stream')

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split('?', 1)[0].endswith('/'):
                return super().send_head()  # the standard redirect to DIR/
            path = os.path.join(path, 'index.html')
        # Only a regular file is served, opened without waiting (a FIFO
        # would hold the request for good).
        try:
            fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
        except OSError:
            self.send_error(404, 'File not found')
            return None
        with os.fdopen(fd, 'rb') as f:
            st = os.fstat(fd)
            if not stat.S_ISREG(st.st_mode):
                self.send_error(404, 'File not found')
                return None
            kept = self.compressed.get(path)
            if kept is None or kept[0] != (st.st_mtime_ns, st.st_size):
                data = f.read()
                kept = ((st.st_mtime_ns, st.st_size), data, gzip.compress(data, compresslevel=9, mtime=0))
                self.compressed[path] = kept
        gzipped = 'gzip' in self.headers.get('Accept-Encoding', '')
        body = kept[2] if gzipped else kept[1]
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        if gzipped:
            self.send_header('Content-Encoding', 'gzip')
        self.send_header('Content-Length', str(len(body)))
        self.send_header('Vary', 'Accept-Encoding')
        # The browser asks again each time (the service worker keeps the
        # page for offline play), so a new build shows at once.
        self.send_header('Cache-Control', 'no-cache')
        self.end_headers()
        return io.BytesIO(body)

    def log_message(self, format, *args):
        pass


def lan_addresses():
    """This machine's IPv4 addresses other than loopback, as `hostname -I`
    lists them (no packet is sent to find them)."""
    try:
        out = subprocess.run(['hostname', '-I'], capture_output=True, text=True, timeout=5).stdout
    except (OSError, subprocess.SubprocessError):
        out = ''
    found = [a for a in out.split() if '.' in a and not a.startswith('127.')]
    if not found:
        try:
            found = [a for a in socket.gethostbyname_ex(socket.gethostname())[2] if not a.startswith('127.')]
        except OSError:
            found = []
    return found


def main():
    parser = argparse.ArgumentParser(description="Serves Twinfall's page folder.")
    parser.add_argument('dir')
    parser.add_argument('--port', type=int, default=8320)
    parser.add_argument('--lan', action='store_true', help='bind every address, not only 127.0.0.1')
    args = parser.parse_args()
    if not os.path.isdir(args.dir):
        sys.exit(f'serve.py: no folder {args.dir}: build the page first (scripts/web.sh)')
    handler = lambda *a, **k: Handler(*a, directory=args.dir, **k)  # noqa: E731
    server = http.server.ThreadingHTTPServer(('0.0.0.0' if args.lan else '127.0.0.1', args.port), handler)
    port = server.server_address[1]
    print(f'serving {args.dir} on http://127.0.0.1:{port}/', flush=True)
    if args.lan:
        addresses = lan_addresses()
        for a in addresses:
            print(f'  on a phone on the same network: http://{a}:{port}/', flush=True)
        if not addresses:
            print('  (no network address found: a phone reaches this machine at its address, port '
                  f'{port})', flush=True)
        print('  (over plain http from another machine the page plays, but a browser installs it and keeps it '
              'for offline play only over https or on this machine)', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
