#!/usr/bin/python3
"""Real servers from Debian for the updater's tests, each started here on 127.0.0.1 with a
configuration of its own in a temporary folder and a free port, and stopped again.

    real_server.py vsftpd --root DIR [--tls-only] [--max-clients N]
        anonymous FTP (user "anonymous", any password) whose log-in folder is DIR; with --tls-only
        the server takes encrypted log-ins only, as a server that requires TLS does; with
        --max-clients it serves N connections at a time and answers any more with its 421
    real_server.py squid [--tunnel-port N ...]
    real_server.py tinyproxy [--tunnel-port N ...]
        an HTTP proxy with the package's own rule for CONNECT: tunnels to port 443 (and 563) only,
        and to each port N its administrator allows besides
    real_server.py lighttpd --root DIR --coding gzip|deflate|br|zstd|identity [--rate KB]
    real_server.py nginx --root DIR --coding gzip|br|gzip-static
    real_server.py apache2 --root DIR --coding gzip|br
        a web server whose folder is DIR, every file typed application/octet-stream and compressed
        in transit in the one coding named, where the client accepts it: lighttpd's mod_deflate,
        nginx's gzip and brotli filters, Apache's mod_deflate and mod_brotli; nginx's gzip-static
        sends NAME.gz, where it lies beside NAME, as NAME in gzip (HEAD and GET with its length)

Prints "PORT <n>" once the server takes connections, or "MISSING <file>" and ends where the
program, or the module its coding needs, is not installed. The servers never run as the superuser:
started by root, they run as "nobody" (the folder they serve must then be readable by all). The
server ends, and its folder goes, when this script gets SIGTERM or when its standard input closes
(the test that started it ended, however it ended); started by root, it also ends with this script.
"""
import argparse
import ctypes
import os
import pwd
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

PROGRAMS = {"vsftpd": "/usr/sbin/vsftpd", "squid": "/usr/sbin/squid", "tinyproxy": "/usr/bin/tinyproxy",
            "lighttpd": "/usr/sbin/lighttpd", "nginx": "/usr/sbin/nginx", "apache2": "/usr/sbin/apache2"}
# The modules a coding needs beside the program (they come in packages of their own).
MODULES = {("lighttpd", None): "/usr/lib/lighttpd/mod_deflate.so",
           ("nginx", "br"): "/usr/lib/nginx/modules/ngx_http_brotli_filter_module.so",
           ("apache2", "gzip"): "/usr/lib/apache2/modules/mod_deflate.so",
           ("apache2", "br"): "/usr/lib/apache2/modules/mod_brotli.so"}
APACHE_MODULES = "/usr/lib/apache2/modules"
START_SECONDS = 20
PR_SET_PDEATHSIG = 1


def free_port():
    probe = socket.socket()
    probe.bind(("127.0.0.1", 0))
    port = probe.getsockname()[1]
    probe.close()
    return port


def vsftpd_config(folder, port, args):
    empty = os.path.join(folder, "empty")
    os.mkdir(empty)
    lines = [
        "listen=YES", "listen_ipv6=NO", "listen_address=127.0.0.1", "listen_port=%d" % port,
        "background=NO", "run_as_launching_user=YES", "isolate=NO", "isolate_network=NO",
        "seccomp_sandbox=NO", "secure_chroot_dir=%s" % empty,
        "anonymous_enable=YES", "no_anon_password=YES", "anon_root=%s" % args.root,
        "local_enable=NO", "write_enable=NO", "pasv_enable=YES", "pasv_address=127.0.0.1",
        "xferlog_enable=NO", "vsftpd_log_file=/dev/null", "dirmessage_enable=NO",
    ]
    if args.max_clients:
        lines.append("max_clients=%d" % args.max_clients)
    if args.tls_only:
        key = os.path.join(folder, "key.pem")
        cert = os.path.join(folder, "cert.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                        "-subj", "/CN=127.0.0.1", "-days", "2"], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        lines += ["ssl_enable=YES", "allow_anon_ssl=YES", "force_anon_logins_ssl=YES", "force_anon_data_ssl=YES",
                  "rsa_cert_file=%s" % cert, "rsa_private_key_file=%s" % key]
    conf = os.path.join(folder, "vsftpd.conf")
    with open(conf, "w") as f:
        f.write("\n".join(lines) + "\n")
    return [PROGRAMS["vsftpd"], conf]


