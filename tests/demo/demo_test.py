#!/usr/bin/env python3
"""The demo service answers the protocol the player speaks: catalogue search with
paging, media and covers with byte ranges, the lyrics site's search page read by the
player's three patterns, and LRC files in UTF-8 and GBK.

Runs the service on free ports. The made songs are kept in ZUVO_DEMO_DATA_DIR (the
build folder), so only the first run makes them.
"""

import json
import os
import re
import socket
import subprocess
import sys
import tempfile
import unittest
import urllib.error
import urllib.parse
import urllib.request

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DEMO = os.path.join(ROOT, "demo", "zuvo_demo.py")
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(ROOT, "demo"))
from songs import SONGS  # noqa: E402

# The player's patterns, matched over the page converted to GBK ("." also takes line breaks).
SONG_CELL = '<td class="gm"><a title="(.*?)" target="_blank" href="(.*?)">(.*?)'
SINGER_CELL = '<td><a title="(.*?)" href="(.*?)">(.*?)</a></td>'
DOWNLOAD_CELL = '<td><a class="adw" href="(.*?)">下载</a></td>'


def gbk_groups(pattern, page_gbk):
    return [m.group(1).decode("gbk") for m in re.finditer(pattern.encode("gbk"), page_gbk, re.S)]


_scratch = None


def data_dir():
    """ZUVO_DEMO_DATA_DIR, or a folder removed when the tests end."""
    global _scratch
    if os.environ.get("ZUVO_DEMO_DATA_DIR"):
        return os.environ["ZUVO_DEMO_DATA_DIR"]
    _scratch = _scratch or tempfile.TemporaryDirectory(prefix="zuvo-demo-")
    return _scratch.name


