#!/usr/bin/python3
"""Loopback FTP and HTTP servers for the updater's tests, on 127.0.0.1 and a port the system picks.

    loopback_server.py ftp  --root DIR --user U --password P [--no-mlsd] [--no-size] [--no-size-command]
                            [--listing endless|trickle|silent]
    loopback_server.py http --root DIR [--user U --password P] [--chunked | --no-length]
    loopback_server.py silent --root DIR [--banner TEXT]
                            (takes connections and never answers; with --banner it first sends the
                            line TEXT, as an SSH server greets)

Prints "PORT <n>" once listening. Files whose names begin with "cut" end after 3000 bytes with the
connection dropped; with "stall" the server sends 3000 bytes (N where the name begins with
"stall-N-") and then goes quiet. Over HTTP the
path "/redirect-ftp/<name>" answers with a redirect to an ftp:// address, and "/echo-headers"
with the agent the client named and whether it sent credentials; with --chunked files are sent in
chunks and no reply names a length; with --no-length no reply names a length either and a file ends
where the server closes the connection, so a "cut" file is 3000 bytes that end without an error,
and a name beginning with "endless" streams bytes until the client closes (or ENDLESS_FOR seconds
have passed); a HEAD of a name beginning with "silent" gets no answer for ENDLESS_FOR seconds. Over FTP a folder
"readonly" in the root takes no uploads; a file whose name begins with "long" is sent with
LONG_BY bytes more than its listed size, and one beginning with "short" ends cleanly after 3000
bytes; with --no-size the listings name no size (MLSD without the size fact, LIST with "-"), with
--no-size-command SIZE is refused; with --listing endless a listing never ends (until ENDLESS_FOR seconds or
ENDLESS_LISTING_BYTES have passed), with
--listing trickle it sends a line every TRICKLE_EVERY seconds for as long, with --listing silent it opens
the data connection and sends nothing for ENDLESS_FOR seconds. Nothing is logged.

A file whose name begins with "trickle" comes one byte every TRICKLE_BYTE_EVERY seconds (FTP and
HTTP). Over HTTP --reply CODE answers every HEAD and GET of a file (not of a folder) with that status: 204
and 304 bare, 206 with the first 3000 bytes of a 5000-byte range, a 3xx without a Location with a
small HTML page, 401/403/500 bare, "200-empty" a 200 with Content-Length 0, "html" a 200 web page
(text/html) with its true length and "html-untyped" the same page as application/octet-stream; with
--portal every HEAD and GET of a file is redirected (302) to the web page "/giris.html". Over FTP
--list-reply CODE answers MLSD and LIST with that reply, and --dead-data names a port nobody
listens on for every passive data connection, and --cwd-reply-names-folder refuses CWD into a
missing folder naming it ("550 /name: No such file or directory.", as proftpd does), and
--login-reply TEXT refuses every log-in with TEXT ("%s" stands for the user name), as a server
of another make words it.

Over HTTP --type TYPE sends every file (not a folder) with its true length under that Content-Type
("none": no Content-Type at all), and --encoding gzip sends it compressed in transit
(Content-Encoding: gzip, the length that of the compressed bytes, the same for HEAD), --encoding
broken says so but sends the bytes as they are. "/echo-headers" answers after a NUL byte, so that
its reply is no text.

    loopback_server.py proxy --root DIR --log FILE

is an HTTP proxy that tunnels CONNECT to 127.0.0.1 and carries a plain request for 127.0.0.1 there
(one request a connection); it refuses a CONNECT to another host with 403 and a plain request for
one with 502, or, with --unknown-host-status N, answers both with N and every --unknown-host-header
LINE, as a proxy that could not find the name. It appends every request line and header it receives
to FILE (as a proxy's log would keep them). With
--misbehave flood it answers any request with a status line and header lines without end, with
--misbehave drop it closes the connection without a word, with --misbehave garbage it answers with
bytes that are no HTTP (a TLS alert, as a port of another service would) and closes, with
--misbehave longline it answers with a status line and one header line of 10 MB.
"""
import argparse
import base64
import http.server
import os
import re
import signal
import sys
import time
import urllib.parse