def squid_config(folder, port, args):
    conf = os.path.join(folder, "squid.conf")
    with open(conf, "w") as f:
        f.write("\n".join([
            "http_port 127.0.0.1:%d" % port,
            "pid_filename %s" % os.path.join(folder, "squid.pid"),
            "cache_log %s" % os.path.join(folder, "cache.log"),
            "access_log none", "cache deny all", "cache_mem 8 MB", "coredump_dir %s" % folder,
            "icp_port 0", "htcp_port 0", "pinger_enable off", "shutdown_lifetime 0 seconds",
            "dns_nameservers 127.0.0.1",
            # The package's own rules for the tunnel, as a default installation has them.
            "acl SSL_ports port %s" % " ".join(str(p) for p in [443] + args.tunnel_port),
            "acl CONNECT method CONNECT",
            "http_access deny CONNECT !SSL_ports", "http_access allow localhost", "http_access deny all",
        ]) + "\n")
    return [PROGRAMS["squid"], "-N", "-f", conf]


def tinyproxy_config(folder, port, args):
    conf = os.path.join(folder, "tinyproxy.conf")
    with open(conf, "w") as f:
        f.write("\n".join([
            "Port %d" % port, "Listen 127.0.0.1", "Timeout 30", "MaxClients 10", "Allow 127.0.0.1",
            # The package's own ports for CONNECT.
            "ConnectPort 443", "ConnectPort 563",
        ] + ["ConnectPort %d" % p for p in args.tunnel_port] + [
            "LogLevel Critical", 'LogFile "%s"' % os.path.join(folder, "tinyproxy.log"),
        ]) + "\n")
    return [PROGRAMS["tinyproxy"], "-d", "-c", conf]


def lighttpd_config(folder, port, args):
    conf = os.path.join(folder, "lighttpd.conf")
    coding = [] if args.coding == "identity" else [
        'server.modules = ("mod_deflate")',
        'deflate.mimetypes = ("application/octet-stream")',
        'deflate.allowed-encodings = ("%s")' % args.coding,
    ]
    rate = ["connection.kbytes-per-second = %d" % args.rate] if args.rate else []
    with open(conf, "w") as f:
        f.write("\n".join([
            'server.document-root = "%s"' % args.root, 'server.bind = "127.0.0.1"', "server.port = %d" % port,
            'mimetype.assign = ("" => "application/octet-stream")',
            # Files change under the same name from one request to the next.
            'server.stat-cache-engine = "disable"',
        ] + coding + rate) + "\n")
    return [PROGRAMS["lighttpd"], "-D", "-f", conf]


def nginx_config(folder, port, args):
    conf = os.path.join(folder, "nginx.conf")
    coding = {"gzip": ["gzip on;", "gzip_types application/octet-stream;", "gzip_min_length 0;"],
              "gzip-static": ["gzip_static on;"],
              "br": ["brotli on;", "brotli_types application/octet-stream;", "brotli_min_length 0;"]}[args.coding]
    modules = ["load_module %s;" % MODULES[("nginx", "br")]] if args.coding == "br" else []
    temps = ["%s_temp_path %s;" % (kind, os.path.join(folder, kind))
             for kind in ("client_body", "proxy", "fastcgi", "uwsgi", "scgi")]
    with open(conf, "w") as f:
        f.write("\n".join(modules + [
            "daemon off;", "master_process off;", "pid %s;" % os.path.join(folder, "nginx.pid"),
            "error_log stderr;", "events {}",
            "http {", "access_log off;", "default_type application/octet-stream;", "types {}",
        ] + temps + [
            "server {", "listen 127.0.0.1:%d;" % port, "root %s;" % args.root,
        ] + coding + ["}", "}"]) + "\n")
    return [PROGRAMS["nginx"], "-p", folder, "-e", "stderr", "-c", conf]