def start_demo(*args):
    return subprocess.Popen([sys.executable, DEMO, "--data-dir", data_dir(), *args],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


class DemoService(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.demo = start_demo("--catalogue-port", "0", "--lyrics-port", "0")
        catalogue = cls.demo.stdout.readline().split()
        lyrics = cls.demo.stdout.readline().split()
        if catalogue[:1] != ["catalogue"] or lyrics[:1] != ["lyrics"]:
            cls.demo.kill()
            raise RuntimeError("the demo did not report its ports: " + cls.demo.stderr.read())
        cls.catalogue, cls.lyrics_host = catalogue[1], lyrics[1]

    @classmethod
    def tearDownClass(cls):
        cls.demo.terminate()
        cls.demo.wait(30)
        cls.demo.stdout.close()
        cls.demo.stderr.close()

    def get(self, url, headers=None):
        """(status, headers, body); error statuses are answers too."""
        try:
            with urllib.request.urlopen(urllib.request.Request(url, headers=headers or {}), timeout=30) as r:
                return r.status, r.headers, r.read()
        except urllib.error.HTTPError as e:
            with e:
                return e.code, e.headers, e.read()

    def search(self, key, limit=200, page=1):
        url = (f"{self.catalogue}/web/search-songs?key={urllib.parse.quote(key, safe='')}"
               f"&limit={limit}&page={page}")
        status, headers, body = self.get(url)
        self.assertEqual(status, 200)
        return body, json.loads(body)

    def test_search_matches_title_or_singer_and_lists_all_for_no_match(self):
        by_artist = {}
        for s in SONGS:
            by_artist.setdefault(s["artist"], []).append(s["title"])
        cases = [("晚风", ["晚风信笺"]), ("林夏", by_artist["林夏"]), (" summer's ", ["夏日汽水 (Summer's Fizz)"]),
                 ("no such song", [s["title"] for s in SONGS])]
        for key, titles in cases:
            with self.subTest(key=key):
                _, songs = self.search(key)
                self.assertEqual([s["title"] for s in songs], titles)

    def test_answer_is_escaped_json_whose_addresses_serve_media_and_covers(self):
        body, songs = self.search("全部")
        body.decode("ascii")  # every other character is a \u escape
        self.assertIn(b"\\u", body)
        self.assertIn(b"http:\\/\\/", body)
        self.assertNotIn(b"http://", body)
        for song, expected in zip(songs, SONGS):
            self.assertEqual((song["author"], song["title"]), (expected["artist"], expected["title"]))
        for song in songs[:2]:
            status, headers, data = self.get(song["src"], {"Range": "bytes=0-3"})
            self.assertEqual((status, headers["Content-Type"]), (206, "audio/mpeg"))
            self.assertTrue(data[:3] == b"ID3" or data[0] == 0xFF, data)
            status, headers, data = self.get(song["cover"])
            self.assertEqual((status, headers["Content-Type"]), (200, "image/png"))
            self.assertTrue(data.startswith(b"\x89PNG\r\n\x1a\n"))

    def test_pages_split_the_list_without_gaps_or_repeats(self):
        _, everything = self.search("", 200, 1)
        self.assertGreaterEqual(len(everything), 8)
        pages, page = [], 1
        while True:
            _, songs = self.search("", 3, page)
            if not songs:
                break
            self.assertLessEqual(len(songs), 3)
            pages += songs
            page += 1
        self.assertEqual(pages, everything)
        self.assertEqual(page, (len(everything) + 2) // 3 + 1)

    def test_byte_ranges_of_a_song(self):
        url = f"{self.catalogue}/media/01.mp3"
        status, headers, whole = self.get(url)
        self.assertEqual((status, headers["Accept-Ranges"]), (200, "bytes"))
        size = len(whole)
        self.assertEqual(int(headers["Content-Length"]), size)
        cases = [  # Range header, status, first byte, last byte
            ("bytes=100-199", 206, 100, 199),
            ("bytes=1000-", 206, 1000, size - 1),
            ("bytes=-500", 206, size - 500, size - 1),
            (f"bytes={size - 10}-{size + 1000}", 206, size - 10, size - 1),
            (f"bytes={size}-", 416, None, None),
            ("bytes=500-100", 416, None, None),
            # Positions too long for any file, and for Python to read as a number.
            ("bytes=" + "9" * 5000 + "-", 416, None, None),
            ("bytes=10-" + "9" * 5000, 206, 10, size - 1),
            ("bytes=-" + "9" * 5000, 206, 0, size - 1),
            ("bytes=" + "0" * 30 + "7-8", 206, 7, 8),
        ]
        for header, want_status, first, last in cases:
            with self.subTest(range=header[:40]):
                status, headers, data = self.get(url, {"Range": header})
                self.assertEqual(status, want_status)
                if status == 206:
                    self.assertEqual(headers["Content-Range"], f"bytes {first}-{last}/{size}")
                    self.assertEqual(data, whole[first:last + 1])
                else:
                    self.assertEqual(headers["Content-Range"], f"bytes */{size}")

    def test_a_resume_names_the_version_it_began_with(self):
        url = f"{self.catalogue}/media/01.mp3"
        status, headers, whole = self.get(url)
        self.assertEqual(status, 200)
        cases = [  # If-Range, status of a range asked with it
            (headers["ETag"], 206),
            (headers["Last-Modified"], 206),
            ('"another version"', 200),
            ("Thu, 01 Jan 1970 00:00:00 GMT", 200),
        ]
        for validator, want_status in cases:
            with self.subTest(if_range=validator):
                status, _, data = self.get(url, {"Range": "bytes=100-", "If-Range": validator})
                self.assertEqual(status, want_status)
                self.assertEqual(data, whole[100:] if status == 206 else whole)

    def test_bad_query_values_fall_back_to_their_defaults(self):
        everything = self.search("", 200, 1)[1]
        cases = [  # query, expected songs
            ("key=&limit=abc&page=1", everything),
            ("key=&limit=0&page=-3", everything[:1]),
            ("key=&limit=" + "9" * 5000 + "&page=" + "9" * 5000, everything),
            ("key=%ff%zz&limit=2&page=x", everything[:2]),
            ("limit=1&limit=2&page=2&page=9", everything[1:2]),
        ]
        for query, want in cases:
            with self.subTest(query=query[:40]):
                status, _, body = self.get(f"{self.catalogue}/web/search-songs?{query}")
                self.assertEqual(status, 200)
                self.assertEqual(json.loads(body), want)

    def lyrics_page(self, keyword):
        status, headers, body = self.get(f"http://{self.lyrics_host}/search.php?keyword="
                                         f"{urllib.parse.quote(keyword, safe='')}&radio=0")
        self.assertEqual(status, 200)
        self.assertIn("utf-8", headers["Content-Type"])
        return body.decode("utf-8").encode("gbk")  # as the player reads it

    def test_lyrics_page_rows_match_the_three_patterns_and_lead_to_timed_lrc(self):
        for song in SONGS:
            with self.subTest(song=song["title"]):
                page = self.lyrics_page(song["title"])
                titles = gbk_groups(SONG_CELL, page)
                self.assertEqual(titles, [song["title"]])
                self.assertEqual(gbk_groups(SINGER_CELL, page), [song["artist"]])
                links = gbk_groups(DOWNLOAD_CELL, page)
                self.assertEqual(len(links), 1)
                # The player puts "http://" + host + "/" before the link.
                status, headers, lrc = self.get(f"http://{self.lyrics_host}/{links[0]}")
                self.assertEqual(status, 200)
                charset = headers["Content-Type"].split("charset=")[1]
                self.assertEqual(charset, song["encoding"])
                if charset == "gbk":
                    with self.assertRaises(UnicodeDecodeError):
                        lrc.decode("utf-8")
                text = lrc.decode(charset)
                self.assertIn(song["lines"][0], text)
                times = [int(m) * 60 + float(s) for m, s in re.findall(r"^\[(\d\d):(\d\d\.\d\d)\]", text, re.M)]
                self.assertEqual(times, sorted(times))
                self.assertEqual(len(times), len(song["lines"]) + 2)
                # Every line is sung before the song ends (128 kbit/s: 16,000 bytes a second).
                status, headers, _ = self.get(f"{self.catalogue}/media/{song['id']:02d}.mp3", {"Range": "bytes=0-0"})
                seconds = int(headers["Content-Range"].split("/")[1]) / 16000
                self.assertTrue(30 <= seconds <= 95, seconds)
                self.assertLess(times[-1], seconds)

    def test_lyrics_search_without_match_has_no_download_link(self):
        for keyword in ["", "没有这首歌"]:
            with self.subTest(keyword=keyword):
                page = self.lyrics_page(keyword)
                self.assertEqual(gbk_groups(DOWNLOAD_CELL, page), [])
                self.assertEqual(gbk_groups(SONG_CELL, page), [])

    def test_unknown_paths_are_not_found(self):
        for url in [f"{self.catalogue}/media/99.mp3", f"{self.catalogue}/covers/99.png",
                    f"http://{self.lyrics_host}/lrc/99.lrc", f"{self.catalogue}/nothing",
                    # Names that reach for files beside the served ones.
                    f"{self.catalogue}/media/..%2f..%2fsongs.py", f"{self.catalogue}/covers/01.png/../../media.py",
                    f"http://{self.lyrics_host}/lrc/%2e%2e/zuvo_demo.py"]:
            with self.subTest(url=url):
                self.assertEqual(self.get(url)[0], 404)


class RequestLog(unittest.TestCase):
    def test_each_answered_request_is_one_line_of_path_and_status(self):
        with tempfile.TemporaryDirectory(prefix="zuvo-demo-log-") as folder:
            log = os.path.join(folder, "requests.txt")
            demo = start_demo("--catalogue-port", "0", "--lyrics-port", "0", "--log", log)
            try:
                catalogue = demo.stdout.readline().split()[1]
                lyrics_host = demo.stdout.readline().split()[1]
                paths = [(f"{catalogue}/web/search-songs?key=%E6%99%9A&limit=200&page=1", 200),
                         (f"http://{lyrics_host}/lrc/01.lrc", 200), (f"{catalogue}/media/99.mp3", 404)]
                for url, _ in paths:
                    try:
                        urllib.request.urlopen(url, timeout=30).close()
                    except urllib.error.HTTPError as e:
                        e.close()
            finally:
                demo.terminate()
                demo.communicate(timeout=30)
            with open(log, encoding="utf-8") as f:
                lines = f.read().splitlines()
            self.assertEqual(lines, [f"{urllib.parse.urlsplit(url)._replace(scheme='', netloc='').geturl()} {status}"
                                     for url, status in paths])


class PortInUse(unittest.TestCase):
    def test_taken_port_ends_the_service_with_a_message(self):
        with socket.socket() as taken:
            taken.bind(("127.0.0.1", 0))
            taken.listen()
            port = taken.getsockname()[1]
            for args, variable in [(["--catalogue-port", str(port), "--lyrics-port", "0"], "ZUVO_CATALOGUE_URL"),
                                   (["--catalogue-port", "0", "--lyrics-port", str(port)], "ZUVO_LYRICS_HOST")]:
                with self.subTest(variable=variable):
                    demo = start_demo(*args)
                    out, err = demo.communicate(timeout=60)
                    self.assertEqual(demo.returncode, 3)
                    self.assertEqual(out, "")
                    self.assertIn(f"port {port} is in use", err)
                    self.assertIn(variable, err)


if __name__ == "__main__":
    unittest.main(verbosity=2)
