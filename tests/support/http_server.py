#!/usr/bin/env python3
"""Loopback HTTP server for the tests (Python 3 standard library only).

Binds 127.0.0.1 on a free port and prints the port on its first stdout line. It ends
when its standard input closes (the test process ended) or on SIGTERM.

Endpoints live in ROUTES, a table of path -> handler; a handler takes the request
(a Handler) and its parsed query (dict of lists) and answers through
handler.respond(...). Add an endpoint by writing a function and listing it there.
"""

import http.server
import os
import signal
import socketserver
import sys
import threading
import time
import urllib.parse


CHINESE_TEXT = "歌词：月亮代表我的心\n"


def echo(h, query):
    """The request line, the headers as received and the body, as the body."""
    lines = [h.requestline]
    lines += [f"{name}: {value}" for name, value in h.headers.items()]
    head = "\r\n".join(lines).encode("latin-1", "replace") + b"\r\n\r\n"
    h.respond(200, head + h.request_body, [("Content-Type", "text/plain")])


def set_cookie(h, query):
    """One Set-Cookie header per "c" parameter; the body repeats the Cookie header received."""
    headers = [("Set-Cookie", value) for value in query.get("c", [])]
    h.respond(200, (h.headers.get("Cookie") or "").encode("latin-1"), headers)


def redirect(h, query):
    """A 302 to the "to" parameter (default /echo)."""
    target = query.get("to", ["/echo"])[0]
    h.respond(int(query.get("code", ["302"])[0]), b"moved", [("Location", target)])


def redirect_loop(h, query):
    """A redirect to itself, for ever."""
    h.respond(302, b"again", [("Location", "/redirect-loop")])


def slow(h, query):
    """Answers after "seconds" (default 5) seconds."""
    time.sleep(float(query.get("seconds", ["5"])[0]))
    h.respond(200, b"slow answer")


def big_headers(h, query):
    """A header block of "count" (default 200) headers of 40 bytes each."""
    count = int(query.get("count", ["200"])[0])
    headers = [(f"X-Filler-{i:04d}", "x" * 24) for i in range(count)]
    headers.append(("Set-Cookie", "after_filler=yes; Path=/"))
    h.respond(200, b"many headers", headers)


def status(h, query):
    """An error page with the status "code" (default 404)."""
    code = int(query.get("code", ["404"])[0])
    h.respond(code, f"error page {code}".encode())


def gbk(h, query):
    h.respond(200, CHINESE_TEXT.encode("gbk"), [("Content-Type", "text/plain; charset=gbk")])


def utf8(h, query):
    h.respond(200, CHINESE_TEXT.encode("utf-8"), [("Content-Type", "text/plain; charset=utf-8")])


def big5(h, query):
    h.respond(200, "歌詞：月亮代表我的心\n".encode("big5"), [("Content-Type", "text/plain; charset=big5")])


def large(h, query):
    """A body of "bytes" bytes of "a"; with length=0 no Content-Length is announced."""
    size = int(query.get("bytes", ["1048576"])[0])
    announce = query.get("length", ["1"])[0] != "0"
    h.send_response(200)
    h.send_header("Content-Type", "application/octet-stream")
    if announce:
        h.send_header("Content-Length", str(size))
    else:
        h.close_connection = True
        h.send_header("Connection", "close")
    h.end_headers()
    block = b"a" * 65536
    try:
        while size > 0:
            n = min(size, len(block))
            h.wfile.write(block[:n])
            size -= n
    except (BrokenPipeError, ConnectionResetError):
        pass


def serve_file(h, query):
    """The file named by "path" (404 when there is none), with Range support (one range).

    With "hold" naming a latch file, a Range request that starts past the first byte is
    answered only once that file is gone (at most 60 s later): a test holds a seek in
    flight for as long as it keeps the file.
    """
    try:
        with open(query.get("path", [""])[0], "rb") as f:
            data = f.read()
    except OSError:
        h.respond(404, b"no such file")
        return
    headers = [("Content-Type", "application/octet-stream"), ("Accept-Ranges", "bytes")]
    wanted = h.headers.get("Range") or ""
    if not wanted.startswith("bytes="):
        h.respond(200, data, headers)
        return
    first, _, last = wanted[len("bytes="):].split(",")[0].strip().partition("-")
    try:
        if first:
            start, end = int(first), (int(last) if last else len(data) - 1)
        else:
            start, end = max(0, len(data) - int(last)), len(data) - 1
    except ValueError:
        h.respond(400, b"bad range")
        return
    hold = query.get("hold", [""])[0]
    deadline = time.monotonic() + 60
    while hold and start > 0 and os.path.exists(hold) and time.monotonic() < deadline:
        time.sleep(0.01)
    end = min(end, len(data) - 1)
    if start > end:
        h.respond(416, b"", headers + [("Content-Range", f"bytes */{len(data)}")])
        return
    headers.append(("Content-Range", f"bytes {start}-{end}/{len(data)}"))
    h.respond(206, data[start:end + 1], headers)


RECEIVED = {}  # path -> how many requests it has received
RECEIVED_LOCK = threading.Lock()


def received(h, query):
    """How many requests the path "path" has received so far, as decimal text."""
    with RECEIVED_LOCK:
        count = RECEIVED.get(query.get("path", [""])[0], 0)
    h.respond(200, str(count).encode("ascii"))


ROUTES = {
    "/echo": echo,
    "/set-cookie": set_cookie,
    "/redirect": redirect,
    "/redirect-loop": redirect_loop,
    "/slow": slow,
    "/big-headers": big_headers,
    "/status": status,
    "/gbk": gbk,
    "/utf8": utf8,
    "/big5": big5,
    "/large": large,
    "/file": serve_file,
    "/received": received,
}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    request_body = b""

    def respond(self, code, body=b"", headers=()):
        try:
            self.send_response(code)
            for name, value in headers:
                self.send_header(name, value)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        self.request_body = self.rfile.read(length) if length > 0 else b""
        url = urllib.parse.urlsplit(self.path)
        with RECEIVED_LOCK:
            RECEIVED[url.path] = RECEIVED.get(url.path, 0) + 1
        handler = ROUTES.get(url.path)
        if handler is None:
            self.respond(404, b"no such endpoint")
            return
        handler(self, urllib.parse.parse_qs(url.query, keep_blank_values=True))

    do_GET = handle_any
    do_POST = handle_any
    do_PUT = handle_any

    def log_message(self, format, *args):
        pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    server = Server(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)

    def stop(*_):
        os._exit(0)

    signal.signal(signal.SIGTERM, stop)

    def watch_stdin():
        # The test process holds our stdin; when it goes away, so do we.
        while sys.stdin.buffer.read(4096):
            pass
        stop()

    threading.Thread(target=watch_stdin, daemon=True).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
