#!/usr/bin/env python3
"""Drives the real player through many song changes, as a user would, and prints what
the process holds as it goes: its threads (/proc/PID/task), its open file descriptors
(/proc/PID/fd) and its resident memory (VmRSS), at the start, every --every changes and
at the end.

The player (build/release/src/app/zuvo, as ./run builds it) runs with the demo service
(demo/zuvo_demo.py, on free ports) as its catalogue, on a private Xvfb display unless
--display names one, with the audio sink "fakesink sync=true" (--sink auto keeps the
default sink). The user is played with the X server's own mouse (XTest): a click on
the search button, a double click on the first song, then the next button down the
list and the previous button back up, again and again. A change counts once the player
has fetched the new song's cover, the last thing it fetches for a song before the
lyrics search. Runs for minutes: it is not part of the tests.

  tools/song_changes.py [--changes 300] [--every 50] [--binary PATH] [--fd-limit N]
                        [--burst N]

--fd-limit starts the player with that limit of open files (ulimit -n). --burst N clicks
N times in a row before waiting for the song, so that each request overtakes the one
before (every click counts as a change). Exits 1 when the player ends or stops answering
before the last change.
"""

import argparse
import json
import ctypes
import ctypes.util
import os
import pathlib
import resource
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

ROOT = pathlib.Path(__file__).resolve().parent.parent
MAIN_WIDTH, MAIN_HEIGHT = 363, 470
# Places in the main window (window coordinates).
SEARCH_BUTTON = (100, 442)
FIRST_SONG_ROW = (150, 220)
PREVIOUS_BUTTON = (134, 134)
NEXT_BUTTON = (240, 134)
PATIENCE = 60  # seconds to wait for the player to answer one action