CUT_AT = 3000
ENDLESS_FOR = 20
LONG_BY = 2000
ENDLESS_LISTING_BYTES = 64 * 1024 * 1024
TRICKLE_EVERY = 0.02
TRICKLE_BYTE_EVERY = 0.1
# A log-in page of the kind portals and hosting panels send in the place of a file: 64 bytes.
WEB_PAGE = b"<!DOCTYPE html>\n<html><head><title>Giris</title></head></html>\n\n"
assert len(WEB_PAGE) == 64


def misbehaviour(path):
    name = os.path.basename(path)
    if name.startswith("cut"):
        return "cut"
    if name.startswith("stall"):
        return "stall"
    if name.startswith("long"):
        return "long"
    if name.startswith("short"):
        return "short"
    if name.startswith("trickle"):
        return "trickle"
    return None


def cut_at(path):
    """Where a "cut" or "stall" file ends: CUT_AT bytes, or N for a name beginning "stall-N-"."""
    match = re.match(r"stall-(\d+)-", os.path.basename(path))
    return int(match.group(1)) if match else CUT_AT


def dead_port():
    """A port on 127.0.0.1 that nobody listens on (it was free a moment ago)."""
    import socket
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


def run_ftp(args):
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.filesystems import AbstractedFS
    from pyftpdlib.handlers import FTPHandler
    from pyftpdlib.servers import ThreadedFTPServer
    import logging

    logging.disable(logging.CRITICAL)

    class Wrapped:
        def __init__(self, f, kind):
            self._f = f
            self._kind = kind
            self._sent = 0
            self._end = cut_at(f.name)
            self.name = f.name
            self.closed = False

        def read(self, n):
            if self._kind == "trickle":
                time.sleep(TRICKLE_BYTE_EVERY)
                return self._f.read(1)
            if self._kind == "long":
                data = self._f.read(n)
                if not data and self._sent == 0:
                    self._sent = LONG_BY
                    return b"L" * LONG_BY
                return data
            if self._kind == "short" and self._sent >= CUT_AT:
                return b""
            if self._sent >= self._end:
                if self._kind == "cut":
                    raise OSError("connection dropped")
                for _ in range(400):
                    time.sleep(0.05)
                return b""
            data = self._f.read(min(n, self._end - self._sent))
            self._sent += len(data)
            return data

        def close(self):
            self.closed = True
            self._f.close()

        def __getattr__(self, attr):
            return getattr(self._f, attr)

    def silent():
        # The data connection stays open and carries nothing until ENDLESS_FOR seconds have passed.
        deadline = time.monotonic() + ENDLESS_FOR
        while time.monotonic() < deadline:
            time.sleep(0.1)
        yield b""

    def endless(line):
        deadline = time.monotonic() + ENDLESS_FOR
        n = 0
        sent = 0
        while time.monotonic() < deadline and sent < ENDLESS_LISTING_BYTES:
            n += 1
            text = line % n
            sent += len(text)
            yield text
            if args.listing == "trickle":
                time.sleep(TRICKLE_EVERY)

    class FS(AbstractedFS):
        def open(self, filename, mode):
            f = super().open(filename, mode)
            kind = misbehaviour(filename)
            if kind and "r" in mode:
                return Wrapped(f, kind)
            return f

        def format_mlsx(self, basedir, listing, perms, facts, ignore_err=True):
            if args.listing == "silent":
                return silent()
            if args.listing:
                return endless(b"type=file;size=1;modify=20260101000000; endless-%d.exe\r\n")
            if args.no_size:
                facts = [f for f in facts if f != "size"]
            return super().format_mlsx(basedir, listing, perms, facts, ignore_err)

        def format_list(self, basedir, listing, ignore_err=True):
            if args.listing == "silent":
                return silent()
            if args.listing:
                return endless(b"-rw-r--r--   1 owner group  1 Jan 01  2026 endless-%d.exe\r\n")
            lines = super().format_list(basedir, listing, ignore_err)
            if not args.no_size:
                return lines
            # The size column (the fifth) becomes "-".
            return (re.sub(rb"^(\S+\s+\d+\s+\S+\s+\S+\s+)\d+", rb"\1-", line) for line in lines)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    readonly = os.path.join(args.root, "readonly")
    if os.path.isdir(readonly):
        authorizer.override_perm(args.user, readonly, perm="elr", recursive=True)

    class Handler(FTPHandler):
        def ftp_MLSD(self, path):
            if args.list_reply:
                self.respond("%d Listing refused." % args.list_reply)
                return
            return super().ftp_MLSD(path)

        def ftp_LIST(self, path):
            if args.list_reply:
                self.respond("%d Listing refused." % args.list_reply)
                return
            return super().ftp_LIST(path)

        def ftp_PASV(self, line):
            if args.dead_data:
                port = dead_port()
                self.respond("227 Entering passive mode (127,0,0,1,%d,%d)." % (port >> 8, port & 0xFF))
                return
            return super().ftp_PASV(line)

        def ftp_EPSV(self, line):
            if args.dead_data:
                self.respond("229 Entering extended passive mode (|||%d|)." % dead_port())
                return
            return super().ftp_EPSV(line)

        def ftp_CWD(self, path):
            if args.cwd_reply_names_folder and not self.fs.isdir(path):
                self.respond("550 %s: No such file or directory." % self.fs.fs2ftp(path))
                return None
            return super().ftp_CWD(path)

        def ftp_PASS(self, line):
            if args.login_reply:
                text = args.login_reply.replace("%s", self.username or "")
                self.respond(text)
                if text.startswith("421"):
                    self.close_when_done()
                return
            return super().ftp_PASS(line)

        def ftp_SIZE(self, path):
            if args.no_size_command:
                self.respond("550 SIZE not allowed.")
                return
            return super().ftp_SIZE(path)

    Handler.authorizer = authorizer
    Handler.abstracted_fs = FS
    Handler.banner = "loopback"
    Handler.use_sendfile = False
    Handler.passive_ports = None
    if args.no_mlsd:
        Handler.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items() if k not in ("MLSD", "MLST")}
    server = ThreadedFTPServer(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.address[1], flush=True)
    server.serve_forever()


