#!/usr/bin/env python3
"""HTTPS servers on 127.0.0.1 for tests, one per certificate and key given as CERT:KEY.

Prints the ports on one line, in the order given, then serves until its standard input ends
(the test closed it or died) or a minute has passed, whichever comes first.
"""
import gzip
import http.server
import os
import ssl
import sys
import threading

LIFETIME_SECONDS = 60


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body, extra=()):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("X-Test", "yes")
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def reply(self, body_in=b""):
        if self.path == "/ok":
            self.answer(200, b"hello secure")
        elif self.path == "/moved":
            self.answer(302, b"", [("Location", "/ok")])
        elif self.path == "/chunked":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.send_header("X-Test", "yes")
            self.end_headers()
            for part in (b"hello, ", b"secure world"):
                self.wfile.write(b"%x\r\n%s\r\n" % (len(part), part))
                self.wfile.flush()
            self.wfile.write(b"0\r\n\r\n")
        elif self.path == "/gzip":
            self.answer(200, gzip.compress(b"packed " * 1000), [("Content-Encoding", "gzip")])
        elif self.path == "/echo":
            lines = "".join("%s: %s\r\n" % pair for pair in self.headers.items())
            head = "%s %s\r\n%s\r\n" % (self.command, self.path, lines)
            self.answer(200, head.encode() + body_in)
        else:
            self.answer(404, b"not here")

    def do_GET(self):
        self.reply()

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        self.reply(self.rfile.read(length))

    do_PUT = do_POST


def serve(pair):
    cert, key = pair.split(":")
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


def main():
    threading.Timer(LIFETIME_SECONDS, lambda: os._exit(0)).start()
    ports = [serve(pair) for pair in sys.argv[1:]]
    print(" ".join(str(p) for p in ports), flush=True)
    sys.stdin.read()
    os._exit(0)


if __name__ == "__main__":
    main()
