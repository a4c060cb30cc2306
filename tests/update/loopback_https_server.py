#!/usr/bin/env python3
"""An HTTPS server on 127.0.0.1 for the update checker's tests.

usage: loopback_https_server.py CERTIFICATE KEY ROOT

Serves the files under ROOT and prints the port it listens on as its first line. Some paths
behave like a troubled server:
  /stall/...        reads the request and never answers
  /slow/NAME        sends ROOT/NAME in 16 KiB pieces, 40 ms apart
  /redirect/NAME    answers 302 with Location /NAME
A missing file answers 404.
"""
import http.server
import os
import ssl
import sys
import time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        if path.startswith("/stall/"):
            time.sleep(3600)
            return
        if path.startswith("/redirect/"):
            self.send_response(302)
            self.send_header("Location", "/" + path[len("/redirect/"):])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        slow = path.startswith("/slow/")
        if slow:
            path = "/" + path[len("/slow/"):]
        root = os.path.realpath(sys.argv[3])
        file = os.path.realpath(os.path.join(root, path.lstrip("/")))
        if not file.startswith(root + os.sep) or not os.path.isfile(file):
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        with open(file, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        piece = 16384 if slow else len(body) or 1
        for start in range(0, len(body), piece):
            self.wfile.write(body[start:start + piece])
            self.wfile.flush()
            if slow:
                time.sleep(0.04)


def main():
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[1], sys.argv[2])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
