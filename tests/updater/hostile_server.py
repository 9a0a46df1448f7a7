#!/usr/bin/python3
"""A hostile HTTP server for the updater's tests, on 127.0.0.1 and a port the system picks: it sends
each file's bytes exactly as they lie in the folder, in the transit codings and framing a file
beside it describes, so that a test can send a compressed stream cut short, a coding stacked or
repeated, a head that disagrees with its body, or a reply without end.

    hostile_server.py hostile --root DIR

Prints "PORT <n>" once listening. A GET or HEAD of "/NAME" (a path below DIR) answers 404 unless
DIR/NAME exists; then
DIR/NAME.reply (JSON, optional) says how:

    "encoding":  ["gzip", "identity"]   one Content-Encoding line each (default none)
    "transfer":  ["gzip"]               Transfer-Encoding codings before "chunked" (chunked framing)
    "framing":   "length"               Content-Length of the bytes sent (default)
                 "chunked"              chunks of 1000 bytes and the last chunk
                 "close"                no length; the connection closes after the bytes
    "head":      {"length": N, "encoding": [...]}   the HEAD reply's length and codings (by
                                        default those of the GET; no length for chunked or close)
    "repeat":    "HEX"                  after the file's bytes these bytes again and again, without
                                        end (framing "close"), 64 KB every 20 ms
    "between":   "HEX"                  with "repeat", these bytes once after every 64 KB
    "extension": N                      chunked without end: each chunk carries the file's next byte
                                        (round and round) behind a chunk extension of N bytes
    "rate":      N                      the body's bytes (with their chunk framing) at N bytes a
                                        second, in pieces of at most 50 ms' worth, as a link of
                                        that speed brings them (by default as fast as they go)
    "wait":      S                      the head at once, the body's first byte S seconds later
    "hold":      N                      framing "length" or "close": the body's first N bytes, then
                                        nothing, the connection left open (a server that stopped)
    "redirect":  "URL"                  the GET answers 302 with this Location (the HEAD too where
                                        "head" names it: {"redirect": "URL"})

A reply without end stops when the client goes, or after ENDLESS_FOR seconds. Nothing is logged.
The server ends at SIGTERM, or when its standard input closes (the test that started it ended).
"""
import argparse
import json
import os
import select
import signal
import socket
import socketserver
import sys
import threading
import time
import urllib.parse

ENDLESS_FOR = 20
REPEAT_BLOCK = 64 * 1024
REPEAT_EVERY = 0.02
# A body held to a rate goes in pieces of this many seconds' worth of bytes (at most RATE_PIECE), or
# more at once where the thread came late.
RATE_STEP = 0.05
RATE_PIECE = 16 * 1024


def reply_of(root, name):
    path = os.path.join(root, name)
    if not name or ".." in name.split("/") or not os.path.isfile(path):
        return None, None
    with open(path, "rb") as f:
        body = f.read()
    spec = {}
    if os.path.isfile(path + ".reply"):
        with open(path + ".reply") as f:
            spec = json.load(f)
    return body, spec


class Sender:
    """Sends a reply's bytes, the body held to `rate` bytes a second where one is named: the bytes due
    by each moment since the body began go then, so that a late turn of this thread is made up."""

    def __init__(self, conn, rate):
        self.conn = conn
        self.rate = rate
        self.start = None
        self.sent = 0
        self.pending = b""

    def head(self, data, wait=0):
        self.pending = data  # goes with the body's first bytes, or first where the body waits
        if wait:
            self.conn.sendall(self.pending)
            self.pending = b""
            time.sleep(wait)

    def body(self, data):
        head, self.pending = self.pending, b""
        if not self.rate:
            self.conn.sendall(head + data)
            return
        if self.start is None:
            self.conn.sendall(head)
            self.start = time.monotonic()
        piece = max(1, min(RATE_PIECE, int(self.rate * RATE_STEP)))
        view = memoryview(data)
        while view:
            want = min(piece, view.nbytes)
            due = int(self.rate * (time.monotonic() - self.start)) - self.sent
            if due < want:
                time.sleep((want - due) / self.rate)
                continue
            n = min(due, view.nbytes)
            self.conn.sendall(view[:n])
            self.sent += n
            view = view[n:]


