"""What the fake peers share: their life under a starter (the ready file, the lifeline, the stop
request, the time limit), the waits on their logs and the JSON replies of their control API."""

import json
import os
import sys
import threading
import time


class PeerState:
    """The part of a peer's state that its run and its waits use. lock guards the peer's log;
    notify it after every change so that waits see it."""

    def __init__(self):
        self.lock = threading.Condition()
        self.start = time.monotonic()
        self.lifeline = threading.Event()
        self.stopping = threading.Event()

    def elapsed_ms(self):
        return int((time.monotonic() - self.start) * 1000)

    def wait_until(self, seen, count, timeout):
        """True once seen() (called under the lock) reaches count, False after timeout seconds."""
        deadline = time.monotonic() + timeout
        with self.lock:
            while True:
                if seen() >= count:
                    return True
                left = deadline - time.monotonic()
                if left <= 0:
                    return False
                self.lock.wait(left)


class ControlReplies:
    """For the control request handler (an http.server.BaseHTTPRequestHandler whose class has
    a PeerState as state): JSON answers and the starter's lifeline."""

    def reply(self, status, value):
        data = json.dumps(value).encode("ascii")
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def lifeline(self):
        self.send_response(200)
        self.send_header("Content-Length", "0")
        self.end_headers()
        self.wfile.flush()
        self.state.lifeline.set()
        self.close_connection = True
        try:
            self.connection.settimeout(None)
            while self.connection.recv(4096):
                pass
        except OSError:
            pass
        self.state.stopping.set()


def detach_from_starter(log_path):
    """Drops the descriptors inherited from the starting program (a test runner waits for its
    output pipe to close) and sends our own diagnostics to the log file."""
    out = os.open(log_path or os.devnull, os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o644)
    null = os.open(os.devnull, os.O_RDONLY)
    os.dup2(null, 0)
    os.dup2(out, 1)
    os.dup2(out, 2)
    os.closerange(3, 4096)
    sys.stdout = os.fdopen(1, "w", buffering=1)
    sys.stderr = os.fdopen(2, "w", buffering=1)


def write_ready(path, ports):
    """Writes the ports on one line, through a rename so that a reader never sees half a line."""
    temp = path + ".tmp"
    with open(temp, "w") as f:
        f.write(" ".join("%d" % p for p in ports) + "\n")
    os.replace(temp, path)


def wait_for_stop(state, lifeline_wait, max_seconds):
    """Returns once the starter's lifeline closed, the stop request came or max_seconds passed;
    at once when no lifeline arrives within lifeline_wait seconds."""
    deadline = state.start + max_seconds
    if not state.lifeline.wait(lifeline_wait):
        print("no lifeline within %.0f s, ending" % lifeline_wait, file=sys.stderr)
    else:
        state.stopping.wait(max(0.0, deadline - time.monotonic()))
