#!/usr/bin/env python3
"""Checks the fake web service itself, natively, as the Windows tests will use it."""

import http.client
import io
import json
import os
import socket
import tempfile
import time
import unittest
import zipfile

from peer_starter import StartedPeer

HERE = os.path.dirname(os.path.abspath(__file__))
PEER = os.path.join(HERE, "fake_web.py")


class Peer(StartedPeer):
    """Starts fake_web.py, holds its lifeline and talks to its control API."""

    def __init__(self, folder, lifeline=True, extra=()):
        super().__init__(PEER, "fake web service", folder, lifeline, extra)
        self.port = self.ports[0]

    def request(self, method, target, body=None, headers=None):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        c.request(method, target, body=body, headers=headers or {})
        r = c.getresponse()
        data = r.read()
        c.close()
        return r, data

    def route(self, route):
        r, _ = self.request("POST", "/_fake/route", json.dumps(route))
        assert r.status == 200

    def requests(self):
        return json.loads(self.request("GET", "/_fake/requests")[1])


class FakeWebTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.peer = Peer(self.tmp.name)
        self.data = bytes(range(256)) * 40  # 10240 bytes
        self.file = os.path.join(self.tmp.name, "data.bin")
        with open(self.file, "wb") as f:
            f.write(self.data)

    def tearDown(self):
        self.peer.close()
        self.tmp.cleanup()

    def test_answers_are_used_in_order_and_the_last_repeats(self):
        self.peer.route({"path": "/pc/updateApp", "answers": [{"body": "one"}, {"status": 500, "body": "two"}]})
        got = [self.peer.request("GET", "/pc/updateApp") for _ in range(3)]
        self.assertEqual([(r.status, d) for r, d in got], [(200, b"one"), (500, b"two"), (500, b"two")])

    def test_whole_path_encoded_form_matches_the_plain_route(self):
        self.peer.route({"path": "/pc/login/username/a+b/password/x", "answers": [{"body": "1"}]})
        r, d = self.peer.request("GET", "/pc%2Flogin%2Fusername%2Fa+b%2Fpassword%2Fx")
        self.assertEqual((r.status, d), (200, b"1"))
        entry = self.peer.requests()[-1]
        self.assertEqual(entry["target"], "/pc%2Flogin%2Fusername%2Fa+b%2Fpassword%2Fx")
        self.assertEqual(entry["path"], "/pc/login/username/a+b/password/x")

    def test_gbk_bytes_travel_unchanged(self):
        body = b"\xd6\xd0\xce\xc4"
        self.peer.route({"prefix": "/index/", "answers": [{"body": body.decode("latin-1")}]})
        r, d = self.peer.request("GET", "/index/search?keywords=%D6%D0")
        self.assertEqual(d, body)
        self.assertEqual(self.peer.requests()[-1]["query"], "keywords=%D6%D0")

    def test_unmatched_path_is_404_and_logged(self):
        r, _ = self.peer.request("GET", "/nothing")
        self.assertEqual(r.status, 404)
        self.assertEqual([(e["path"], e["status"]) for e in self.peer.requests()], [("/nothing", 404)])

    def test_ranges(self):
        self.peer.route({"path": "/f", "answers": [{"file": self.file}]})
        cases = [
            ("bytes=1000-", 206, self.data[1000:], "bytes 1000-10239/10240"),
            ("bytes=10-19", 206, self.data[10:20], "bytes 10-19/10240"),
            ("bytes=-5", 206, self.data[-5:], "bytes 10235-10239/10240"),
            ("bytes=10240-", 416, b"", "bytes */10240"),
            (None, 200, self.data, None),
        ]
        for header, status, body, content_range in cases:
            with self.subTest(header=header):
                r, d = self.peer.request("GET", "/f", headers={"Range": header} if header else {})
                self.assertEqual(r.status, status)
                self.assertEqual(d, body)
                self.assertEqual(r.getheader("Content-Range"), content_range)
        self.assertEqual([e["headers"].get("range") for e in self.peer.requests()], [c[0] for c in cases])

    def test_ignore_range_sends_everything(self):
        self.peer.route({"path": "/f", "answers": [{"file": self.file, "ignore_range": True}]})
        r, d = self.peer.request("GET", "/f", headers={"Range": "bytes=100-"})
        self.assertEqual((r.status, d), (200, self.data))

    def test_head_with_and_without_length(self):
        self.peer.route({"path": "/len", "answers": [{"file": self.file}]})
        self.peer.route({"path": "/nolen", "answers": [{"file": self.file, "no_length": True}]})
        r, d = self.peer.request("HEAD", "/len")
        self.assertEqual((r.status, r.getheader("Content-Length"), d), (200, "10240", b""))
        r, d = self.peer.request("HEAD", "/nolen")
        self.assertEqual((r.status, r.getheader("Content-Length"), d), (200, None, b""))

    def test_body_without_length_ends_with_the_connection(self):
        self.peer.route({"path": "/nolen", "answers": [{"body": "abc", "no_length": True}]})
        r, d = self.peer.request("GET", "/nolen")
        self.assertEqual((r.getheader("Content-Length"), d), (None, b"abc"))

    def test_redirect_to_base(self):
        self.peer.route({"path": "/from", "answers": [{"status": 302, "location": "{base}/to"}]})
        r, _ = self.peer.request("GET", "/from")
        self.assertEqual((r.status, r.getheader("Location")), (302, "http://127.0.0.1:%d/to" % self.peer.port))

    def test_close_after_cuts_the_body(self):
        self.peer.route({"path": "/f", "answers": [{"file": self.file, "close_after": 100}]})
        c = http.client.HTTPConnection("127.0.0.1", self.peer.port, timeout=10)
        c.request("GET", "/f")
        r = c.getresponse()
        with self.assertRaises(http.client.IncompleteRead) as e:
            r.read()
        c.close()
        self.assertEqual(len(e.exception.partial), 100)

    def test_drop_closes_without_answer(self):
        self.peer.route({"path": "/x", "answers": [{"drop": True}]})
        with self.assertRaises((http.client.RemoteDisconnected, ConnectionError)):
            self.peer.request("GET", "/x")
        self.assertEqual(self.peer.request("GET", "/_fake/requests")[0].status, 200)

    def test_slow_body_takes_at_least_its_rate(self):
        self.peer.route({"path": "/slow", "answers": [{"body": "x" * 2000, "rate_bps": 8000}]})
        start = time.monotonic()
        r, d = self.peer.request("GET", "/slow")
        self.assertEqual(len(d), 2000)
        self.assertGreaterEqual(time.monotonic() - start, 0.2)

    def test_malformed_requests_get_4xx_and_serving_goes_on(self):
        for raw in (b"GARBAGE\r\n\r\n", b"GET / HTTP/9\r\n\r\n", b"BREW /pot HTTP/1.1\r\nHost: x\r\n\r\n"):
            with self.subTest(raw=raw):
                s = socket.create_connection(("127.0.0.1", self.peer.port))
                s.sendall(raw)
                answer = s.recv(4096)
                s.close()
                self.assertRegex(answer, rb"^HTTP/1\.[01] 4\d\d ")
        self.assertEqual(self.peer.request("GET", "/still")[0].status, 404)

    def test_bad_route_is_refused(self):
        r, _ = self.peer.request("POST", "/_fake/route", "{not json")
        self.assertEqual(r.status, 400)
        r, _ = self.peer.request("POST", "/_fake/route", json.dumps({"path": "/x", "answers": []}))
        self.assertEqual(r.status, 400)

    def test_wait_answers_once_enough_requests_came(self):
        self.assertFalse(json.loads(self.peer.request("GET", "/_fake/wait?count=1&timeout_ms=50")[1])["ok"])
        self.peer.request("GET", "/a")
        self.assertTrue(json.loads(self.peer.request("GET", "/_fake/wait?count=1&path=/a")[1])["ok"])

    def test_reset_drops_routes_and_log(self):
        self.peer.route({"path": "/a", "answers": [{"body": "x"}]})
        self.peer.request("GET", "/a")
        self.peer.request("POST", "/_fake/reset")
        self.assertEqual(self.peer.requests(), [])
        self.assertEqual(self.peer.request("GET", "/a")[0].status, 404)

    def test_stop_ends_the_service(self):
        self.peer.request("POST", "/_fake/stop")
        self.assertTrue(self.peer.ended())

    def test_closed_lifeline_ends_the_service(self):
        self.peer.lifeline.close()
        self.assertTrue(self.peer.ended())


