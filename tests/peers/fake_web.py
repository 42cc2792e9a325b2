#!/usr/bin/env python3
"""Fake web service for the tests: scripted answers per path on one loopback port.

Started by a test program (tests/support/FakeWebService.h) or by a test script:

    fake_web.py --ready FILE [--host 127.0.0.1] [--port 0] [--log FILE]
                [--lifeline-wait SECONDS] [--max-seconds SECONDS] [--site FOLDER]

Once it listens it writes its port number into FILE (through a rename, so a reader never sees
half a number). It ends on POST /_fake/stop, when the lifeline connection of its starter closes
(so a crashed test leaves nothing running), when no lifeline arrives within --lifeline-wait
seconds, and after --max-seconds in any case.

With --site, the folder is the default content: a GET or HEAD that no route answers gets the
folder's file of that path ("/" and folders give their index.html), in which "{base}" stands for
http://host:port in .html, .json and .txt files. A path without a file of its own is answered by
"<path>.json" beside it: for a path ending in ".apk" that file describes an APK, which is built
(sample_apk.py), else it is the JSON answer itself (so "/pc/getRectGame" is pc/getRectGame.json).
A file "<file>.answer" beside a path's file holds further answer fields (delay_ms, rate_bps,
status, ...), for slow or failing files. scripts/run.sh starts the service this way with
tests/peers/sample-site, so that the program shows its pages without any outside service.
The site's own routes lie in its _routes folder: each *.json file there (read in name order) is a
list of routes like those of the control API; they answer after the scripted routes and before
the files, the first matching one wins, "{base}" in a body is filled in, and an answer's
"site_file" names a file of the site whose content (with "{base}" filled in) is the body.

Every text of the control API is a byte string carried as Latin-1 code points, so GBK and UTF-8
bodies and paths travel unchanged.

With --update PACKAGE VERSION, the service offers an update as the product's service does:
/pc/updateSoftware answers {"versionName": VERSION, "downloadurl": "{base}/update/Update.zip", ...},
/update/Update.zip is the package file (Range and HEAD honoured) and /pc/saveInstallLog/...
(the install reports) answer {"code":0}. They are routes like any other: a reset drops them.

Control API (never logged):
    GET  /_fake/lifeline          held open by the starter; the service ends when it closes
    POST /_fake/route             body: one route (JSON object), put in front of the others
    POST /_fake/reset             drops every route and the request log
    GET  /_fake/requests          the request log as a JSON array
    GET  /_fake/wait?count=N[&path=P][&timeout_ms=T]
                                  answers {"ok": true} once N requests (to path P) are logged,
                                  {"ok": false} after T ms (default 10000)
    POST /_fake/stop              ends the service

Route: {"method": "GET" | "HEAD" | "POST" | "" (any), "path": "/x" (exact) or "prefix": "/x/",
        "answers": [answer, ...]}. A route matches the decoded path: percent escapes are decoded
once ("/pc%2FupdateApp" is "/pc/updateApp") and leading "//" collapse to "/". Newer routes win.
The answers are used in order; the last one repeats.

Answer fields (all optional):
    status        HTTP status, default 200
    headers       {name: value} sent as well
    content_type  default application/octet-stream
    body          the body bytes
    file          a Unix path whose bytes are the body
    location      redirect target; "{base}" becomes http://host:port
    ignore_range  answer 200 with the whole body although the request has a Range
    no_length     no Content-Length; the connection closes after the body
    delay_ms      wait before answering (a stalled server)
    rate_bps      send the body at about this many bytes per second (a slow body)
    close_after   close the connection after this many body bytes (a dropped transfer)
    drop          close the connection without any answer

A 200 answer with a body or file honours "Range: bytes=N-", "bytes=N-M" and "bytes=-S": 206 with
Content-Range, or 416 with "Content-Range: bytes */size" when N is at or past the end. HEAD gets
the headers of the GET without the body. Unmatched requests get 404 (with --site: those the site's
files do not answer), malformed ones 400, unknown methods 405; the service keeps serving.

Request log entry: seq, ms (since start), method, target (raw), path (decoded), query, version,
headers ({lower-case name: value}), status, bytes (body bytes sent), done (answer finished).
"""

import argparse
import http.server
import io
import json
import os
import re
import socket
import sys
import threading
import time
import urllib.parse

sys.dont_write_bytecode = True  # started by path from the source tree: leave no __pycache__ there
from peer_common import ControlReplies, PeerState, detach_from_starter, wait_for_stop, write_ready  # noqa: E402
import sample_apk  # noqa: E402

CONTROL = "/_fake/"
CHUNK = 64 * 1024


