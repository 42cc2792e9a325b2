#!/usr/bin/env python3
"""Fake companion app for the phone link tests: a TCP server on loopback that speaks the app's
texts, with an HTTP control port beside it.

Started by a test program (tests/support/FakePhone.h) or by a test script:

    fake_phone.py --ready FILE [--host 127.0.0.1] [--control-port 0] [--phone-port 0] [--log FILE]
                  [--lifeline-wait SECONDS] [--max-seconds SECONDS]

Once both ports listen it writes "<control port> <phone port>" into FILE (through a rename, so a
reader never sees half a line). It ends on POST /_fake/stop, when the lifeline connection of its
starter closes (so a crashed test leaves nothing running), when no lifeline arrives within
--lifeline-wait seconds, and after --max-seconds in any case.

The phone port speaks as the companion app does: the PC sends bare command words without any
framing, the app answers each with one text in one send. The input of a connection is scanned as
a byte stream for "scanApp" and "getUserAppInfo" (two words may arrive together, a word may come
in pieces). "scanApp" restarts the app list and answers with the first app; each
"getUserAppInfo" answers with the next one; after the last app, and for every request after it,
the end-of-list text is sent.

Every text is a byte string carried as Latin-1 code points in the control API's JSON, so GBK
texts travel unchanged.

Control API (on the control port):
    GET  /_fake/lifeline     held open by the starter; the peer ends when it closes
    POST /_fake/scenario     body: the scenario (JSON object) for the connections accepted from
                             now on; drops the event log
    POST /_fake/act          body: {"actions": [action, ...]}; runs them on the latest open
                             connection and answers {"ok": true} once they ran, {"ok": false}
                             when no connection is open
    GET  /_fake/events       the event log as a JSON array
    GET  /_fake/wait?kind=K[&data=D][&connection=C][&count=N][&timeout_ms=T]
                             answers {"ok": true} once N events of kind K (with data D, on
                             connection C) are logged, {"ok": false} after T ms (default 10000)
    POST /_fake/stop         ends the peer

Scenario fields (all optional):
    apps                 the app texts, in order (default none)
    end                  the end-of-list text (default the GBK bytes of "end_取完")
    on_connect           actions run when a connection is accepted, before any answer
    answer_delay_ms      wait before each answer
    close_after_answers  close the connection after this many answers
    refuse               close every connection at once (the app does not run)

Action: {"send": text} sends the text in one send; {"delay_ms": n} waits; {"close": true} closes
the connection. The actions of a connection (its on_connect actions, its answers and those of
/_fake/act) run one after another on the connection's own writer, so delays never hold up the
reading.

Event: seq, ms (since start), connection (1 for the first), kind, data:
    open      a connection was accepted
    recv      bytes received (data: the bytes of one receive)
    command   a command word recognised (data: the word)
    sent      bytes sent (data: the bytes of one send)
    close     the connection ended (data: "client" when the PC closed it, "fake" when we did)
"""

import argparse
import http.server
import json
import os
import queue
import socket
import sys
import threading
import time
import urllib.parse

sys.dont_write_bytecode = True  # started by path from the source tree: leave no __pycache__ there
from peer_common import ControlReplies, PeerState, detach_from_starter, wait_for_stop, write_ready  # noqa: E402

CONTROL = "/_fake/"
WORDS = (b"scanApp", b"getUserAppInfo")
END_OF_LIST = "end_\u00c8\u00a1\u00cd\u00ea"  # "end_取完" as GBK bytes (Latin-1 code points)


def text_bytes(value, what):
    if not isinstance(value, str):
        raise ValueError(what + " must be a text")
    return value.encode("latin-1")  # byte values only


def check_actions(actions):
    if not isinstance(actions, list):
        raise ValueError("actions must be a list")
    for action in actions:
        if not isinstance(action, dict) or not ({"send", "delay_ms", "close"} & action.keys()):
            raise ValueError("an action is an object with send, delay_ms or close")
        if "send" in action:
            text_bytes(action["send"], "send")
    return actions