class SiteTest(unittest.TestCase):
    """--site: a folder's files answer what no route answers, with {base} filled in."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.site = os.path.join(self.tmp.name, "site")
        os.makedirs(os.path.join(self.site, "pc"))
        with open(os.path.join(self.site, "index.html"), "wb") as f:
            f.write("<a href='{base}/game.html'>游戏</a>".encode("utf-8"))
        with open(os.path.join(self.site, "pc", "updateApp"), "wb") as f:
            f.write(b'{"version":"30"}')
        with open(os.path.join(self.site, "pc", "getRectGame.json"), "wb") as f:
            f.write(b'{"largeIcon":"{base}/i.png"}')
        with open(os.path.join(self.site, "game.apk.json"), "wb") as f:
            f.write(json.dumps({"package": "com.example.game", "label": "星际", "icon_file": "i.png"}).encode("utf-8"))
        with open(os.path.join(self.site, "i.png"), "wb") as f:
            f.write(b"png bytes")
        with open(os.path.join(self.site, "i.png.answer"), "wb") as f:
            f.write(b'{"status": 503, "delay_ms": 300}')
        with open(os.path.join(self.tmp.name, "secret.txt"), "wb") as f:
            f.write(b"outside")
        self.peer = Peer(self.tmp.name, extra=("--site", self.site))
        self.base = "http://127.0.0.1:%d" % self.peer.port

    def tearDown(self):
        self.peer.close()
        self.tmp.cleanup()

    def test_root_is_the_index_page_with_the_base_address(self):
        r, d = self.peer.request("GET", "/")
        self.assertEqual(r.status, 200)
        self.assertEqual(r.getheader("Content-Type"), "text/html; charset=utf-8")
        self.assertEqual(d.decode("utf-8"), "<a href='%s/game.html'>游戏</a>" % self.base)

    def test_files_answer_also_the_whole_path_encoded_form(self):
        self.assertEqual(self.peer.request("GET", "/pc%2FupdateApp")[1], b'{"version":"30"}')

    def test_a_path_without_a_file_is_answered_by_its_json(self):
        r, d = self.peer.request("GET", "/pc/getRectGame")
        self.assertEqual(r.status, 200)
        self.assertEqual(json.loads(d), {"largeIcon": self.base + "/i.png"})

    def test_an_apk_is_built_from_its_description(self):
        r, d = self.peer.request("GET", "/game.apk")
        self.assertEqual(r.status, 200)
        with zipfile.ZipFile(io.BytesIO(d)) as z:
            manifest = z.read("AndroidManifest.xml")
            self.assertEqual(manifest[:4], b"\x03\x00\x08\x00")
            self.assertIn("com.example.game".encode("utf-16-le"), manifest)
            self.assertIn("星际".encode("utf-16-le"), manifest)
            self.assertEqual(z.read("res/drawable/icon.png"), b"png bytes")

    def test_answer_files_make_a_file_slow_or_failing(self):
        start = time.monotonic()
        r, _ = self.peer.request("GET", "/i.png")
        self.assertEqual(r.status, 503)
        self.assertGreaterEqual(time.monotonic() - start, 0.3)

    def test_routes_win_over_the_site(self):
        self.peer.route({"path": "/pc/updateApp", "answers": [{"body": "scripted"}]})
        self.assertEqual(self.peer.request("GET", "/pc/updateApp")[1], b"scripted")

    def test_nothing_outside_the_folder_and_no_missing_file(self):
        for target in ("/../secret.txt", "/%2E%2E/secret.txt", "/pc/..%5C..%5Csecret.txt", "/nothing.html"):
            with self.subTest(target=target):
                self.assertEqual(self.peer.request("GET", target)[0].status, 404)
        self.assertEqual(self.peer.request("POST", "/")[0].status, 404)


class SiteRoutesTest(unittest.TestCase):
    """A site's _routes/*.json answer after the scripted routes and before the files."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.site = os.path.join(self.tmp.name, "site")
        os.makedirs(os.path.join(self.site, "_routes"))
        with open(os.path.join(self.site, "page.html"), "wb") as f:
            f.write("<p>{base} 页</p>".encode("utf-8"))
        routes = [
            {"path": "/a/exact", "answers": [{"body": "exact {base}"}]},
            {"prefix": "/a/", "answers": [{"status": 403, "body": "中文"}]},
            {"prefix": "/p/", "answers": [{"site_file": "page.html"}]},
        ]
        with open(os.path.join(self.site, "_routes", "b.json"), "w", encoding="utf-8") as f:
            json.dump(routes, f)
        with open(os.path.join(self.site, "_routes", "a.json"), "w", encoding="utf-8") as f:
            json.dump([{"path": "/a/first", "answers": [{"body": "from a.json"}]}], f)
        self.peer = Peer(self.tmp.name, extra=("--site", self.site))
        self.base = "http://127.0.0.1:%d" % self.peer.port

    def tearDown(self):
        self.peer.close()
        self.tmp.cleanup()

    def test_the_first_matching_route_answers_with_base_filled_in(self):
        cases = [("/a/exact", 200, "exact " + self.base), ("/a%2Fother", 403, "中文"),
                 ("/a/first", 200, "from a.json"), ("/p/x/y.html", 200, "<p>%s 页</p>" % self.base)]
        for target, status, body in cases:
            with self.subTest(target=target):
                r, d = self.peer.request("GET", target)
                self.assertEqual((r.status, d.decode("utf-8")), (status, body))

    def test_scripted_routes_win_and_a_reset_keeps_the_sites_routes(self):
        self.peer.route({"path": "/a/exact", "answers": [{"body": "scripted"}]})
        self.assertEqual(self.peer.request("GET", "/a/exact")[1], b"scripted")
        self.assertEqual(self.peer.request("POST", "/_fake/reset")[0].status, 200)
        self.assertEqual(self.peer.request("GET", "/a/exact")[1].decode(), "exact " + self.base)

    def test_the_route_files_are_not_served(self):
        self.assertEqual(self.peer.request("GET", "/_routes/a.json")[0].status, 404)


