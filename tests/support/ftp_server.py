#!/usr/bin/env python3
"""Loopback FTP server for the tests (pyftpdlib, Debian's python3-pyftpdlib).

Usage: ftp_server.py FOLDER. Serves FOLDER read-only to the anonymous user and to
"user" / "secret" on 127.0.0.1 on a free port, and prints the port on its first
stdout line, then "login USER PASSWORD" for every login tried (what a client sent in
clear). It ends on SIGTERM, or by itself when the test process that started it is
gone.
"""

import os
import signal
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import ThreadedFTPServer


class LoggingHandler(FTPHandler):
    def ftp_PASS(self, line):
        print(f"login {self.username} {line}", flush=True)
        return super().ftp_PASS(line)


def main():
    folder = sys.argv[1]
    authorizer = DummyAuthorizer()
    authorizer.add_anonymous(folder, perm="elr")
    authorizer.add_user("user", "secret", folder, perm="elr")
    handler = LoggingHandler
    handler.authorizer = authorizer
    handler.passive_ports = None
    # A failed login is answered at once (pyftpdlib waits 3 s), so a test of a wrong
    # password need not wait for it.
    handler.auth_failed_timeout = 0
    server = ThreadedFTPServer(("127.0.0.1", 0), handler)
    print(server.socket.getsockname()[1], flush=True)

    def stop(*_):
        os._exit(0)

    signal.signal(signal.SIGTERM, stop)

    parent = os.getppid()

    def watch_parent():
        while os.getppid() == parent:
            time.sleep(0.5)
        stop()

    threading.Thread(target=watch_parent, daemon=True).start()
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