SITE_TYPES = {
    ".html": "text/html; charset=utf-8", ".json": "application/json; charset=utf-8",
    ".txt": "text/plain; charset=utf-8", ".png": "image/png", ".jpg": "image/jpeg", ".apk":
    "application/vnd.android.package-archive",
}
SITE_TEXT = (".html", ".json", ".txt")
SITE_ROUTES = "_routes"


class State(PeerState):
    def __init__(self, base, site=None):
        super().__init__()
        self.base = base
        self.site = site
        self.routes = []  # newest first: [route, index of the next answer]
        self.log = []
        self.site_routes = self.load_site_routes() if site else []

    def load_site_routes(self):
        """The routes of the site's _routes/*.json, in file and list order."""
        folder = os.path.join(self.site, SITE_ROUTES)
        names = sorted(n for n in os.listdir(folder) if n.endswith(".json")) if os.path.isdir(folder) else []
        routes = []
        for name in names:
            with open(os.path.join(folder, name), "rb") as f:
                listed = json.loads(f.read().decode("utf-8"))
            for route in listed:
                for answer in route.get("answers", []):
                    if "site_file" in answer:
                        answer.update(self.site_answer("GET", "/" + answer.pop("site_file")))
                    elif "body" in answer:
                        text = answer["body"].replace("{base}", self.base)
                        answer["body"] = text.encode("utf-8").decode("latin-1")
                routes.append(self.checked_route(route))
        return [[route, 0] for route in routes]

    @staticmethod
    def checked_route(route):
        answers = route.get("answers")
        if not isinstance(answers, list) or not answers:
            raise ValueError("a route needs a non-empty list of answers")
        if not isinstance(route.get("path", route.get("prefix")), str):
            raise ValueError("a route needs a path or a prefix")
        for answer in answers:
            if not isinstance(answer, dict):
                raise ValueError("an answer is a JSON object")
            answer.get("body", "").encode("latin-1")  # bytes as Latin-1 code points only
        return route

    def add_route(self, route):
        self.checked_route(route)
        with self.lock:
            self.routes.insert(0, [route, 0])

    def reset(self):
        with self.lock:
            self.routes = []
            self.log = []
            self.lock.notify_all()

    def next_answer(self, method, path):
        with self.lock:
            for entry in self.routes + self.site_routes:
                route = entry[0]
                want = route.get("method", "")
                if want and want != method and not (want == "GET" and method == "HEAD"):
                    continue
                if "path" in route:
                    if route["path"] != path:
                        continue
                elif not path.startswith(route["prefix"]):
                    continue
                answers = route["answers"]
                answer = answers[min(entry[1], len(answers) - 1)]
                entry[1] += 1
                return answer
        return None

    def site_answer(self, method, path):
        """The site folder's file for a GET or HEAD of path, as an answer; None when there is none."""
        if self.site is None or method not in ("GET", "HEAD"):
            return None
        parts = [p for p in path.split("/") if p]
        if any(p in (".", "..") or "\\" in p for p in parts) or parts[:1] == [SITE_ROUTES]:
            return None
        file = os.path.join(self.site, *parts)
        if os.path.isdir(file):
            file = os.path.join(file, "index.html")
        answer = self.site_options(file)
        if not os.path.isfile(file):
            described = file + ".json"
            if not os.path.isfile(described):
                return None
            if file.lower().endswith(".apk"):
                answer.update(self.site_apk(described))
            else:
                answer.update({"content_type": SITE_TYPES[".json"], "body": self.site_text(described)})
            return answer
        ext = os.path.splitext(file)[1].lower()
        answer.setdefault("content_type", SITE_TYPES.get(ext, "application/octet-stream"))
        if ext in SITE_TEXT:
            answer["body"] = self.site_text(file)
        else:
            answer["file"] = file
        return answer

    def site_text(self, file):
        with open(file, "rb") as f:
            return f.read().replace(b"{base}", self.base.encode("ascii")).decode("latin-1")

    def site_options(self, file):
        """The answer fields of "<file>.answer" (delay_ms, rate_bps, status, ...), if there is one."""
        try:
            with open(file + ".answer", "rb") as f:
                options = json.loads(f.read().decode("utf-8"))
        except (OSError, ValueError):
            return {}
        return {k: v for k, v in options.items() if k not in ("file", "body")} if isinstance(options, dict) else {}

    def site_apk(self, described):
        """An APK built from its description: {"package", "label", "versionCode", "icon_file"}."""
        with open(described, "rb") as f:
            facts = json.loads(f.read().decode("utf-8"))
        icon = b""
        if "icon_file" in facts:
            with open(os.path.join(os.path.dirname(described), facts["icon_file"]), "rb") as f:
                icon = f.read()
        return {"content_type": SITE_TYPES[".apk"], "body": sample_apk.build(facts, icon).decode("latin-1")}

    def record(self, entry):
        with self.lock:
            entry["seq"] = len(self.log) + 1
            entry["ms"] = self.elapsed_ms()
            self.log.append(entry)
            self.lock.notify_all()
        return entry

    def update(self, entry, **fields):
        with self.lock:
            entry.update(fields)
            self.lock.notify_all()

    def snapshot(self):
        with self.lock:
            return json.loads(json.dumps(self.log))

    def wait(self, count, path, timeout):
        return self.wait_until(lambda: sum(1 for e in self.log if path is None or e["path"] == path), count, timeout)