class SampleSiteTest(unittest.TestCase):
    """The sample site of scripts/run.sh: its accounts and the pages of the login road."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.peer = Peer(self.tmp.name, extra=("--site", os.path.join(HERE, "sample-site")))

    def tearDown(self):
        self.peer.close()
        self.tmp.cleanup()

    def login(self, user, password):
        # The program sends the whole path percent-encoded.
        target = "/" + "pc/login/username/%s/password/%s" % (user, password)
        return self.peer.request("GET", target.replace("/", "%2F").replace("%2F", "/", 1))

    def test_accounts_log_in_refuse_and_fail(self):
        r, d = self.login("player", "dovreler")
        self.assertEqual((r.status, json.loads(d)["no"]), (200, "1"))
        for user, password in (("player", "wrong"), ("nobody", "dovreler")):
            with self.subTest(user=user, password=password):
                r, d = self.login(user, password)
                self.assertEqual((r.status, json.loads(d)["no"]), (200, "0"))
        r, d = self.login("broken", "x")
        self.assertEqual(r.status, 500)
        with self.assertRaises(ValueError):
            json.loads(d)
        with self.assertRaises((http.client.HTTPException, ConnectionError)):
            self.login("silent", "x")

    def test_the_logged_in_and_logout_pages_are_served_without_the_password(self):
        r, d = self.peer.request("GET", "/index/index/username/player/password/dovreler.html")
        self.assertEqual(r.status, 200)
        self.assertIn("欢迎回来", d.decode("utf-8"))
        self.assertNotIn(b"dovreler.html", d)
        r, d = self.peer.request("GET", "/index/index/logout/exit.html")
        self.assertEqual(r.status, 200)
        self.assertIn("你已退出登录", d.decode("utf-8"))


class UpdateTest(unittest.TestCase):
    """--update: the check's answer, the package and the install reports."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.package = os.path.join(self.tmp.name, "Update.zip")
        with open(self.package, "wb") as f:
            f.write(b"PK" + bytes(range(200)))
        self.peer = Peer(self.tmp.name, extra=("--update", self.package, "1.3.0"))
        self.base = "http://127.0.0.1:%d" % self.peer.port

    def tearDown(self):
        self.peer.close()
        self.tmp.cleanup()

    def test_the_check_names_the_version_and_the_package(self):
        r, d = self.peer.request("GET", "/pc/updateSoftware")
        self.assertEqual(r.status, 200)
        self.assertEqual(json.loads(d), {"versionName": "1.3.0", "downloadurl": self.base + "/update/Update.zip",
                                         "description": "Dovreler 1.3.0"})
        r, d = self.peer.request("HEAD", "/update/Update.zip")
        self.assertEqual(r.getheader("Content-Length"), "202")
        r, d = self.peer.request("GET", "/update/Update.zip", headers={"Range": "bytes=2-"})
        self.assertEqual((r.status, d), (206, bytes(range(200))))

    def test_install_reports_are_answered_and_logged(self):
        target = "/pc/saveInstallLog/mac/00-1A/os/Windows%207/type/4/state/1/version/1.2.0/msg/UpTo1.3.0"
        r, _ = self.peer.request("GET", target)
        self.assertEqual(r.status, 200)
        self.assertEqual(self.peer.requests()[-1]["target"], target)


class WatchdogTest(unittest.TestCase):
    def test_no_lifeline_ends_the_service(self):
        with tempfile.TemporaryDirectory() as folder:
            peer = Peer(folder, lifeline=False, extra=("--lifeline-wait", "0.5"))
            try:
                self.assertTrue(peer.ended())
            finally:
                peer.close()


if __name__ == "__main__":
    unittest.main()