def run_http(args):
    root = args.root
    expected = None
    if args.user:
        expected = "Basic " + base64.b64encode(("%s:%s" % (args.user, args.password)).encode()).decode()

    class Handler(http.server.SimpleHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def __init__(self, *a, **kw):
            super().__init__(*a, directory=root, **kw)

        def log_message(self, *a):
            pass

        def authorised(self):
            if expected is None or self.headers.get("Authorization") == expected:
                return True
            self.send_response(401)
            self.send_header("WWW-Authenticate", 'Basic realm="loopback"')
            self.send_header("Content-Length", "0")
            self.end_headers()
            return False

        def send_chunked(self, with_body):
            path = self.translate_path(self.path)
            if not os.path.isfile(path):
                self.send_error(404)
                return
            with open(path, "rb") as f:
                data = f.read()
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Last-Modified", self.date_time_string(int(os.path.getmtime(path))))
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            if not with_body:
                return
            for i in range(0, len(data), 1000):
                piece = data[i:i + 1000]
                self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
            self.wfile.write(b"0\r\n\r\n")
            self.wfile.flush()

        # A reply that names no length and ends where the connection closes.
        def send_unsized(self, with_body):
            endless = os.path.basename(self.path).startswith("endless")
            path = self.translate_path(self.path)
            if not endless and not os.path.isfile(path):
                self.send_error(404)
                return
            self.close_connection = True
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            if not endless:
                self.send_header("Last-Modified", self.date_time_string(int(os.path.getmtime(path))))
            self.send_header("Connection", "close")
            self.end_headers()
            if not with_body:
                return
            if not endless:
                with open(path, "rb") as f:
                    data = f.read()
                self.wfile.write(data[:CUT_AT] if misbehaviour(self.path) == "cut" else data)
                self.wfile.flush()
                return
            block = b"\x5a" * 65536
            deadline = time.monotonic() + ENDLESS_FOR
            try:
                while time.monotonic() < deadline:
                    self.wfile.write(block)
            except OSError:
                pass

        # A web page, with its true length, in the place of the file; True when it was sent.
        def web_page(self, with_body):
            portal = args.portal and os.path.isfile(self.translate_path(self.path))
            if portal:
                self.send_response(302)
                self.send_header("Location", "/giris.html")
                self.send_header("Content-Length", "0")
                self.end_headers()
                return True
            page = self.path == "/giris.html" and args.portal
            typed = args.reply == "html" and os.path.isfile(self.translate_path(self.path))
            untyped = args.reply == "html-untyped" and os.path.isfile(self.translate_path(self.path))
            if not (page or typed or untyped):
                return False
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream" if untyped else "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(WEB_PAGE)))
            self.end_headers()
            if with_body:
                self.wfile.write(WEB_PAGE)
            return True

        # The file under --type and --encoding; True when it was sent.
        def typed_file(self, with_body):
            path = self.translate_path(self.path)
            if not (args.type or args.encoding) or not os.path.isfile(path):
                return False
            with open(path, "rb") as f:
                data = f.read()
            if args.encoding == "gzip":
                import gzip
                data = gzip.compress(data, mtime=0)
            self.send_response(200)
            if args.type != "none":
                self.send_header("Content-Type", args.type or "application/octet-stream")
            if args.encoding:
                self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            if with_body:
                self.wfile.write(data)
            return True

        # The --reply status instead of the file; True when it was sent.
        def canned_reply(self, with_body):
            if not args.reply or args.reply.startswith("html") or not os.path.isfile(self.translate_path(self.path)):
                return False
            code = 200 if args.reply == "200-empty" else int(args.reply)
            body = b""
            self.send_response(code)
            if code == 206:
                path = self.translate_path(self.path)
                with open(path, "rb") as f:
                    body = f.read()[:CUT_AT]
                self.send_header("Content-Range", "bytes 0-%d/5000" % (CUT_AT - 1))
            elif 300 <= code < 400 and code != 304:
                body = b"<html>tasindi</html>\r\n"
                self.send_header("Content-Type", "text/html")
            if code not in (204, 304):
                self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if with_body and body:
                self.wfile.write(body)
            return True

        # The file's bytes, after a 200 header that names their length.
        def send_sized_header(self):
            path = self.translate_path(self.path)
            with open(path, "rb") as f:
                data = f.read()
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            return data

        def send_trickle(self):
            data = self.send_sized_header()
            try:
                for i in range(len(data)):
                    self.wfile.write(data[i:i + 1])
                    self.wfile.flush()
                    time.sleep(TRICKLE_BYTE_EVERY)
            except OSError:
                pass
            self.close_connection = True

        def do_HEAD(self):
            if not self.authorised():
                return
            if self.web_page(False):
                return
            if self.canned_reply(False):
                return
            if self.typed_file(False):
                return
            if os.path.basename(self.path).startswith("silent"):
                time.sleep(ENDLESS_FOR)  # no answer at all
                return
            if args.no_length:
                self.send_unsized(False)
                return
            if args.chunked:
                self.send_chunked(False)
                return
            super().do_HEAD()

        def do_GET(self):
            if not self.authorised():
                return
            if self.path == "/echo-headers":
                body = b"\0agent=" + self.headers.get("User-Agent", "").encode("latin-1") + b"\n"
                body += b"auth=" + (b"yes" if "Authorization" in self.headers else b"no") + b"\n"
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
                return
            if self.path.startswith("/redirect-ftp/"):
                self.send_response(302)
                self.send_header("Location", "ftp://127.0.0.1:9/" + self.path.split("/")[-1])
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            if self.web_page(True):
                return
            if self.canned_reply(True):
                return
            if self.typed_file(True):
                return
            if args.no_length:
                self.send_unsized(True)
                return
            kind = misbehaviour(self.path)
            if kind == "trickle":
                self.send_trickle()
                return
            if kind is None and args.chunked:
                self.send_chunked(True)
                return
            if kind is None:
                super().do_GET()
                return
            data = self.send_sized_header()
            self.wfile.write(data[:cut_at(self.path)])
            self.wfile.flush()
            if kind == "stall":
                time.sleep(20)
            self.close_connection = True

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


