"""The native peer checks' side of a fake peer: starts its script as the Windows tests do, waits
for its ready file and holds its lifeline."""

import os
import socket
import subprocess
import sys
import time


class StartedPeer:
    """A peer script running in folder; ports are those of its ready file, the first one the
    control port. close() ends it if it still runs."""

    def __init__(self, script, what, folder, lifeline, extra):
        ready = os.path.join(folder, "ports")
        self.process = subprocess.Popen([sys.executable, script, "--ready", ready,
                                         "--log", os.path.join(folder, "peer.log"), *extra])
        deadline = time.monotonic() + 15
        while not os.path.exists(ready):
            if time.monotonic() > deadline or self.process.poll() is not None:
                raise RuntimeError("the %s did not start" % what)
            time.sleep(0.02)
        with open(ready) as f:
            self.ports = [int(p) for p in f.read().split()]
        self.lifeline = None
        if lifeline:
            self.lifeline = socket.create_connection(("127.0.0.1", self.ports[0]))
            self.lifeline.sendall(b"GET /_fake/lifeline HTTP/1.1\r\nHost: x\r\n\r\n")
            assert self.lifeline.recv(64).startswith(b"HTTP/1.1 200")

    def ended(self, timeout=10):
        try:
            self.process.wait(timeout)
            return True
        except subprocess.TimeoutExpired:
            return False

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        if self.lifeline:
            self.lifeline.close()
