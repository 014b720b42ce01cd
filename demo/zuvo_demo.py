#!/usr/bin/env python3
"""Zuvo's demo service: a small music catalogue and a lyrics site on the loopback
interface, so that the player has something to search, play and sing along to without
any network (Python 3 standard library; gst-launch-1.0 encodes the songs).

  catalogue  http://127.0.0.1:8080
    /web/search-songs?key=K&limit=L&page=P  JSON array of {author, title, src, cover, ...}
    /media/NN.mp3                           the song (Range requests answered)
    /covers/NN.png                          its cover
  lyrics site  127.0.0.1:8081
    /search.php?keyword=K&radio=0           HTML page: song cell, singer cell, download link
    /lrc/NN.lrc                             LRC lyrics, some files UTF-8, some GBK

Searching: a keyword matches a song when it is part of the title or the singer's name
(or the title is part of the keyword), ignoring case and surrounding blanks. A keyword
that matches nothing gives the whole catalogue, so that any search shows songs. Pages
count from 1; `limit` is 1..200 (default 200).

The songs, covers and lyrics are made at the first start and kept in the data folder
(--data-dir, default $XDG_CACHE_HOME/zuvo-demo or ~/.cache/zuvo-demo).

Once both servers answer, the service prints "catalogue http://127.0.0.1:PORT" and
"lyrics 127.0.0.1:PORT" on standard output. A port that is taken ends it with exit
status 3 and a message on standard error. With --log FILE each answered request is
appended to FILE as a line "PATH STATUS" (tests follow what the player asked for).
With --media-hold FILE, while FILE exists each answer of /media/ stops after half of its
bytes and goes on once FILE is removed: a download can be seen while it runs, for as
long as whoever watches it wants and no longer.
"""

import argparse
import concurrent.futures
import email.utils
import errno
import hashlib
import http.server
import json
import os
import pathlib
import re
import signal
import socketserver
import subprocess
import sys
import threading
import time
import urllib.parse

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import media  # noqa: E402
from songs import SONGS  # noqa: E402

EXIT_PORT_IN_USE = 3
MAX_LIMIT = 200


def log(text):
    print(f"zuvo-demo: {text}", file=sys.stderr, flush=True)


# ---------------------------------------------------------------- media files

def media_folder(data_dir):
    """The folder of this generation of the media: changed songs or a changed generator
    make new files."""
    generator = pathlib.Path(media.__file__).read_bytes()
    key = hashlib.sha1(generator + repr(SONGS).encode()).hexdigest()[:12]
    return pathlib.Path(data_dir) / f"media-{key}"


def make_song_files(song, folder):
    """Writes NN.png and NN.mp3, or NN.wav when GStreamer cannot encode (then tried
    again at the next start); returns the name of the audio file. Files are written
    under names of this process and then renamed, so that two services making the same
    folder do not mix their bytes."""
    name = f"{song['id']:02d}"
    mp3, wav = folder / f"{name}.mp3", folder / f"{name}.wav"
    cover = folder / f"{name}.png"
    if not cover.exists():
        tmp = folder / f"{name}.png.{os.getpid()}.part"
        tmp.write_bytes(media.cover_png(song))
        tmp.replace(cover)
    if mp3.exists():
        return mp3.name
    if not wav.exists():
        tmp = folder / f"{name}.{os.getpid()}.wav.part"
        media.write_wav(song, tmp)
        tmp.replace(wav)
    try:
        tmp = folder / f"{name}.{os.getpid()}.mp3.part"
        media.encode_mp3(song, wav, tmp)
        tmp.replace(mp3)
        wav.unlink(missing_ok=True)
        return mp3.name
    except (OSError, subprocess.SubprocessError):  # no gst-launch-1.0, no lamemp3enc, ...
        return wav.name