class Scenario:
    def __init__(self, fields=None):
        fields = fields or {}
        if not isinstance(fields, dict):
            raise ValueError("the scenario is a JSON object")
        self.apps = [text_bytes(a, "an app") for a in fields.get("apps", [])]
        self.end = text_bytes(fields.get("end", END_OF_LIST), "end")
        self.on_connect = check_actions(fields.get("on_connect", []))
        self.answer_delay_ms = int(fields.get("answer_delay_ms", 0))
        self.close_after_answers = fields.get("close_after_answers")
        self.refuse = bool(fields.get("refuse", False))


class State(PeerState):
    def __init__(self):
        super().__init__()
        self.scenario = Scenario()
        self.events = []
        self.connections = []  # open ones, oldest first
        self.count = 0

    def record(self, connection, kind, data=b""):
        with self.lock:
            self.events.append({"seq": len(self.events) + 1, "ms": self.elapsed_ms(),
                                "connection": connection, "kind": kind, "data": data.decode("latin-1")})
            self.lock.notify_all()

    def set_scenario(self, fields):
        scenario = Scenario(fields)
        with self.lock:
            self.scenario = scenario
            self.events = []
            self.lock.notify_all()

    def snapshot(self):
        with self.lock:
            return list(self.events)

    def wait(self, kind, data, connection, count, timeout):
        return self.wait_until(lambda: sum(1 for e in self.events if e["kind"] == kind
                                           and (data is None or e["data"] == data)
                                           and (connection is None or e["connection"] == connection)),
                               count, timeout)


class Connection:
    """One accepted connection: a reader thread that finds the command words and a writer
    thread that runs the queued actions in order."""

    def __init__(self, state, sock, number):
        self.state = state
        self.sock = sock
        self.number = number
        self.scenario = state.scenario
        self.cursor = 0
        self.answers = 0
        self.closed = False
        self.close_lock = threading.Lock()
        self.work = queue.Queue()
        state.record(number, "open")
        with state.lock:
            state.connections.append(self)
        if self.scenario.refuse:
            self.close("fake")
            return
        self.queue(self.scenario.on_connect)
        threading.Thread(target=self.write_loop, daemon=True).start()
        threading.Thread(target=self.read_loop, daemon=True).start()

    def queue(self, actions, done=None):
        self.work.put((actions, done))

    def close(self, by):
        with self.close_lock:
            if self.closed:
                return
            self.closed = True
            try:
                self.sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            self.sock.close()
        with self.state.lock:
            if self in self.state.connections:
                self.state.connections.remove(self)
        self.state.record(self.number, "close", by.encode("ascii"))
        self.work.put(None)

    def write_loop(self):
        while True:
            item = self.work.get()
            if item is None:
                return
            actions, done = item
            for action in actions:
                if self.closed:
                    break
                if action.get("delay_ms"):
                    time.sleep(action["delay_ms"] / 1000.0)
                if "send" in action and not self.closed:
                    data = action["send"].encode("latin-1")
                    try:
                        self.sock.sendall(data)
                        self.state.record(self.number, "sent", data)
                    except OSError:
                        self.close("client")
                if action.get("close"):
                    self.close("fake")
            if done:
                done.set()

    def read_loop(self):
        pending = b""
        keep = max(len(w) for w in WORDS) - 1
        while True:
            try:
                data = self.sock.recv(65536)
            except OSError:
                data = b""
            if not data:
                self.close("client")
                return
            self.state.record(self.number, "recv", data)
            pending += data
            while True:
                found = [(pending.find(w), w) for w in WORDS if pending.find(w) >= 0]
                if not found:
                    break
                at, word = min(found)
                pending = pending[at + len(word):]
                self.state.record(self.number, "command", word)
                if word == b"scanApp":
                    self.cursor = 0
                self.answer()
            pending = pending[-keep:]

    def answer(self):
        s = self.scenario
        if s.apps and self.cursor < len(s.apps):
            text = s.apps[self.cursor]
            self.cursor += 1
        else:
            text = s.end
        self.answers += 1
        actions = []
        if s.answer_delay_ms:
            actions.append({"delay_ms": s.answer_delay_ms})
        actions.append({"send": text.decode("latin-1")})
        if s.close_after_answers is not None and self.answers >= int(s.close_after_answers):
            actions.append({"close": True})
        self.queue(actions)


