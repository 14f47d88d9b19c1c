#!/usr/bin/env python3
"""The update server of the tests: HTTPS on 127.0.0.1, serving the files of one folder.

    python3 update_server.py --root DIR --cert CERT.pem --key KEY.pem --port-file FILE

It listens on a free port of 127.0.0.1 only and writes that port to FILE once it listens. GET /NAME
answers with the file DIR/NAME. How it answers can be changed per path while it runs: every
request reads DIR/behaviour.json afresh, an object from the path ("/update.ini") to its options:

    status          the status code (200); the body is sent all the same
    body            this text (UTF-8) instead of the file
    garbage         N bytes of junk holding neither '[' nor a line break, streamed
    chunked         chunked transfer encoding, no Content-Length
    no_length       no Content-Length: the body ends where the connection closes
    close_after     announce the whole length, close the connection after N bytes of body
    silent          read the request and never answer, holding the connection open
    endless_header  a status line, then one header line that never ends, until the client leaves
    redirect        answer 302 (or "status") with this Location and an empty body
    chunk_delay_ms  wait this long between blocks of 64 KiB

Every request is appended to DIR/requests.log as one JSON line {"method", "path", "headers"}.
The server ends on SIGTERM or SIGINT.
"""

import argparse
import http.server
import json
import os
import random
import signal
import socketserver
import ssl
import sys
import threading
import time
import traceback
from urllib.parse import unquote, urlsplit

BEHAVIOUR_FILE = "behaviour.json"
REQUEST_LOG = "requests.log"

# Big blocks keep the per-block cost out of a 50 MB download; a delayed body goes in small ones so
# that a client can stop it part of the way through.
BLOCK = 1024 * 1024
DELAYED_BLOCK = 64 * 1024

# Junk for "garbage": fixed random bytes with every '[' and line break replaced, so that no reader
# finds a section header or the end of a line in it. Blocks start at shifting offsets of the pool.
_JUNK_POOL_SIZE = 2 * BLOCK
_junk_pool = None
_junk_lock = threading.Lock()


def junk_pool():
    global _junk_pool
    with _junk_lock:
        if _junk_pool is None:
            raw = random.Random(0x484C).randbytes(_JUNK_POOL_SIZE)
            _junk_pool = memoryview(raw.translate(bytes.maketrans(b"[\n\r", b"]_-")))
        return _junk_pool


def junk_blocks(size, block):
    pool = junk_pool()
    index = 0
    while size > 0:
        length = min(block, size)
        start = (index * 40_503) % (_JUNK_POOL_SIZE - block)
        yield pool[start:start + length]
        size -= length
        index += 1


def file_blocks(path, block):
    with open(path, "rb") as file:
        while True:
            data = file.read(block)
            if not data:
                return
            yield data


def text_blocks(data, block):
    view = memoryview(data)
    for start in range(0, len(data), block):
        yield view[start:start + block]


def content_type(name, data_start=b""):
    if data_start.lstrip().startswith(b"<"):
        return "text/html; charset=utf-8"
    if name.endswith((".ini", ".txt")):
        return "text/plain; charset=utf-8"
    return "application/octet-stream"