def prepare_media(data_dir):
    """Makes the missing files (in parallel) and returns {song id: audio file path}."""
    folder = media_folder(data_dir)
    folder.mkdir(parents=True, exist_ok=True)
    missing = [s for s in SONGS if not (folder / f"{s['id']:02d}.png").exists()
               or not (folder / f"{s['id']:02d}.mp3").exists()]
    names = {s["id"]: f"{s['id']:02d}.mp3" for s in SONGS}
    if missing:
        log(f"making {len(missing)} demo songs in {folder} (first start only)...")
        with concurrent.futures.ProcessPoolExecutor(max_workers=min(8, os.cpu_count() or 2)) as pool:
            names.update(zip([s["id"] for s in missing], pool.map(make_song_files, missing, [folder] * len(missing))))
    if any(name.endswith(".wav") for name in names.values()):
        log("cannot encode MP3 with gst-launch-1.0 and lamemp3enc; serving WAV instead "
            "(install gstreamer1.0-tools and gstreamer1.0-plugins-good)")
    return {sid: folder / name for sid, name in names.items()}, folder


# ---------------------------------------------------------------- answers

def matches(keyword, song):
    k = keyword.strip().casefold()
    title, artist = song["title"].casefold(), song["artist"].casefold()
    return bool(k) and (k in title or k in artist or title in k)


def search(keyword):
    """Songs for a keyword: those it matches, or every song when it matches none."""
    found = [s for s in SONGS if matches(keyword, s)]
    return found or list(SONGS)


def int_arg(query, name, default, low, high):
    try:
        value = int(query.get(name, [str(default)])[0])
    except ValueError:
        return default
    return max(low, min(high, value))


def catalogue_json(songs, base):
    """The answer as a real catalogue writes it: ASCII only, every other character as a
    \\uXXXX escape, and "/" written as "\\/"."""
    items = [{"id": s["id"], "author": s["artist"], "title": s["title"], "album": s["album"],
              "src": f"{base}/media/{s['id']:02d}.mp3", "cover": f"{base}/covers/{s['id']:02d}.png",
              "duration": round(media.duration_seconds(s))} for s in songs]
    return json.dumps(items, ensure_ascii=True).replace("/", "\\/")


def attribute_text(text):
    """Text fit for a double-quoted HTML attribute and for the cell's content."""
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")


def lyrics_page(keyword, songs):
    """The lyrics site's search page (UTF-8): one table row per lyrics file found, its
    cells in the form the player's three patterns read."""
    rows = []
    for s in songs:
        title, artist = attribute_text(s["title"]), attribute_text(s["artist"])
        rows.append(
            "<tr>\n"
            f'<td class="gm"><a title="{title}" target="_blank" href="/song/{s["id"]}">{title}</a></td>\n'
            f'<td><a title="{artist}" href="/singer/{urllib.parse.quote(s["artist"])}">{artist}</a></td>\n'
            f'<td>{attribute_text(s["album"])}</td>\n'
            f'<td><a class="adw" href="lrc/{s["id"]:02d}.lrc">下载</a></td>\n'
            "</tr>")
    body = "\n".join(rows) if rows else '<tr><td colspan="4">没有找到相关歌词</td></tr>'
    return ("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>歌词搜索 - Zuvo 演示</title></head>\n"
            "<body>\n<form action=\"search.php\"><input name=\"keyword\" value=\""
            f"{attribute_text(keyword)}\"><input type=\"hidden\" name=\"radio\" value=\"0\">"
            "<button>搜索</button></form>\n<table>\n<tr><th>歌曲</th><th>歌手</th><th>专辑</th><th>LRC</th></tr>\n"
            f"{body}\n</table>\n</body></html>\n")


def lyrics_search(keyword):
    k = keyword.strip()
    return [s for s in SONGS if matches(k, s)] if k else []


def position(digits):
    """A byte position of a Range header. Positions past any file (more than 18 digits)
    all count as the same large one, so that no digit string is too long to read."""
    digits = digits.lstrip("0") or "0"
    return int(digits) if len(digits) <= 18 else 10 ** 18


def byte_range(header, size):
    """(first, last) of a "bytes=" Range header, None for the whole file, or "bad" when
    it cannot be satisfied. Only the first range of a list is answered."""
    m = re.fullmatch(r"\s*bytes\s*=\s*(\d*)\s*-\s*(\d*)\s*(,.*)?", header or "", re.ASCII)
    if not m or (m.group(1) == "" and m.group(2) == ""):
        return None
    if m.group(1) == "":
        n = position(m.group(2))
        return (max(0, size - n), size - 1) if n > 0 and size > 0 else "bad"
    first = position(m.group(1))
    last = min(size - 1, position(m.group(2))) if m.group(2) else size - 1
    if first >= size or last < first:
        return "bad"
    return first, last