def run_proxy(args):
    import socket
    import socketserver
    import threading

    log_lock = threading.Lock()

    def relay(a, b):
        try:
            while True:
                data = a.recv(65536)
                if not data:
                    break
                b.sendall(data)
        except OSError:
            pass
        for s in (a, b):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    class Handler(socketserver.BaseRequestHandler):
        def handle(self):
            conn = self.request
            head = b""
            while b"\r\n\r\n" not in head:
                data = conn.recv(4096)
                if not data:
                    break
                head += data
            request, _, rest = head.partition(b"\r\n\r\n")
            if args.log:
                with log_lock, open(args.log, "ab") as log:
                    log.write(request + b"\r\n\r\n")
            if args.misbehave == "drop":
                return
            if args.misbehave == "garbage":
                conn.sendall(b"\x15\x03\x01\x00\x02\x02\x50")
                return
            if args.misbehave == "longline":
                try:
                    conn.sendall(b"HTTP/1.1 200 OK\r\nX-Pad: " + b"a" * (10 * 1024 * 1024) + b"\r\n\r\n")
                except OSError:
                    pass
                return
            if args.misbehave == "flood":
                try:
                    conn.sendall(b"HTTP/1.1 200 Connection established\r\n")
                    n = 0
                    while True:
                        n += 1
                        conn.sendall(b"X-Flood-%d: %s\r\n" % (n, b"a" * 100))
                except OSError:
                    return
            words = request.split(b"\r\n", 1)[0].split()
            if len(words) < 3:
                conn.sendall(b"HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
                return
            tunnel = words[0] == b"CONNECT"
            target = urllib.parse.urlsplit(("//" if tunnel else "") + words[1].decode("latin-1"))
            if target.hostname not in ("127.0.0.1", "localhost"):
                if args.unknown_host_status:
                    lines = ["HTTP/1.1 %d Name Not Found" % args.unknown_host_status] + args.unknown_host_header
                    conn.sendall(("\r\n".join(lines) + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n").encode())
                elif tunnel:
                    conn.sendall(b"HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
                else:
                    conn.sendall(b"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
                return
            try:
                upstream = socket.create_connection(("127.0.0.1", target.port or 80), timeout=10)
                upstream.settimeout(None)
            except OSError:
                conn.sendall(b"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
                return
            if tunnel:
                conn.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
            else:
                # The request goes on as the server's own: its path alone, the connection closed after it.
                path = (target.path or "/") + ("?" + target.query if target.query else "")
                others = [line for line in request.split(b"\r\n")[1:]
                          if not line.lower().startswith((b"proxy-connection:", b"connection:"))]
                upstream.sendall(b"\r\n".join([b"%s %s %s" % (words[0], path.encode("latin-1"), words[2])] + others
                                               + [b"Connection: close", b"", b""]))
            if rest:
                upstream.sendall(rest)
            other = threading.Thread(target=relay, args=(upstream, conn), daemon=True)
            other.start()
            relay(conn, upstream)
            other.join()
            upstream.close()

    class Server(socketserver.ThreadingTCPServer):
        daemon_threads = True
        allow_reuse_address = True

    server = Server(("127.0.0.1", 0), Handler)
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


def run_silent(args):
    import socket
    import threading

    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print("PORT %d" % listener.getsockname()[1], flush=True)
    held = []
    while True:
        conn, _ = listener.accept()
        if args.banner:
            conn.sendall(args.banner.encode() + b"\r\n")
        held.append(conn)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("kind", choices=["ftp", "http", "silent", "proxy"])
    p.add_argument("--root", required=True)
    p.add_argument("--user", default="")
    p.add_argument("--password", default="")
    p.add_argument("--no-mlsd", action="store_true")
    p.add_argument("--chunked", action="store_true")
    p.add_argument("--no-length", action="store_true")
    p.add_argument("--no-size", action="store_true")
    p.add_argument("--no-size-command", action="store_true")
    p.add_argument("--listing", choices=["endless", "trickle", "silent"])
    p.add_argument("--reply", choices=["204", "206", "304", "300", "302", "303", "307", "200-empty",
                                       "401", "403", "500", "html", "html-untyped"])
    p.add_argument("--portal", action="store_true")
    p.add_argument("--misbehave", choices=["flood", "drop", "garbage", "longline"])
    p.add_argument("--login-reply")
    p.add_argument("--type")
    p.add_argument("--encoding", choices=["gzip", "broken"])
    p.add_argument("--list-reply", type=int)
    p.add_argument("--dead-data", action="store_true")
    p.add_argument("--cwd-reply-names-folder", action="store_true")
    p.add_argument("--log")
    p.add_argument("--banner")
    p.add_argument("--unknown-host-status", type=int)
    p.add_argument("--unknown-host-header", action="append", default=[])
    args = p.parse_args()
    signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
    try:
        {"ftp": run_ftp, "http": run_http, "silent": run_silent, "proxy": run_proxy}[args.kind](args)
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