def error_page(status):
    reason = http.server.BaseHTTPRequestHandler.responses.get(status, ("Error",))[0]
    return (f"<!DOCTYPE html>\n<html><head><title>{status} {reason}</title></head>\n"
            f"<body><h1>{status} {reason}</h1></body></html>\n").encode()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Headers and body go out as separate writes; without this, a small answer waits for the
    # client's delayed acknowledgement of the headers (some 40 ms) on every kept-alive request.
    disable_nagle_algorithm = True

    def version_string(self):
        return "HoraluxTestServer/1"

    def setup(self):
        # The TLS handshake runs here, in the connection's own thread: a client that stalls or gives
        # up during it (one that does not trust the certificate) holds up no one else.
        self.request.settimeout(10)
        self.request = self.server.tls.wrap_socket(self.request, server_side=True)
        self.request.settimeout(None)
        super().setup()

    def finish(self):
        try:
            super().finish()
        finally:
            self.close_tls()

    def close_tls(self):
        """Ends the connection with a proper TLS close, so that a body cut short or ended by the
        closing looks to the client like what it is and not like a broken connection."""
        connection = self.request
        try:
            connection.settimeout(1)
            connection = connection.unwrap()
        except (OSError, ValueError):
            pass
        try:
            connection.close()
        except OSError:
            pass

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        self.log_request_line()
        try:
            behaviour = self.behaviour()
        except (OSError, ValueError) as error:
            print(f"update server: unreadable {BEHAVIOUR_FILE}: {error}", file=sys.stderr)
            self.answer(500, {"no_length": False}, "", [error_page(500)], len(error_page(500)))
            return
        if behaviour.get("silent"):
            self.hold()
            return
        if behaviour.get("endless_header"):
            self.endless_header(float(behaviour.get("chunk_delay_ms", 0)) / 1000)
            return
        if "redirect" in behaviour:
            self.send_response(int(behaviour.get("status", 302)))
            self.send_header("Location", str(behaviour["redirect"]))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return

        name = self.file_name()
        block = DELAYED_BLOCK if behaviour.get("chunk_delay_ms") else BLOCK
        status = int(behaviour.get("status", 200))
        if "garbage" in behaviour:
            size = int(behaviour["garbage"])
            blocks, first = junk_blocks(size, block), b""
        elif "body" in behaviour:
            data = str(behaviour["body"]).encode()
            size, blocks, first = len(data), text_blocks(data, block), data[:64]
        elif name and os.path.isfile(os.path.join(self.server.root, name)):
            path = os.path.join(self.server.root, name)
            size, blocks, first = os.path.getsize(path), file_blocks(path, block), b""
        else:
            data = error_page(404 if status == 200 else status)
            status = 404 if status == 200 else status
            size, blocks, first = len(data), [data], data
        self.answer(status, behaviour, name or "", blocks, size, first)

    def answer(self, status, behaviour, name, blocks, size, first=b""):
        chunked = bool(behaviour.get("chunked"))
        no_length = bool(behaviour.get("no_length"))
        close_after = behaviour.get("close_after")
        delay = float(behaviour.get("chunk_delay_ms", 0)) / 1000

        self.send_response(status)
        self.send_header("Content-Type", content_type(name, first))
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        elif no_length:
            self.send_header("Connection", "close")
        else:
            self.send_header("Content-Length", str(size))
        self.end_headers()

        left = int(close_after) if close_after is not None else None
        for index, data in enumerate(blocks):
            if index and delay:
                time.sleep(delay)
            if left is not None:
                data = data[:left]
                left -= len(data)
            if chunked and data:
                self.wfile.write(b"%x\r\n" % len(data))
                self.wfile.write(data)
                self.wfile.write(b"\r\n")
            elif data:
                self.wfile.write(data)
            if left == 0:
                break
        if left is not None or no_length:
            self.close_connection = True
        elif chunked:
            self.wfile.write(b"0\r\n\r\n")

    def hold(self):
        """Never answers: waits until the client closes the connection (or the server ends)."""
        self.close_connection = True
        try:
            while self.rfile.read1(65536):
                pass
        except OSError:
            pass

    def endless_header(self, delay):
        """Sends junk as the value of one header, for ever: the client must give up on its own."""
        self.close_connection = True
        block = DELAYED_BLOCK if delay else BLOCK
        try:
            self.wfile.write(b"HTTP/1.1 200 OK\r\nX-Endless: ")
            for data in junk_blocks(1 << 62, block):
                self.wfile.write(data)
                if delay:
                    time.sleep(delay)
        except OSError:
            pass

    def file_name(self):
        """The plain file name the path asks for, or None for anything else (a sub-folder, a way
        out of the folder, the server's own files)."""
        name = unquote(urlsplit(self.path).path)
        if not name.startswith("/"):
            return None
        name = name[1:]
        if (not name or "/" in name or "\\" in name or "\0" in name or name in (".", "..")
                or name in (BEHAVIOUR_FILE, REQUEST_LOG)):
            return None
        return name

    def behaviour(self):
        try:
            with open(os.path.join(self.server.root, BEHAVIOUR_FILE), encoding="utf-8") as file:
                table = json.load(file)
        except FileNotFoundError:
            return {}
        path = urlsplit(self.path).path
        return table.get(path) or {}

    def log_request_line(self):
        headers = {}
        for key, value in self.headers.items():
            headers[key] = f"{headers[key]}, {value}" if key in headers else value
        line = json.dumps({"method": self.command, "path": self.path, "headers": headers}) + "\n"
        with self.server.log_lock, open(os.path.join(self.server.root, REQUEST_LOG), "a",
                                        encoding="utf-8") as log:
            log.write(line)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    block_on_close = False
    request_queue_size = 64

    def __init__(self, root, tls):
        self.root = root
        self.tls = tls
        self.log_lock = threading.Lock()
        super().__init__(("127.0.0.1", 0), Handler)

    def server_bind(self):
        # Without the name lookup of the address that the base class makes.
        socketserver.TCPServer.server_bind(self)
        self.server_name, self.server_port = self.server_address[:2]

    def handle_error(self, request, client_address):
        # A client that leaves, refuses the certificate or is cut off is part of the tests.
        error = sys.exc_info()[1]
        if isinstance(error, (ConnectionError, TimeoutError, ssl.SSLError)):
            return
        print("update server: error while answering a request:", file=sys.stderr)
        traceback.print_exc(file=sys.stderr)


def write_atomically(path, text):
    temporary = f"{path}.{os.getpid()}.tmp"
    with open(temporary, "w", encoding="utf-8") as file:
        file.write(text)
    os.replace(temporary, path)


def main():
    parser = argparse.ArgumentParser(description="HTTPS server of the update tests")
    parser.add_argument("--root", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--port-file", required=True)
    arguments = parser.parse_args()

    tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    tls.load_cert_chain(arguments.cert, arguments.key)
    tls.set_alpn_protocols(["http/1.1"])

    server = Server(os.path.abspath(arguments.root), tls)
    stop = threading.Event()
    for number in (signal.SIGTERM, signal.SIGINT):
        signal.signal(number, lambda *_: stop.set())
    threading.Thread(target=server.serve_forever, daemon=True).start()
    write_atomically(arguments.port_file, f"{server.server_port}\n")
    while not stop.wait(1):
        pass
    server.shutdown()
    server.server_close()


if __name__ == "__main__":
    main()