# ---------------------------------------------------------------- HTTP

class RequestLog:
    """The requests answered, one line each ("PATH STATUS"), for whoever watches the
    service (tests follow what the player asked for). Lines are written whole, at once."""

    def __init__(self, path):
        self.file = open(path, "a", encoding="utf-8")
        self.lock = threading.Lock()

    def write(self, path, code):
        status = code.value if isinstance(code, http.HTTPStatus) else code
        with self.lock:
            self.file.write(f"{path} {status}\n")
            self.file.flush()


request_log = None


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "ZuvoDemo/1"
    routes = {}

    def log_message(self, format, *args):
        pass

    def log_request(self, code="-", size="-"):
        """Called once the status line is sent: appends "PATH STATUS" to the request log
        (--log), when there is one."""
        if request_log:
            request_log.write(self.path, code)

    def send_head(self, code, content_type, length, extra=()):
        """The status line and headers; whether a body follows (not for HEAD)."""
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        for name, value in extra:
            self.send_header(name, value)
        self.send_header("Content-Length", str(length))
        self.end_headers()
        return self.command != "HEAD"

    def send_body(self, code, body, content_type, extra=()):
        try:
            if self.send_head(code, content_type, len(body), extra):
                self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True

    def send_file(self, path, content_type, hold=None):
        """The file, or the part of it a Range header asks for; with a hold file, the
        answer waits after half of its bytes for as long as that file exists."""
        try:
            stat = path.stat()
        except OSError:
            return self.send_body(404, b"not found", "text/plain")
        size = stat.st_size
        # The validators of this version of the file: a downloader resuming it sends one of
        # them back as If-Range, and gets the whole file instead of a part when it changed.
        etag = f'"{stat.st_mtime_ns:x}-{size:x}"'
        last_modified = email.utils.formatdate(stat.st_mtime, usegmt=True)
        wanted = byte_range(self.headers.get("Range"), size)
        if_range = self.headers.get("If-Range")
        if wanted and if_range is not None and if_range not in (etag, last_modified):
            wanted = None
        if wanted == "bad":
            return self.send_body(416, b"", "text/plain", [("Content-Range", f"bytes */{size}")])
        first, last = wanted if wanted else (0, size - 1)
        headers = [("Accept-Ranges", "bytes"), ("ETag", etag), ("Last-Modified", last_modified)]
        if wanted:
            headers.append(("Content-Range", f"bytes {first}-{last}/{size}"))
        try:
            if not self.send_head(206 if wanted else 200, content_type, last - first + 1, headers):
                return
            with open(path, "rb") as f:
                f.seek(first)
                length = last - first + 1
                self.send_bytes(f, length // 2)
                while hold and hold.exists():
                    time.sleep(0.05)
                self.send_bytes(f, length - length // 2)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True

    def send_bytes(self, f, count):
        """The next `count` bytes of an open file, in blocks."""
        while count > 0:
            block = f.read(min(count, 65536))
            if not block:
                return
            self.wfile.write(block)
            count -= len(block)

    def base_url(self):
        host = self.headers.get("Host") or ""
        if not re.fullmatch(r"[A-Za-z0-9.\-]+(:\d+)?|\[[0-9A-Fa-f:.]+\](:\d+)?", host):
            host = f"127.0.0.1:{self.server.server_address[1]}"
        return f"http://{host}"

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
        for pattern, handler in self.routes.items():
            m = re.fullmatch(pattern, url.path)
            if m:
                return handler(self, query, *m.groups())
        self.send_body(404, "找不到这个页面\n".encode(), "text/plain; charset=utf-8")

    do_HEAD = do_GET


def song_by_id(text):
    return next((s for s in SONGS if s["id"] == int(text)), None)


def make_catalogue_handler(files, media_hold=None):
    def search_songs(h, query):
        limit = int_arg(query, "limit", MAX_LIMIT, 1, MAX_LIMIT)
        page = int_arg(query, "page", 1, 1, 1_000_000)
        found = search(query.get("key", [""])[0])[(page - 1) * limit:page * limit]
        h.send_body(200, catalogue_json(found, h.base_url()).encode("ascii"),
                    "application/json; charset=utf-8")

    def song_media(h, query, sid):
        song = song_by_id(sid)
        if not song:
            return h.send_body(404, b"no such song", "text/plain")
        path = files[song["id"]]
        h.send_file(path, "audio/mpeg" if path.suffix == ".mp3" else "audio/wav", media_hold)

    def cover(h, query, sid):
        song = song_by_id(sid)
        if not song:
            return h.send_body(404, b"no such cover", "text/plain")
        h.send_file(files[song["id"]].with_suffix(".png"), "image/png")

    def index(h, query):
        lines = [f"{s['artist']} - {s['title']}" for s in SONGS]
        h.send_body(200, ("Zuvo 演示曲库\n\n" + "\n".join(lines) + "\n").encode(), "text/plain; charset=utf-8")

    class Catalogue(Handler):
        routes = {r"/web/search-songs": search_songs, r"/media/(\d{1,3})\.mp3": song_media,
                  r"/covers/(\d{1,3})\.png": cover, r"/": index}
    return Catalogue


class Lyrics(Handler):
    def search_page(self, query):
        keyword = query.get("keyword", [""])[0]
        self.send_body(200, lyrics_page(keyword, lyrics_search(keyword)).encode("utf-8"),
                       "text/html; charset=utf-8")

    def lrc(self, query, sid):
        song = song_by_id(sid)
        if not song:
            return self.send_body(404, b"no such lyrics", "text/plain")
        encoding = song["encoding"]
        self.send_body(200, media.lrc_text(song).encode(encoding), f"text/plain; charset={encoding}")

    def index(self, query):
        self.send_body(200, lyrics_page("", []).encode("utf-8"), "text/html; charset=utf-8")

    routes = {r"/search\.php": search_page, r"/lrc/(\d{1,3})\.lrc": lrc, r"/": index}


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        """A client that hangs up early (a player dropping a stream) is no error to print."""
        if isinstance(sys.exc_info()[1], (ConnectionResetError, BrokenPipeError)):
            return
        super().handle_error(request, client_address)


def bind(port, handler, what, variable):
    try:
        return Server(("127.0.0.1", port), handler)
    except OSError as e:
        if e.errno == errno.EADDRINUSE:
            log(f"port {port} is in use: set {variable} to another {what}, choose another "
                f"port with --{what.split()[0]}-port, or free it")
            sys.exit(EXIT_PORT_IN_USE)
        raise


def default_data_dir():
    cache = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(cache, "zuvo-demo")


def main():
    parser = argparse.ArgumentParser(description="Zuvo's demo catalogue and lyrics site.")
    parser.add_argument("--catalogue-port", type=int, default=8080, help="0 picks a free port")
    parser.add_argument("--lyrics-port", type=int, default=8081, help="0 picks a free port")
    parser.add_argument("--data-dir", default=default_data_dir(), help="where the made songs are kept")
    parser.add_argument("--log", help="a file to which each answered request is appended as \"PATH STATUS\"")
    parser.add_argument("--media-hold", metavar="FILE",
                        help="while FILE exists, media answers stop after half of their bytes")
    args = parser.parse_args()
    global request_log
    request_log = RequestLog(args.log) if args.log else None

    for song in SONGS:  # every lyrics file must be servable in its encoding
        media.lrc_text(song).encode(song["encoding"])

    files = {}
    hold = pathlib.Path(args.media_hold) if args.media_hold else None
    catalogue = bind(args.catalogue_port, make_catalogue_handler(files, hold), "catalogue service",
                     "ZUVO_CATALOGUE_URL")
    lyrics = bind(args.lyrics_port, Lyrics, "lyrics service", "ZUVO_LYRICS_HOST")
    made, folder = prepare_media(args.data_dir)
    files.update(made)

    signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
    for server in (catalogue, lyrics):
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print(f"catalogue http://127.0.0.1:{catalogue.server_address[1]}", flush=True)
    print(f"lyrics 127.0.0.1:{lyrics.server_address[1]}", flush=True)
    try:
        signal.pause()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