def decode_path(raw_path):
    path = urllib.parse.unquote(raw_path, encoding="latin-1")
    return re.sub(r"^/{2,}", "/", path)


def parse_range(header, size):
    """(first, last) of a single byte range, "unsatisfiable", or None to send everything."""
    m = re.fullmatch(r"\s*bytes\s*=\s*(\d*)\s*-\s*(\d*)\s*", header or "")
    if not m or (m.group(1) == "" and m.group(2) == ""):
        return None
    if m.group(1) == "":
        suffix = int(m.group(2))
        if suffix == 0:
            return "unsatisfiable"
        return (max(0, size - suffix), size - 1)
    first = int(m.group(1))
    if first >= size:
        return "unsatisfiable"
    last = size - 1 if m.group(2) == "" else min(int(m.group(2)), size - 1)
    if last < first:
        return None
    return (first, last)


class Handler(ControlReplies, http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "FakeWeb/1"
    default_request_version = "HTTP/1.0"  # so that a malformed request line gets a status line
    state = None  # set by main

    def log_message(self, format, *args):  # the request log replaces http.server's own lines
        pass

    def parse_request(self):
        self._entry = None
        if not super().parse_request():
            return False
        if self.command not in ("GET", "HEAD", "POST"):
            self.send_error(405, "Method not allowed")
            return False
        return True

    def send_error(self, code, message=None, explain=None):
        # Malformed requests end here before any handler ran; log them all the same.
        if getattr(self, "_entry", None) is None:
            raw = getattr(self, "path", "") or ""
            self._entry = self.state.record({
                "method": getattr(self, "command", "") or "", "target": raw, "path": decode_path(raw.split("?")[0]),
                "query": "", "version": getattr(self, "request_version", "") or "",
                "headers": {}, "status": code, "bytes": 0, "done": True})
        self.close_connection = True
        super().send_error(code, message, explain)

    def do_GET(self):
        self.dispatch()

    def do_HEAD(self):
        self.dispatch()

    def do_POST(self):
        self.dispatch()

    def dispatch(self):
        raw_path, _, query = self.path.partition("?")
        path = decode_path(raw_path)
        length = int(self.headers.get("Content-Length") or 0)
        request_body = self.rfile.read(length) if length > 0 else b""
        if path.startswith(CONTROL):
            self.control(path[len(CONTROL):], query, request_body)
            return
        self._entry = self.state.record({
            "method": self.command, "target": self.path, "path": path, "query": query,
            "version": self.request_version,
            "headers": {k.lower(): v for k, v in self.headers.items()},
            "status": 0, "bytes": 0, "done": False})
        answer = self.state.next_answer(self.command, path)
        if answer is None:
            answer = self.state.site_answer(self.command, path)
        if answer is None:
            answer = {"status": 404, "body": "no route for " + path, "content_type": "text/plain"}
        try:
            self.answer(answer)
        except (ConnectionError, socket.timeout, OSError):
            self.close_connection = True
        finally:
            self.state.update(self._entry, done=True)

    # -- answers ----------------------------------------------------------------------------

    def answer(self, a):
        if a.get("delay_ms"):
            time.sleep(a["delay_ms"] / 1000.0)
        if a.get("drop"):
            self.state.update(self._entry, status=-1)
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        status = int(a.get("status", 200))
        headers = dict(a.get("headers", {}))
        if "location" in a:
            headers["Location"] = a["location"].replace("{base}", self.state.base)
        try:
            source, size = self.body_source(a)
        except OSError:
            status, source, size = 404, io.BytesIO(b"missing file"), 12
        first, last = 0, size - 1
        if source is not None and status == 200 and not a.get("ignore_range"):
            wanted = parse_range(self.headers.get("Range"), size)
            if wanted == "unsatisfiable":
                source.close()
                status, source = 416, None
                headers["Content-Range"] = "bytes */%d" % size
            elif wanted is not None:
                status, (first, last) = 206, wanted
                headers["Content-Range"] = "bytes %d-%d/%d" % (first, last, size)
        if source is None:
            first, last = 0, -1
        if status == 200 and source is not None:
            headers.setdefault("Accept-Ranges", "bytes")
        count = last - first + 1
        self.send_response(status)
        self.state.update(self._entry, status=status)
        self.send_header("Content-Type", a.get("content_type", "application/octet-stream"))
        for name, value in headers.items():
            self.send_header(name, value)
        if a.get("no_length"):
            self.send_header("Connection", "close")
            self.close_connection = True
        else:
            self.send_header("Content-Length", str(count))
        self.end_headers()
        if source is None:
            return
        if self.command == "HEAD":
            source.close()
            return
        self.send_body(source, first, count, a)

    def body_source(self, a):
        if "file" in a:
            f = open(a["file"], "rb")
            return f, os.fstat(f.fileno()).st_size
        if "body" in a:
            data = a["body"].encode("latin-1")
            return io.BytesIO(data), len(data)
        return None, 0

    def send_body(self, source, first, count, a):
        rate = int(a.get("rate_bps", 0))
        close_after = a.get("close_after")
        limit = count if close_after is None else min(count, int(close_after))
        step = CHUNK if rate <= 0 else max(1, min(CHUNK, rate // 20))
        sent = 0
        with source:
            source.seek(first)
            while sent < limit:
                data = source.read(min(step, limit - sent))
                if not data:
                    break
                self.wfile.write(data)
                sent += len(data)
                self.state.update(self._entry, bytes=sent)
                if rate > 0:
                    time.sleep(len(data) / rate)
        self.wfile.flush()
        if sent < count:
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)

    # -- control ----------------------------------------------------------------------------

    def control(self, what, query, body):
        args = urllib.parse.parse_qs(query, encoding="latin-1")
        try:
            if what == "lifeline" and self.command == "GET":
                self.lifeline()
            elif what == "route" and self.command == "POST":
                self.state.add_route(json.loads(body.decode("utf-8")))
                self.reply(200, {"ok": True})
            elif what == "reset" and self.command == "POST":
                self.state.reset()
                self.reply(200, {"ok": True})
            elif what == "requests" and self.command == "GET":
                self.reply(200, self.state.snapshot())
            elif what == "wait" and self.command == "GET":
                count = int(args.get("count", ["1"])[0])
                path = args["path"][0] if "path" in args else None
                timeout = int(args.get("timeout_ms", ["10000"])[0]) / 1000.0
                self.reply(200, {"ok": self.state.wait(count, path, timeout)})
            elif what == "stop" and self.command == "POST":
                self.reply(200, {"ok": True})
                self.state.stopping.set()
            else:
                self.reply(404, {"error": "unknown control request"})
        except (ValueError, KeyError, TypeError) as e:
            self.reply(400, {"error": str(e)})

def offer_update(state, package, version):
    newjson = json.dumps({"versionName": version, "downloadurl": state.base + "/update/Update.zip",
                          "description": "Dovreler " + version}, separators=(",", ":"))
    state.add_route({"path": "/pc/updateSoftware",
                     "answers": [{"body": newjson, "content_type": "application/json; charset=utf-8"}]})
    state.add_route({"path": "/update/Update.zip", "answers": [{"file": package}]})
    state.add_route({"prefix": "/pc/saveInstallLog/",
                     "answers": [{"body": '{"code":0}', "content_type": "application/json; charset=utf-8"}]})


def main():
    parser = argparse.ArgumentParser(description="Fake web service for the tests.")
    parser.add_argument("--ready", required=True, help="file that receives the port once listening")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--log", help="file for the service's own diagnostics")
    parser.add_argument("--lifeline-wait", type=float, default=30.0)
    parser.add_argument("--max-seconds", type=float, default=1800.0)
    parser.add_argument("--site", help="folder whose files answer the requests no route answers")
    parser.add_argument("--update", nargs=2, metavar=("PACKAGE", "VERSION"),
                        help="offer the update package file as that version")
    opts = parser.parse_args()
    detach_from_starter(opts.log)

    server = http.server.ThreadingHTTPServer((opts.host, opts.port), Handler)
    server.daemon_threads = True
    port = server.server_address[1]
    site = os.path.abspath(opts.site) if opts.site else None
    state = State("http://%s:%d" % (opts.host, port), site)
    Handler.state = state
    if opts.update:
        offer_update(state, os.path.abspath(opts.update[0]), opts.update[1])
    threading.Thread(target=server.serve_forever, args=(0.05,), daemon=True).start()

    write_ready(opts.ready, (port,))
    wait_for_stop(state, opts.lifeline_wait, opts.max_seconds)
    server.shutdown()
    server.server_close()
    os._exit(0)


if __name__ == "__main__":
    main()