def apache2_config(folder, port, args):
    conf = os.path.join(folder, "apache2.conf")
    modules = ["mpm_event", "authz_core", "mime", "filter"] + ({"gzip": ["deflate"], "br": ["brotli"]}[args.coding])
    filter_name = {"gzip": "DEFLATE", "br": "BROTLI_COMPRESS"}[args.coding]
    with open(conf, "w") as f:
        f.write("\n".join(["LoadModule %s_module %s/mod_%s.so" % (m, APACHE_MODULES, m) for m in modules] + [
            'ServerRoot "%s"' % folder, 'DefaultRuntimeDir "%s"' % folder, "ServerName 127.0.0.1",
            "Listen 127.0.0.1:%d" % port, 'PidFile "%s"' % os.path.join(folder, "apache2.pid"),
            'ErrorLog "%s"' % os.path.join(folder, "error.log"), "TypesConfig /dev/null",
            'DocumentRoot "%s"' % args.root,
            '<Directory "%s">' % args.root, "Require all granted", "</Directory>",
            "ForceType application/octet-stream",
            "AddOutputFilterByType %s application/octet-stream" % filter_name,
        ]) + "\n")
    return [PROGRAMS["apache2"], "-f", conf, "-DFOREGROUND"]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("kind", choices=sorted(PROGRAMS))
    p.add_argument("--root")
    p.add_argument("--tls-only", action="store_true")
    p.add_argument("--max-clients", type=int)
    p.add_argument("--coding")
    p.add_argument("--rate", type=int)
    p.add_argument("--tunnel-port", type=int, action="append", default=[])
    args = p.parse_args()

    program = PROGRAMS[args.kind]
    module = MODULES.get((args.kind, args.coding), MODULES.get((args.kind, None)))
    missing = program if not os.access(program, os.X_OK) else module if module and not os.path.exists(module) else None
    if missing:
        print("MISSING %s" % missing, flush=True)
        return 0

    folder = tempfile.mkdtemp(prefix="vexo-%s-" % args.kind)
    as_root = os.geteuid() == 0
    nobody = pwd.getpwnam("nobody") if as_root else None
    port = free_port()
    command = {"vsftpd": vsftpd_config, "squid": squid_config, "tinyproxy": tinyproxy_config,
               "lighttpd": lighttpd_config, "nginx": nginx_config, "apache2": apache2_config}[args.kind](
        folder, port, args)
    if as_root:
        # The server writes its logs here and reads its configuration, owned by the user it runs
        # as (vsftpd takes no configuration another user owns).
        os.chmod(folder, 0o755)
        for base, dirs, files in os.walk(folder):
            for name in dirs + files:
                os.chown(os.path.join(base, name), nobody.pw_uid, nobody.pw_gid)
        os.chown(folder, nobody.pw_uid, nobody.pw_gid)

    libc = ctypes.CDLL(None, use_errno=True)

    def become_nobody():
        if as_root:
            os.setgroups([])
            os.setgid(nobody.pw_gid)
            os.setuid(nobody.pw_uid)
        # Set after the change of user, which clears it: the server ends with this script.
        libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)

    errors = open(os.path.join(folder, "errors.txt"), "w+b")
    server = subprocess.Popen(command, cwd=folder, stdin=subprocess.DEVNULL, stdout=errors, stderr=errors,
                              preexec_fn=become_nobody)
    # Only the main thread stops the server: a signal or the end of the standard input asks it to.
    asked = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: asked.set())
    signal.signal(signal.SIGINT, lambda *_: asked.set())

    def stop():
        if server.poll() is None:
            server.terminate()
            try:
                server.wait(1)
            except subprocess.TimeoutExpired:
                server.kill()  # nothing it holds needs saving
                server.wait()
        shutil.rmtree(folder, ignore_errors=True)

    deadline = time.monotonic() + START_SECONDS
    while True:
        if server.poll() is not None:
            errors.seek(0)
            sys.stderr.write("%s ended at its start: %s\n" % (args.kind, errors.read().decode("utf-8", "replace")))
            stop()
            return 1
        if asked.is_set():
            stop()
            return 0
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            break
        except OSError:
            if time.monotonic() > deadline:
                sys.stderr.write("%s takes no connections on port %d\n" % (args.kind, port))
                stop()
                return 1
            time.sleep(0.05)
    print("PORT %d" % port, flush=True)

    def watch_input():
        try:
            while os.read(0, 4096):
                pass
        except OSError:
            pass
        asked.set()

    threading.Thread(target=watch_input, daemon=True).start()
    while not asked.wait(0.2) and server.poll() is None:
        pass
    stop()
    return 0


if __name__ == "__main__":
    code = main()
    sys.stdout.flush()
    os._exit(code)  # the thread still reading the standard input goes with the process