class X:
    """The few Xlib and XTest calls the driver needs, through ctypes."""

    def __init__(self, display):
        self.xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst"))
        self.xlib.XOpenDisplay.restype = ctypes.c_void_p
        self.xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.xlib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.xlib.XInternAtom.restype = ctypes.c_ulong
        self.xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.xlib.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 4
        self.xlib.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                                 ctypes.c_long, ctypes.c_int, ctypes.c_ulong] + [ctypes.c_void_p] * 5
        self.xlib.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
        self.xlib.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                                    ctypes.c_int] + [ctypes.c_void_p] * 3
        self.xlib.XFree.argtypes = [ctypes.c_void_p]
        self.xlib.XFlush.argtypes = [ctypes.c_void_p]
        self.xlib.XSetErrorHandler.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.dpy = self.xlib.XOpenDisplay(display.encode())
        if not self.dpy:
            raise SystemExit(f"song_changes: cannot open display {display}")
        # Windows come and go while they are looked at: X errors about them are ignored.
        self._ignore = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
        self.xlib.XSetErrorHandler(self._ignore)
        self.root = self.xlib.XDefaultRootWindow(self.dpy)
        self.pid_atom = self.xlib.XInternAtom(self.dpy, b"_NET_WM_PID", 0)

    def window_pid(self, window):
        actual_type, actual_format = ctypes.c_ulong(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        ok = self.xlib.XGetWindowProperty(self.dpy, window, self.pid_atom, 0, 1, 0, 6,  # XA_CARDINAL
                                          ctypes.byref(actual_type), ctypes.byref(actual_format),
                                          ctypes.byref(count), ctypes.byref(after), ctypes.byref(data))
        pid = None
        if ok == 0 and data.value and actual_format.value == 32 and count.value == 1:
            pid = ctypes.cast(data, ctypes.POINTER(ctypes.c_long))[0]
        if data.value:
            self.xlib.XFree(data)
        return pid

    def main_window_at(self, pid):
        """The screen position of the process's main window, or None."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.c_void_p(), ctypes.c_uint()
        if not self.xlib.XQueryTree(self.dpy, self.root, ctypes.byref(root), ctypes.byref(parent),
                                    ctypes.byref(children), ctypes.byref(count)):
            return None
        found = None
        windows = ctypes.cast(children, ctypes.POINTER(ctypes.c_ulong))
        for i in range(count.value):
            w = windows[i]
            if self.window_pid(w) != pid:
                continue
            r = ctypes.c_ulong()
            x, y = ctypes.c_int(), ctypes.c_int()
            width, height, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
            if not self.xlib.XGetGeometry(self.dpy, w, ctypes.byref(r), ctypes.byref(x), ctypes.byref(y),
                                          ctypes.byref(width), ctypes.byref(height), ctypes.byref(border),
                                          ctypes.byref(depth)):
                continue
            if (width.value, height.value) != (MAIN_WIDTH, MAIN_HEIGHT):
                continue
            sx, sy, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
            if self.xlib.XTranslateCoordinates(self.dpy, w, self.root, 0, 0, ctypes.byref(sx), ctypes.byref(sy),
                                               ctypes.byref(child)):
                found = (sx.value, sy.value)
        if children.value:
            self.xlib.XFree(children)
        return found

    def click(self, x, y, times=1):
        self.xtst.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        self.xlib.XFlush(self.dpy)
        time.sleep(0.05)
        for _ in range(times):
            self.xtst.XTestFakeButtonEvent(self.dpy, 1, 1, 0)
            self.xtst.XTestFakeButtonEvent(self.dpy, 1, 0, 0)
            self.xlib.XFlush(self.dpy)
            time.sleep(0.06)


def counts(pid):
    """(threads, descriptors, resident kB) of the process."""
    threads = len(os.listdir(f"/proc/{pid}/task"))
    descriptors = len(os.listdir(f"/proc/{pid}/fd"))
    rss = 0
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                rss = int(line.split()[1])
    return threads, descriptors, rss


class RequestLog:
    """The demo service's --log file: one "PATH STATUS" line per answered request."""

    def __init__(self, path):
        self.path = path

    def lines(self):
        try:
            return self.path.read_text(encoding="utf-8", errors="replace").splitlines()
        except FileNotFoundError:
            return []

    def answered(self, prefix):
        return [line.rsplit(" ", 1)[0] for line in self.lines()
                if line.startswith(prefix) and line.endswith((" 200", " 206"))]


def wait_for(done, what, player, patience=PATIENCE):
    deadline = time.monotonic() + patience
    while time.monotonic() < deadline:
        if player.poll() is not None:
            raise SystemExit(f"song_changes: the player ended (status {player.returncode}) while waiting for {what}")
        result = done()
        if result:
            return result
        time.sleep(0.05)
    raise SystemExit(f"song_changes: gave up waiting for {what}")


def start_xvfb():
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                            pass_fds=[write], stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as numbers:
        number = numbers.readline().strip()
    if not number:
        raise SystemExit("song_changes: Xvfb did not start")
    return xvfb, ":" + number


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--changes", type=int, default=300)
    parser.add_argument("--every", type=int, default=50)
    parser.add_argument("--binary", default=str(ROOT / "build/release/src/app/zuvo"))
    parser.add_argument("--display", default=None, help="an X display to use instead of a private Xvfb")
    parser.add_argument("--sink", default="fakesink sync=true", help='ZUVO_AUDIO_SINK; "auto" for the default sink')
    parser.add_argument("--fd-limit", type=int, default=0, help="the player's limit of open files")
    parser.add_argument("--pause", type=float, default=0.3, help="seconds between a change and the next click")
    parser.add_argument("--burst", type=int, default=1,
                        help="clicks in a row before waiting for the song: each overtakes the one before")
    args = parser.parse_args()
    if not os.access(args.binary, os.X_OK):
        raise SystemExit(f"song_changes: no player at {args.binary} (build it as ./run does)")

    scratch = pathlib.Path(tempfile.mkdtemp(prefix="zuvo-song-changes-"))
    processes = []
    try:
        display = args.display
        if display is None:
            xvfb, display = start_xvfb()
            processes.append(xvfb)
        x = X(display)

        log = RequestLog(scratch / "requests.txt")
        demo = subprocess.Popen([sys.executable, str(ROOT / "demo/zuvo_demo.py"), "--catalogue-port", "0",
                                 "--lyrics-port", "0", "--log", str(log.path)],
                                stdout=subprocess.PIPE, text=True)
        processes.append(demo)
        catalogue = demo.stdout.readline().split()
        lyrics = demo.stdout.readline().split()
        if len(catalogue) != 2 or catalogue[0] != "catalogue" or len(lyrics) != 2 or lyrics[0] != "lyrics":
            raise SystemExit("song_changes: the demo service did not start")

        temp = scratch / "tmp"
        temp.mkdir(mode=0o700)
        environment = dict(os.environ, DISPLAY=display, ZUVO_CATALOGUE_URL=catalogue[1], ZUVO_LYRICS_HOST=lyrics[1],
                           TMPDIR=str(temp), NO_AT_BRIDGE="1")
        if args.sink != "auto":
            environment["ZUVO_AUDIO_SINK"] = args.sink

        def limit_files():
            if args.fd_limit > 0:
                resource.setrlimit(resource.RLIMIT_NOFILE, (args.fd_limit, args.fd_limit))

        player = subprocess.Popen([args.binary], env=environment, preexec_fn=limit_files)
        processes.insert(0, player)
        left, top = wait_for(lambda: x.main_window_at(player.pid), "the main window", player)
        time.sleep(2)  # its first picture

        # The search with the keyword the box starts with; the list shows what the
        # catalogue answers.
        x.click(left + SEARCH_BUTTON[0], top + SEARCH_BUTTON[1])
        searched = wait_for(lambda: log.answered("/web/search-songs"), "the search", player)[0]
        with urllib.request.urlopen(urllib.parse.urljoin(catalogue[1], searched), timeout=10) as answer:
            rows = len(json.loads(answer.read()))
        time.sleep(1)

        def covers():
            return len(log.answered("/covers/"))

        def change(spots, number, times=1):
            """Clicks each spot in turn, then waits until the last song has started."""
            before = covers()
            for spot in spots:
                x.click(left + spot[0], top + spot[1], times)
            wait_for(lambda: covers() > before, f"song change {number}", player)
            time.sleep(args.pause)

        def report(done):
            time.sleep(2)  # what the change started settles
            threads, descriptors, rss = counts(player.pid)
            print(f"{done:5d} changes: {threads:4d} threads {descriptors:5d} descriptors {rss / 1024:8.1f} MB",
                  flush=True)

        change([FIRST_SONG_ROW], 0, times=2)
        print(f"player {player.pid}, {rows} songs listed", flush=True)
        report(0)
        row, step, done = 1, 1, 0
        while done < args.changes:
            spots = []
            for _ in range(min(args.burst, args.changes - done)):
                if not 1 <= row + step <= rows:
                    step = -step
                spots.append(NEXT_BUTTON if step > 0 else PREVIOUS_BUTTON)
                row += step
            change(spots, done + len(spots))
            reported = done // args.every
            done += len(spots)
            if done // args.every > reported or done == args.changes:
                report(done)
        return 0
    finally:
        for process in processes:
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