class Handler(socketserver.BaseRequestHandler):
    root = "."

    def handle(self):
        conn = self.request
        head = b""
        while b"\r\n\r\n" not in head:
            data = conn.recv(4096)
            if not data:
                return
            head += data
        words = head.split(b"\r\n", 1)[0].split()
        if len(words) < 2:
            return
        method = words[0].decode("latin-1")
        name = urllib.parse.unquote(words[1].decode("latin-1")).lstrip("/")
        body, spec = reply_of(self.root, name)
        try:
            if body is None:
                conn.sendall(b"HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
                return
            redirect = spec.get("head", {}).get("redirect") if method == "HEAD" else spec.get("redirect")
            if redirect:
                conn.sendall(self.lines("302 Found", ["Location: " + redirect, "Content-Length: 0"]))
            elif method == "HEAD":
                self.send_head(conn, body, spec)
            else:
                self.send_get(conn, body, spec)
        except OSError:
            pass  # the client went

    @staticmethod
    def lines(status, headers):
        out = "HTTP/1.1 %s\r\n" % status
        for h in headers:
            out += h + "\r\n"
        return (out + "Connection: close\r\n\r\n").encode("latin-1")

    def send_head(self, conn, body, spec):
        framing = spec.get("framing", "length")
        head = spec.get("head", {})
        headers = ["Content-Type: application/octet-stream"]
        for coding in head.get("encoding", spec.get("encoding", [])):
            headers.append("Content-Encoding: " + coding)
        if "length" in head:
            headers.append("Content-Length: %d" % head["length"])
        elif framing == "length" and "repeat" not in spec and "extension" not in spec:
            headers.append("Content-Length: %d" % len(body))
        conn.sendall(self.lines("200 OK", headers))

    def send_get(self, conn, body, spec):
        framing = spec.get("framing", "length")
        out = Sender(conn, spec.get("rate"))
        headers = ["Content-Type: application/octet-stream"]
        for coding in spec.get("encoding", []):
            headers.append("Content-Encoding: " + coding)
        deadline = time.monotonic() + ENDLESS_FOR
        if "extension" in spec:
            headers.append("Transfer-Encoding: chunked")
            out.head(self.lines("200 OK", headers))
            extension = b";x=" + b"a" * max(int(spec["extension"]) - 3, 0)
            i = 0
            while time.monotonic() < deadline:
                out.body(b"1" + extension + b"\r\n" + body[i % len(body):i % len(body) + 1] + b"\r\n")
                i += 1
            return
        if framing == "chunked":
            headers.append("Transfer-Encoding: " + ", ".join(spec.get("transfer", []) + ["chunked"]))
            out.head(self.lines("200 OK", headers))
            out.body(b"".join(b"%x\r\n" % len(body[i:i + 1000]) + body[i:i + 1000] + b"\r\n"
                              for i in range(0, len(body), 1000)) + b"0\r\n\r\n")
            return
        if framing == "length":
            headers.append("Content-Length: %d" % len(body))
        out.head(self.lines("200 OK", headers), spec.get("wait", 0))
        if "hold" in spec:
            out.body(body[:int(spec["hold"])])
            self.hold(conn, deadline)
            return
        out.body(body)
        if "repeat" in spec:
            unit = bytes.fromhex(spec["repeat"])
            block = unit * max(REPEAT_BLOCK // len(unit), 1) + bytes.fromhex(spec.get("between", ""))
            while time.monotonic() < deadline:
                out.body(block)
                time.sleep(REPEAT_EVERY)


    @staticmethod
    def hold(conn, deadline):
        """Sends nothing more until the client goes or the deadline passes."""
        while time.monotonic() < deadline:
            readable, _, _ = select.select([conn], [], [], 0.1)
            if readable and not conn.recv(4096):
                return


def main():
    p = argparse.ArgumentParser()
    p.add_argument("kind", choices=["hostile"])
    p.add_argument("--root", required=True)
    args = p.parse_args()
    signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
    Handler.root = args.root

    class Server(socketserver.ThreadingTCPServer):
        daemon_threads = True
        allow_reuse_address = True

    server = Server(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.server_address[1], flush=True)

    def watch_stdin():
        try:
            while sys.stdin.buffer.read(4096):
                pass
        except OSError:
            pass
        os._exit(0)

    threading.Thread(target=watch_stdin, daemon=True).start()
    server.serve_forever()
    return 0


if __name__ == "__main__":
    sys.exit(main())
