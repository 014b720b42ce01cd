#!/usr/bin/env python3
"""Loopback HTTP server for the tests (Python 3 standard library only).

Binds 127.0.0.1 on a free port and prints the port on its first stdout line. It ends
when its standard input closes (the test process ended) or on SIGTERM.

Endpoints live in ROUTES, a table of path -> handler; a handler takes the request
(a Handler) and its parsed query (dict of lists) and answers through
handler.respond(...). Add an endpoint by writing a function and listing it there.
"""

import array
import email.utils
import http.server
import json
import math
import os
import re
import select
import signal
import socket
import socketserver
import struct
import sys
import threading
import time
import urllib.parse
import zlib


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


def wait_for_latch(path):
    """Returns once the file at path is gone, or at most 60 s later; at once for ""."""
    deadline = time.monotonic() + 60
    while path and os.path.exists(path) and time.monotonic() < deadline:
        time.sleep(0.01)


def slow(h, query):
    """Answers after "seconds" (default 5) seconds; with "hold" naming a latch file,
    once that file is gone instead (at most 60 s later)."""
    hold = query.get("hold", [""])[0]
    if hold:
        wait_for_latch(hold)
    else:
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
    headers = [("Content-Type", "application/octet-stream")]
    if not announce:
        h.close_connection = True
        headers.append(("Connection", "close"))
    h.send_head(200, headers, size if announce else None)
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
    flight for as long as it keeps the file. With "latch" naming a latch file, every
    answer waits until that file is gone (at most 60 s): a source that keeps silent for
    as long as the test wants. With "delay", every answer waits that many seconds first
    (a slow source). With "rate", the body goes out at that many bytes per second (a
    throttled download). With "stall_after" a byte offset and "release" naming a latch
    file, an answer that would carry the byte at that offset stops just before it and goes
    silent, the connection held open, until that file is gone (at most 60 s): then the
    rest follows (a server that stops sending in the middle of a song, then recovers).
    """
    wait_for_latch(query.get("latch", [""])[0])
    time.sleep(float(query.get("delay", ["0"])[0]))
    try:
        with open(query.get("path", [""])[0], "rb") as f:
            data = f.read()
    except OSError:
        h.respond(404, b"no such file")
        return
    headers = [("Content-Type", "application/octet-stream"), ("Accept-Ranges", "bytes")]
    if h.command == "HEAD":
        h.send_head(200, headers, len(data))
        return
    wanted = h.headers.get("Range") or ""
    if not wanted.startswith("bytes="):
        send_file_body(h, 200, data, 0, headers, query)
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
    if start > 0:
        wait_for_latch(query.get("hold", [""])[0])
    end = min(end, len(data) - 1)
    if start > end:
        h.respond(416, b"", headers + [("Content-Range", f"bytes */{len(data)}")])
        return
    headers.append(("Content-Range", f"bytes {start}-{end}/{len(data)}"))
    send_file_body(h, 206, data[start:end + 1], start, headers, query)


def send_file_body(h, code, body, start, headers, query):
    """The answer whose body begins at file offset start: stalling where the query's
    "stall_after" offset lies in it, otherwise at the query's "rate"."""
    cut = int(query.get("stall_after", ["-1"])[0]) - start
    if 0 <= cut < len(body):
        send_stalling(h, code, body, cut, headers, query.get("release", [""])[0])
    else:
        send_throttled(h, code, body, headers, int(query.get("rate", ["0"])[0]))


def send_stalling(h, code, body, cut, headers, release):
    """The answer sending its body up to offset cut, then nothing until the latch file
    release is gone, then the rest."""
    try:
        h.send_head(code, headers, len(body))
        h.wfile.write(body[:cut])
        h.wfile.flush()
        wait_for_latch(release)
        h.wfile.write(body[cut:])
        h.wfile.flush()
    except (BrokenPipeError, ConnectionResetError):
        h.close_connection = True


