#!/usr/bin/env python3
"""Checks the fake phone itself, natively, as the Windows tests will use it."""

import http.client
import json
import os
import socket
import tempfile
import time
import unittest

from peer_starter import StartedPeer

HERE = os.path.dirname(os.path.abspath(__file__))
PEER = os.path.join(HERE, "fake_phone.py")
GBK_END = "end_取完".encode("gbk")


class Peer(StartedPeer):
    """Starts fake_phone.py, holds its lifeline and talks to its control API."""

    def __init__(self, folder, lifeline=True, extra=()):
        super().__init__(PEER, "fake phone", folder, lifeline, extra)
        self.control, self.phone = self.ports

    def request(self, method, target, body=None):
        c = http.client.HTTPConnection("127.0.0.1", self.control, timeout=20)
        c.request(method, target, body=None if body is None else json.dumps(body))
        r = c.getresponse()
        data = json.loads(r.read())
        c.close()
        return r.status, data

    def scenario(self, spec):
        assert self.request("POST", "/_fake/scenario", spec)[0] == 200

    def wait(self, query):
        return self.request("GET", "/_fake/wait?" + query)[1]["ok"]

    def events(self, kind=None):
        return [e for e in self.request("GET", "/_fake/events")[1] if kind is None or e["kind"] == kind]


def read_exactly(sock, count):
    data = b""
    while len(data) < count:
        chunk = sock.recv(count - len(data))
        if not chunk:
            break
        data += chunk
    return data


class FakePhoneTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.peer = Peer(self.tmp.name)

    def tearDown(self):
        self.peer.close()
        self.tmp.cleanup()

    def connect(self):
        s = socket.create_connection(("127.0.0.1", self.peer.phone), timeout=10)
        self.addCleanup(s.close)
        return s

    def test_answers_the_app_list_then_the_gbk_end_marker(self):
        self.peer.scenario({"apps": ['{"appName":"a"}', '{"appName":"b"}']})
        s = self.connect()
        s.sendall(b"scanApp")
        self.assertEqual(read_exactly(s, 15), b'{"appName":"a"}')
        s.sendall(b"getUserAppInfo")
        self.assertEqual(read_exactly(s, 15), b'{"appName":"b"}')
        s.sendall(b"getUserAppInfo")
        self.assertEqual(read_exactly(s, len(GBK_END)), GBK_END)
        s.sendall(b"scanApp")  # starts the list again
        self.assertEqual(read_exactly(s, 15), b'{"appName":"a"}')
        self.assertEqual([e["data"] for e in self.peer.events("command")],
                         ["scanApp", "getUserAppInfo", "getUserAppInfo", "scanApp"])

    def test_finds_words_that_arrive_together_or_in_pieces(self):
        self.peer.scenario({"apps": ["1", "2", "3"]})
        s = self.connect()
        s.sendall(b"junkscanAppgetUserAppInfo")
        self.assertEqual(read_exactly(s, 2), b"12")
        s.sendall(b"getUser")
        time.sleep(0.2)
        s.sendall(b"AppInfo")
        self.assertEqual(read_exactly(s, 1), b"3")
        self.assertTrue(self.peer.wait("kind=command&count=3"))
        received = "".join(e["data"] for e in self.peer.events("recv"))
        self.assertEqual(received, "junkscanAppgetUserAppInfogetUserAppInfo")

    def test_runs_connect_actions_and_closes(self):
        big = "x" * 10000
        self.peer.scenario({"on_connect": [{"send": big}, {"delay_ms": 100}, {"send": "\xd6\xd0"}, {"close": True}]})
        s = self.connect()
        self.assertEqual(read_exactly(s, 10003), big.encode() + "中".encode("gbk"))
        self.assertEqual(s.recv(10), b"")
        self.assertTrue(self.peer.wait("kind=close&data=fake"))

    def test_acts_on_the_latest_connection_and_logs_a_client_close(self):
        self.assertFalse(self.peer.request("POST", "/_fake/act", {"actions": [{"send": "x"}]})[1]["ok"])
        first = self.connect()
        second = self.connect()
        self.assertTrue(self.peer.wait("kind=open&count=2"))
        self.assertTrue(self.peer.request("POST", "/_fake/act", {"actions": [{"send": "hi"}]})[1]["ok"])
        self.assertEqual(read_exactly(second, 2), b"hi")
        first.close()
        self.assertTrue(self.peer.wait("kind=close&data=client&connection=1"))
        self.assertEqual(self.peer.events("sent")[0]["connection"], 2)

    def test_delays_and_closes_after_answers(self):
        self.peer.scenario({"apps": ["a"], "answer_delay_ms": 300, "close_after_answers": 2})
        s = self.connect()
        start = time.monotonic()
        s.sendall(b"scanApp")
        self.assertEqual(read_exactly(s, 1), b"a")
        self.assertGreaterEqual(time.monotonic() - start, 0.25)
        s.sendall(b"getUserAppInfo")
        self.assertEqual(read_exactly(s, len(GBK_END) + 1), GBK_END)

    def test_refuses_when_the_app_does_not_run(self):
        self.peer.scenario({"refuse": True})
        s = self.connect()
        self.assertEqual(s.recv(10), b"")
        self.assertTrue(self.peer.wait("kind=close&data=fake"))

    def test_rejects_a_malformed_scenario(self):
        self.assertEqual(self.peer.request("POST", "/_fake/scenario", {"apps": [1]})[0], 400)
        self.assertEqual(self.peer.request("POST", "/_fake/scenario", {"on_connect": [{"jump": 1}]})[0], 400)

    def test_stop_ends_it(self):
        self.assertEqual(self.peer.request("POST", "/_fake/stop")[0], 200)
        self.assertTrue(self.peer.ended())


class LifelineTest(unittest.TestCase):
    def test_ends_when_the_lifeline_closes(self):
        with tempfile.TemporaryDirectory() as tmp:
            peer = Peer(tmp)
            try:
                peer.lifeline.close()
                peer.lifeline = None
                self.assertTrue(peer.ended())
            finally:
                peer.close()

    def test_ends_without_a_lifeline(self):
        with tempfile.TemporaryDirectory() as tmp:
            peer = Peer(tmp, lifeline=False, extra=["--lifeline-wait", "0.5"])
            try:
                self.assertTrue(peer.ended())
            finally:
                peer.close()


if __name__ == "__main__":
    unittest.main()
