"""The HTTP side: one threaded server on 127.0.0.1, JSON in and out, a log
line per request that names the path and the status, never a body."""

import hmac
import json
import sys
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from . import admin, protocol
from .organisation import Refused

MAX_BODY = 1 << 20


def log(text: str) -> None:
    print(time.strftime("%Y/%m/%d %H:%M:%S ") + text, file=sys.stderr, flush=True)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "org-server"

    def do_POST(self):
        path = self.path
        if path in protocol.ROUTES:
            route = protocol.ROUTES[path]
        elif path in admin.ROUTES and self._admin_allowed():
            route = admin.ROUTES[path]
        else:
            self._send(404, {"message": "not found"})
            return
        try:
            body = self._read_object()
            status, answer = route(self.server.org, body)
        except Refused as refused:
            status, answer = 500, {"message": str(refused)}
        self._send(status, answer)

    def _admin_allowed(self) -> bool:
        given = self.headers.get("Authorization", "")
        return hmac.compare_digest(given.encode(), f"Bearer {self.server.admin_token}".encode())

    def _read_object(self) -> dict:
        try:
            length = int(self.headers.get("Content-Length", ""))
        except ValueError:
            raise Refused("a body with a length is required") from None
        if not 0 <= length <= MAX_BODY:
            raise Refused("body too large")
        if self.headers.get_content_type() != "application/json":
            raise Refused("Content-Type must be application/json")
        try:
            body = json.loads(self.rfile.read(length))
        except ValueError:
            raise Refused("the body is not JSON") from None
        if not isinstance(body, dict):
            raise Refused("the body is not a JSON object")
        return body

    def _send(self, status: int, answer: dict) -> None:
        data = json.dumps(answer).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_request(self, code="-", size="-"):
        log(f"{self.command} {self.path} {code}")

    def log_message(self, format, *args):
        # Errors of the HTTP layer itself (bad request lines and the like).
        log(format % args)


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, port: int, org, admin_token: str):
        super().__init__(("127.0.0.1", port), Handler)
        self.org = org
        self.admin_token = admin_token