def send_throttled(h, code, body, headers, rate):
    """The answer with its body sent at rate bytes per second (0: at once)."""
    if rate <= 0:
        h.respond(code, body, headers)
        return
    try:
        h.send_head(code, headers, len(body))
        chunk = max(1, rate // 10)
        for offset in range(0, len(body), chunk):
            h.wfile.write(body[offset:offset + chunk])
            h.wfile.flush()
            time.sleep(0.1)
    except (BrokenPipeError, ConnectionResetError):
        h.close_connection = True


def raw(h, query):
    """The "reply" parameter's bytes as the whole answer, then the connection closes:
    replies that break the protocol (a bad status line, an HTTP/0.9 body)."""
    try:
        h.wfile.write(query.get("reply", [""])[0].encode("latin-1"))
        h.wfile.flush()
    except (BrokenPipeError, ConnectionResetError):
        pass
    h.close_connection = True


RECEIVED = {}  # path -> how many requests it has received
RECEIVED_LOCK = threading.Lock()
LAST_QUERY = {}  # path -> the query string of its latest request, as received


def received(h, query):
    """How many requests the path "path" has received so far, as decimal text."""
    with RECEIVED_LOCK:
        count = RECEIVED.get(query.get("path", [""])[0], 0)
    h.respond(200, str(count).encode("ascii"))


# ---------------------------------------------------------------- a player's services
# The catalogue, songs, covers, lyrics search page and lyrics files the player's
# scenario tests play against, each of which can be told to fail in one way. The test
# chooses with /service-setup (catalogue=, media=, cover=, lyrics=, lrc= name a FAULT,
# total= the songs in the catalogue, seconds= the length of every song); the settings
# last until the next setup. Song n (from 1) is "歌手n - 歌n"; its lyrics file is
# UTF-8 for odd n and GBK for even n, one line every LRC_STEP seconds. With src=blank the
# catalogue gives song n's address as "/service/song%20file?id=n" (an encoded blank),
# which serves SONG_FILE_BYTES + n bytes of /transfer/data's file of seed n.

SERVICE = {"catalogue": "ok", "media": "ok", "cover": "ok", "lyrics": "ok", "lrc": "ok",
           "total": "450", "seconds": "20", "src": "plain"}
SERVICE_LOCK = threading.Lock()
LRC_STEP = 2
HUGE_BYTES = 40 * 1024 * 1024  # above the player's body cap
SLOW_SECONDS = 12
STALL_SECONDS = 45  # longer than the player's stall time-out
BULKY_BYTES = 30 * 1024 * 1024  # a page just under the player's body cap


def service_setup(h, query):
    unknown = [name for name in query if name not in SERVICE]
    if unknown:  # a misspelt setting would leave the services as they were
        h.respond(400, ("unknown setting: " + ", ".join(unknown)).encode())
        return
    with SERVICE_LOCK:
        for name, values in query.items():
            SERVICE[name] = values[0]
    h.respond(200, b"ok")


def service(name):
    with SERVICE_LOCK:
        return SERVICE[name]


def send_fault(h, fault, body, content_type):
    """Answers the request the way the fault says, with body as the real answer
    ("slow" answers it late). False when the fault leaves the answer to the caller."""
    if fault == "slow":
        time.sleep(SLOW_SECONDS)
        return False
    if fault == "stall":
        h.close_connection = True
        time.sleep(STALL_SECONDS)
        return True
    if fault in ("404", "500"):
        h.respond(int(fault), f"<html><body>error {fault}</body></html>".encode(), [("Content-Type", "text/html")])
        return True
    if fault in ("truncated", "huge"):
        # A 200 head announcing more than comes (truncated: half the body, then the
        # connection closes) or more than the player reads (huge: blank bytes).
        h.close_connection = True
        length = len(body) + 4096 if fault == "truncated" else HUGE_BYTES
        try:
            h.send_head(200, [("Content-Type", content_type)], length)
            if fault == "truncated":
                h.wfile.write(body[:len(body) // 2])
                h.wfile.flush()
            else:
                block = b" " * 65536
                for _ in range(HUGE_BYTES // len(block)):
                    h.wfile.write(block)
        except (BrokenPipeError, ConnectionResetError):
            pass
        return True
    return False


def song_titles(n):
    return f"歌手{n}", f"歌{n}"


def catalogue(h, query):
    base = f"http://{h.headers.get('Host')}"
    total, page = int(service("total")), int(query.get("page", ["1"])[0])
    limit = int(query.get("limit", ["200"])[0])
    first = (page - 1) * limit + 1
    songs = []
    for n in range(first, min(total, first + limit - 1) + 1):
        author, title = song_titles(n)
        src = f"{base}/service/song%20file?id={n}" if service("src") == "blank" else f"{base}/service/song?id={n}"
        songs.append({"author": author, "title": title, "src": src,
                      "cover": f"{base}/service/cover?id={n}", "id": n})
    fault = service("catalogue")
    if fault == "garbage":
        body = b"<html><body>Service unavailable</body></html>"
    elif fault == "empty":
        body = b"[]"
    else:
        body = json.dumps(songs, ensure_ascii=True).replace("/", "\\/").encode("ascii")
    if fault == "bulky":
        body = bulky_page(body)
    if not send_fault(h, fault, body, "application/json"):
        h.respond(200, body, [("Content-Type", "application/json")])


def bulky_page(page):
    """The page's songs followed by as many more catalogue entries as fill BULKY_BYTES."""
    entry = ('{"author":"\\u6b4c\\u624b","title":"\\u6b4c","src":"http:\\/\\/x\\/song?id=0",'
             '"cover":"http:\\/\\/x\\/cover?id=0","id":0},').encode("ascii")
    songs = page[1:-1] + b"," if page != b"[]" else b""
    count = (BULKY_BYTES - len(songs) - 2) // len(entry)
    return b"[" + songs + (entry * count)[:-1] + b"]"


def wav_tone(seconds, rate=22050):
    frames = int(seconds * rate)
    samples = array.array("h", (int(8000 * math.sin(2 * math.pi * 440 * i / rate)) for i in range(frames)))
    if sys.byteorder != "little":
        samples.byteswap()
    data = samples.tobytes()
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " + struct.pack(
        "<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16) + b"data" + struct.pack("<I", len(data))
    return header + data


WAV_CACHE = {}


def song(h, query):
    """Song "id" as a WAV, with byte ranges. With media=midway the server gives out
    half-way: an answer announces its whole range but comes at the pace of playing and
    breaks off at the middle of the file, and a range starting past the middle fails."""
    seconds = float(service("seconds"))
    with SERVICE_LOCK:
        data = WAV_CACHE.get(seconds) or WAV_CACHE.setdefault(seconds, wav_tone(seconds))
    fault = service("media")
    wanted = h.headers.get("Range") or ""
    start = 0
    if wanted.startswith("bytes="):
        try:
            start = int(wanted[len("bytes="):].split("-")[0] or "0")
        except ValueError:
            start = 0
    if send_fault(h, fault, data, "audio/wav"):
        return
    headers = [("Content-Type", "audio/wav"), ("Accept-Ranges", "bytes")]
    middle = len(data) // 2
    if fault == "midway" and start >= middle:
        h.respond(500, b"gone")
    elif start >= len(data):
        h.respond(416, b"", headers + [("Content-Range", f"bytes */{len(data)}")])
    elif fault == "midway":
        h.close_connection = True
        try:
            if wanted.startswith("bytes="):
                headers.append(("Content-Range", f"bytes {start}-{len(data) - 1}/{len(data)}"))
            h.send_head(206 if wanted.startswith("bytes=") else 200, headers, len(data) - start)
            # At about the pace of playing (44,100 bytes a second), so the break comes
            # while the song plays.
            for at in range(start, middle, 4410):
                h.wfile.write(data[at:min(at + 4410, middle)])
                h.wfile.flush()
                time.sleep(0.1)
        except (BrokenPipeError, ConnectionResetError):
            pass
    elif wanted.startswith("bytes="):
        headers.append(("Content-Range", f"bytes {start}-{len(data) - 1}/{len(data)}"))
        h.respond(206, data[start:], headers)
    else:
        h.respond(200, data, headers)


SONG_FILE_BYTES = 150000


def song_file(h, query):
    """Song "id" as the /transfer/data file of SONG_FILE_BYTES + id bytes and seed id, so
    every song's bytes are its own (requests logged under the key "song file")."""
    n = int(query.get("id", ["1"])[0])
    transfer_data(h, {"size": [str(SONG_FILE_BYTES + n)], "seed": [str(n)], "key": ["song file"]})


def png_solid(width, height, rgb):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    rows = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


COVER_COLOURS = [(220, 30, 30), (30, 200, 40), (40, 60, 230)]


def cover(h, query):
    """A 90 x 90 picture of one colour: red, green, blue for songs 1, 2, 3, ..."""
    n = int(query.get("id", ["1"])[0])
    body = png_solid(90, 90, COVER_COLOURS[(n - 1) % len(COVER_COLOURS)])
    if not send_fault(h, service("cover"), body, "image/png"):
        h.respond(200, body, [("Content-Type", "image/png")])


def lyrics_search_page(h, query):
    """The lyrics site's search page for "keyword" ("歌n"): one row for song n and one
    for song n + 1. With lyrics=nomatch the rows have no download link."""
    keyword = query.get("keyword", [""])[0]
    n = int(keyword[1:]) if keyword.startswith("歌") and keyword[1:].isdigit() else 1
    fault = service("lyrics")
    rows = []
    for k in (n, n + 1):
        author, title = song_titles(k)
        link = "" if fault == "nomatch" else f'<td><a class="adw" href="service/lrc?id={k}">下载</a></td>\n'
        rows.append(f'<tr>\n<td class="gm"><a title="{title}" target="_blank" href="/song/{k}">{title}</a></td>\n'
                    f'<td><a title="{author}" href="/singer/{k}">{author}</a></td>\n{link}</tr>')
    body = ("<html><head><meta charset=\"utf-8\"></head><body><table>\n" + "\n".join(rows)
            + "\n</table></body></html>\n").encode("utf-8")
    if not send_fault(h, "ok" if fault == "nomatch" else fault, body, "text/html"):
        h.respond(200, body, [("Content-Type", "text/html; charset=utf-8")])


def lrc_text(n):
    seconds = float(service("seconds"))
    author, title = song_titles(n)
    lines = [f"[ti:{title}]", f"[ar:{author}]"]
    t = 0
    while t < seconds:
        lines.append(f"[{t // 60:02d}:{t % 60:02d}.00]歌{n}第{t // LRC_STEP + 1}行")
        t += LRC_STEP
    return "\r\n".join(lines) + "\r\n"


def lrc(h, query):
    """Lyrics file "id": UTF-8 for odd ids, GBK for even ones. The lrc fault spares
    song 1, so a test can load good lyrics before a failing file."""
    n = int(query.get("id", ["1"])[0])
    encoding = "utf-8" if n % 2 else "gbk"
    body = lrc_text(n).encode(encoding)
    if n == 1 or not send_fault(h, service("lrc"), body, "text/plain"):
        h.respond(200, body, [("Content-Type", f"text/plain; charset={encoding}")])


def canned(h, query):
    """Answers 200 with the bytes of "body" (percent-encoded, each %XX one byte) and the
    Content-Type "type"; other parameters are ignored, so a test can put this page in
    front of a path and query the program appends."""
    params = urllib.parse.parse_qs(urllib.parse.urlsplit(h.path).query, keep_blank_values=True, encoding="latin-1")
    body = params.get("body", [""])[0].encode("latin-1")
    h.respond(200, body, [("Content-Type", params.get("type", ["application/octet-stream"])[0])])


def last_query(h, query):
    """The query string of the latest request to the path "path", as it arrived ("" for none)."""
    with RECEIVED_LOCK:
        text = LAST_QUERY.get(query.get("path", [""])[0], "")
    h.respond(200, text.encode("ascii", "replace"))


# ---------------------------------------------------------------- downloads
# /transfer/data: a deterministic file of "size" bytes (seed "seed") with one byte range per request,
# and the faults a download meets: "cut" = the answer to a request that starts below
# that offset breaks off there (the connection closes); "stall" = the answer to a request
# that starts below that offset stops there and the server goes silent, holding the
# connection open (a dead source) until the client closes it; "rate" = bytes per
# second; "hold" = a latch file: a GET is answered only once that file is gone (at most
# 60 s later). The Range header of each request (or "-") is logged under "key", and so is
# every connection the client closed before the answer was over (/transfer/closed).
# Each file has an ETag and a Last-Modified of its own (of its size and seed), and a
# Range with an If-Range that names neither is answered whole (200), as RFC 9110 says.
# HEAD answers the head alone (not logged); with "head=stale" it names the file as it
# was before any swap. /transfer/swap?key=K replaces the file
# under K by another of the same size: from then on K serves seed + 1000 (with its own
# validators), as a server whose file was changed.
# Hostile servers: "validators=0" sends neither ETag nor Last-Modified; "etag=cr" answers
# HEAD with an ETag holding a bare CR (and a GET with no ETag); "if_range=ignore" answers a range whatever its If-Range
# says; "busy=1" answers HEAD and every request for a single byte with 503; "get_redirect"
# answers every GET with a 302 to that address (HEAD still names the file); "reset" = the
# first answer under the key that would carry the byte at that offset breaks off before
# it with a connection reset, and the file is swapped (as by /transfer/swap) at that
# moment.

TRANSFER_DATA = {}
TRANSFER_RANGES = {}  # key -> the Range headers received, in order
TRANSFER_CLOSED = {}  # key -> how many answers the client cut short by closing
TRANSFER_LOCK = threading.Lock()


def transfer_bytes(size, seed):
    import hashlib
    import random
    """(the bytes, their SHA-256 in hex) of a /transfer/data file."""
    with TRANSFER_LOCK:
        if (size, seed) not in TRANSFER_DATA:
            data = random.Random(seed).randbytes(size)
            TRANSFER_DATA[(size, seed)] = (data, hashlib.sha256(data).hexdigest())
        return TRANSFER_DATA[(size, seed)]


TRANSFER_SWAPS = {}  # key -> how many times its file was replaced
TRANSFER_RESETS = set()  # keys whose answer has been reset once


def transfer_validators(size, seed):
    """(ETag, Last-Modified) of the /transfer/data file of size and seed."""
    return f'"{size}-{seed}"', email.utils.formatdate(1_600_000_000 + seed * 3600 + size % 3600, usegmt=True)


def transfer_swap(h, query):
    with TRANSFER_LOCK:
        key = query.get("key", [""])[0]
        TRANSFER_SWAPS[key] = TRANSFER_SWAPS.get(key, 0) + 1
    h.respond(200, b"ok")


def transfer_data(h, query):
    size, seed = int(query.get("size", ["1048576"])[0]), int(query.get("seed", ["1"])[0])
    cut, rate = int(query.get("cut", ["0"])[0]), int(query.get("rate", ["0"])[0])
    stall = int(query.get("stall", ["0"])[0])
    first_seed = seed
    with TRANSFER_LOCK:
        seed += 1000 * TRANSFER_SWAPS.get(query.get("key", [""])[0], 0)
    data = transfer_bytes(size, seed)[0]
    etag, modified = transfer_validators(size, seed)
    busy = query.get("busy", [""])[0] == "1"
    if h.command == "HEAD":
        if busy:
            h.respond(503, b"busy")
            return
        # head=stale: HEAD goes on naming the file before any swap (a cache in front).
        shown = first_seed if query.get("head", [""])[0] == "stale" else seed
        head_etag, head_modified = transfer_validators(size, shown)
        h.send_head(200, [("Accept-Ranges", "bytes")] + validator_headers(head_etag, head_modified, query, True), size)
        return
    if query.get("get_redirect", [""])[0]:
        h.respond(302, b"moved", [("Location", query["get_redirect"][0])])
        return
    wanted = h.headers.get("Range") or ""
    with TRANSFER_LOCK:
        TRANSFER_RANGES.setdefault(query.get("key", [""])[0], []).append(wanted or "-")
    wait_for_latch(query.get("hold", [""])[0])
    if busy and re.fullmatch(r"bytes=(\d+)-\1", wanted):
        h.respond(503, b"busy")
        return
    if_range = h.headers.get("If-Range")
    if_range_honoured = query.get("if_range", [""])[0] != "ignore"
    if if_range_honoured and if_range is not None and if_range not in (etag, modified):
        wanted = ""
    start, end = 0, size - 1
    if wanted.startswith("bytes="):
        first, _, last = wanted[len("bytes="):].partition("-")
        start = int(first)
        end = min(int(last), size - 1) if last else size - 1
        if start > end:
            h.respond(416, b"", [("Content-Range", f"bytes */{size}")])
            return
    h.close_connection = True
    try:
        headers = [("Content-Type", "application/octet-stream"), ("Accept-Ranges", "bytes"),
                   ("Connection", "close")] + validator_headers(etag, modified, query)
        if wanted:
            headers.append(("Content-Range", f"bytes {start}-{end}/{size}"))
        h.send_head(206 if wanted else 200, headers, end - start + 1)
        stop = end + 1
        if cut and start < cut < stop:
            stop = cut
        if reset_here(query, start, stop):
            h.wfile.write(data[start:int(query["reset"][0])])
            h.wfile.flush()
            reset_connection(h, query)
            return
        stalled = bool(stall and start < stall < stop)
        if stalled:
            stop = stall
        step = max(1, rate // 20) if rate else 262144
        for at in range(start, stop, step):
            h.wfile.write(data[at:min(at + step, stop)])
            if rate:
                h.wfile.flush()
                time.sleep(0.05)
        h.wfile.flush()
        if stalled and wait_for_close(h.connection, 600):
            count_closed(query)
    except (BrokenPipeError, ConnectionResetError):
        count_closed(query)


def validator_headers(etag, modified, query, head=False):
    """The ETag and Last-Modified headers the query lets the file's answer (to HEAD, or
    to a GET) have."""
    if query.get("validators", ["1"])[0] == "0":
        return []
    if query.get("etag", [""])[0] == "cr":
        # aria2 cannot read a header holding a bare CR: only HEAD sends that tag.
        return [("ETag", etag[:-1] + '\rcr"'), ("Last-Modified", modified)] if head else [("Last-Modified", modified)]
    return [("ETag", etag), ("Last-Modified", modified)]


def reset_here(query, start, stop):
    """Whether this answer, covering [start, stop), is the one the query's "reset" breaks
    (the first under its key to reach that offset)."""
    reset = int(query.get("reset", ["0"])[0])
    if not start < reset < stop:
        return False
    with TRANSFER_LOCK:
        key = query.get("key", [""])[0]
        if key in TRANSFER_RESETS:
            return False
        TRANSFER_RESETS.add(key)
        return True


def reset_connection(h, query):
    """Swaps the key's file, then breaks the connection off with a reset (RST)."""
    with TRANSFER_LOCK:
        key = query.get("key", [""])[0]
        TRANSFER_SWAPS[key] = TRANSFER_SWAPS.get(key, 0) + 1
    h.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    h.connection.close()
    h.close_connection = True


def count_closed(query):
    with TRANSFER_LOCK:
        key = query.get("key", [""])[0]
        TRANSFER_CLOSED[key] = TRANSFER_CLOSED.get(key, 0) + 1


def wait_for_close(sock, seconds):
    """True once the peer has closed (or reset) the connection within seconds; what it
    sends meanwhile is read and dropped."""
    deadline = time.monotonic() + seconds
    while (left := deadline - time.monotonic()) > 0:
        readable, _, _ = select.select([sock], [], [], left)
        if not readable:
            continue
        try:
            if not sock.recv(65536):
                return True
        except (ConnectionResetError, OSError):
            return True
    return False


def transfer_digest(h, query):
    """The SHA-256 (hex) of what /transfer/data serves for "size" and "seed"."""
    size, seed = int(query.get("size", ["1048576"])[0]), int(query.get("seed", ["1"])[0])
    h.respond(200, transfer_bytes(size, seed)[1].encode("ascii"))


def transfer_ranges(h, query):
    """The Range headers /transfer/data received under "key", one a line ("-": none)."""
    with TRANSFER_LOCK:
        lines = list(TRANSFER_RANGES.get(query.get("key", [""])[0], []))
    h.respond(200, "".join(line + "\n" for line in lines).encode("latin-1"))


def transfer_closed(h, query):
    """How many /transfer/data answers under "key" the client cut short by closing."""
    with TRANSFER_LOCK:
        count = TRANSFER_CLOSED.get(query.get("key", [""])[0], 0)
    h.respond(200, str(count).encode("ascii"))


def transfer_huge(h, query):
    """A 200 announcing "bytes" (default 5 GiB + 1) bytes, of which a trickle comes."""
    size = int(query.get("bytes", [str(5 * 1024 ** 3 + 1)])[0])
    h.close_connection = True
    try:
        h.send_head(200, [("Content-Type", "application/octet-stream")], size)
        for _ in range(600):
            h.wfile.write(b"z" * 1024)
            h.wfile.flush()
            time.sleep(0.1)
    except (BrokenPipeError, ConnectionResetError):
        pass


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
    "/raw": raw,
    "/last-query": last_query,
    "/canned": canned,
    "/transfer/data": transfer_data,
    "/transfer/digest": transfer_digest,
    "/transfer/ranges": transfer_ranges,
    "/transfer/closed": transfer_closed,
    "/transfer/huge": transfer_huge,
    "/transfer/swap": transfer_swap,
    "/service-setup": service_setup,
    "/web/search-songs": catalogue,
    "/service/song": song,
    "/service/song file": song_file,
    "/service/cover": cover,
    "/search.php": lyrics_search_page,
    "/service/lrc": lrc,
}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    request_body = b""

    def send_head(self, code, headers=(), length=None):
        """The status line and headers, then Content-Length unless length is None."""
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        if length is not None:
            self.send_header("Content-Length", str(length))
        self.end_headers()

    def respond(self, code, body=b"", headers=()):
        try:
            self.send_head(code, headers, len(body))
            if self.command != "HEAD":
                self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        self.request_body = self.rfile.read(length) if length > 0 else b""
        url = urllib.parse.urlsplit(self.path)
        with RECEIVED_LOCK:
            RECEIVED[url.path] = RECEIVED.get(url.path, 0) + 1
            LAST_QUERY[url.path] = url.query
        handler = ROUTES.get(url.path) or ROUTES.get(urllib.parse.unquote(url.path))
        if handler is None:
            self.respond(404, b"no such endpoint")
            return
        handler(self, urllib.parse.parse_qs(url.query, keep_blank_values=True))

    do_GET = handle_any
    do_POST = handle_any
    do_PUT = handle_any
    do_HEAD = handle_any

    def log_message(self, format, *args):
        pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        # A client that hangs up (a media player dropping a connection) is no error.
        if isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            return
        super().handle_error(request, client_address)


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