class ControlHandler(ControlReplies, http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "FakePhone/1"
    state = None  # set by main

    def log_message(self, format, *args):
        pass

    def do_GET(self):
        self.dispatch()

    def do_POST(self):
        self.dispatch()

    def dispatch(self):
        raw_path, _, query = self.path.partition("?")
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        args = urllib.parse.parse_qs(query, encoding="latin-1")
        what = raw_path[len(CONTROL):] if raw_path.startswith(CONTROL) else None
        try:
            if what == "lifeline" and self.command == "GET":
                self.lifeline()
            elif what == "scenario" and self.command == "POST":
                self.state.set_scenario(json.loads(body.decode("utf-8") or "{}"))
                self.reply(200, {"ok": True})
            elif what == "act" and self.command == "POST":
                self.reply(200, {"ok": self.act(json.loads(body.decode("utf-8")))})
            elif what == "events" and self.command == "GET":
                self.reply(200, self.state.snapshot())
            elif what == "wait" and self.command == "GET":
                data = args["data"][0] if "data" in args else None
                connection = int(args["connection"][0]) if "connection" in args else None
                self.reply(200, {"ok": self.state.wait(args["kind"][0], data, connection,
                                                       int(args.get("count", ["1"])[0]),
                                                       int(args.get("timeout_ms", ["10000"])[0]) / 1000.0)})
            elif what == "stop" and self.command == "POST":
                self.reply(200, {"ok": True})
                self.state.stopping.set()
            else:
                self.reply(404, {"error": "unknown control request"})
        except (ValueError, KeyError, TypeError) as e:
            self.reply(400, {"error": str(e)})

    def act(self, request):
        actions = check_actions(request.get("actions") if isinstance(request, dict) else None)
        with self.state.lock:
            connection = self.state.connections[-1] if self.state.connections else None
        if connection is None:
            return False
        done = threading.Event()
        connection.queue(actions, done)
        while not done.wait(0.05):
            if connection.closed:
                break
        return done.is_set()

def accept_loop(state, listener):
    while not state.stopping.is_set():
        try:
            sock, _ = listener.accept()
        except OSError:
            return
        with state.lock:
            state.count += 1
            number = state.count
        Connection(state, sock, number)


def main():
    parser = argparse.ArgumentParser(description="Fake companion app for the phone link tests.")
    parser.add_argument("--ready", required=True, help="file that receives the two ports once listening")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--control-port", type=int, default=0)
    parser.add_argument("--phone-port", type=int, default=0)
    parser.add_argument("--log", help="file for the peer's own diagnostics")
    parser.add_argument("--lifeline-wait", type=float, default=30.0)
    parser.add_argument("--max-seconds", type=float, default=1800.0)
    opts = parser.parse_args()
    detach_from_starter(opts.log)

    state = State()
    ControlHandler.state = state
    control = http.server.ThreadingHTTPServer((opts.host, opts.control_port), ControlHandler)
    control.daemon_threads = True
    threading.Thread(target=control.serve_forever, args=(0.05,), daemon=True).start()
    listener = socket.create_server((opts.host, opts.phone_port))
    threading.Thread(target=accept_loop, args=(state, listener), daemon=True).start()

    write_ready(opts.ready, (control.server_address[1], listener.getsockname()[1]))
    wait_for_stop(state, opts.lifeline_wait, opts.max_seconds)
    listener.close()
    with state.lock:
        connections = list(state.connections)
    for connection in connections:
        connection.close("fake")
    control.shutdown()
    control.server_close()
    os._exit(0)


if __name__ == "__main__":
    main()
