#!/usr/bin/env python3
"""Seeds a sample phone for scripts/run.sh: the device helper stand-in's phone (present, with
the companion app installed and twenty apps' icons and APK files at the paths a phone uses) and
the app list of a running fake_phone.py, so that the program's phone page connects and lists
them.

    sample_phone.py --phone-ready FILE --state DIR --program DIR

FILE is the --ready file of the running fake_phone.py ("<control port> <phone port>"); DIR of
--state is the stand-ins' state folder, DIR of --program the program folder (Unix paths). The
program folder gets a placeholder gov.apk when it has none: the sample service announces no
companion-app version, so nothing is downloaded or installed, and the companion app is started.
"""

import argparse
import json
import os
import struct
import sys
import urllib.request
import zipfile
import zlib

APPS = [  # name, package, version, size
    ("微信", "com.tencent.mm", "8.0.44", 263192576),
    ("QQ", "com.tencent.mobileqq", "9.0.8", 315621376),
    ("支付宝", "com.eg.android.AlipayGphone", "10.5.36", 198967296),
    ("淘宝", "com.taobao.taobao", "10.29.10", 154140672),
    ("抖音", "com.ss.android.ugc.aweme", "28.5.0", 307232768),
    ("王者荣耀", "com.tencent.tmgp.sgame", "8.4.1.6", 2076180480),
    ("和平精英", "com.tencent.tmgp.pubgmhd", "1.24.23", 1942011904),
    ("原神", "com.miHoYo.Yuanshen", "4.3.0", 412090368),
    ("我的世界", "com.netease.x19", "2.8.10", 1073741824),
    ("百度地图", "com.baidu.BaiduMap", "18.8.0", 142606336),
    ("高德地图", "com.autonavi.minimap", "13.08.0", 171966464),
    ("美团", "com.sankuai.meituan", "12.16.4", 136314880),
    ("饿了么", "me.ele", "11.7.8", 120586240),
    ("京东", "com.jingdong.app.mall", "12.3.2", 146800640),
    ("微博", "com.sina.weibo", "13.11.2", 188743680),
    ("知乎", "com.zhihu.android", "9.36.0", 99614720),
    ("bilibili", "tv.danmaku.bili", "7.58.0", 171966464),
    ("网易云音乐", "com.netease.cloudmusic", "9.0.10", 203423744),
    ("Clash", "com.example.clash", "3.1", 1536000),
    ("Tiny", "com.example.tiny", "0.1", 2048),
]
COLOURS = [(7, 193, 96), (18, 150, 219), (22, 119, 255), (255, 80, 0), (20, 20, 20), (200, 40, 40),
           (240, 180, 30), (90, 110, 220), (90, 160, 60), (50, 120, 240)]


def png(width, height, colour):
    """A square icon: the colour with a lighter disc in the middle."""
    rows = []
    cx, cy, r2 = width / 2, height / 2, (min(width, height) / 3) ** 2
    light = tuple(min(255, c + 110) for c in colour)
    for y in range(height):
        row = bytearray(b"\x00")
        for x in range(width):
            row += bytes(light if (x - cx) ** 2 + (y - cy) ** 2 < r2 else colour)
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b""))


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def icon_path(package):
    return "/storage/emulated/0/Android/data/com.marlune.tovira/cache/icons/%s.png" % package


def main():
    parser = argparse.ArgumentParser(description="Seeds a sample phone for scripts/run.sh.")
    parser.add_argument("--phone-ready", required=True)
    parser.add_argument("--state", required=True)
    parser.add_argument("--program", required=True)
    opts = parser.parse_args()
    with open(opts.phone_ready) as f:
        control, phone_port = (int(p) for p in f.read().split())

    phone = os.path.join(opts.state, "harlo", "phone")
    write(os.path.join(phone, "device.ini"),
          ("[device]\r\nstate=device\r\nserial=0123456789ABCDEF\r\nbrand=HUAWEI\r\nversion=9\r\n"
           "[ports]\r\n10087=127.0.0.1:%d\r\n" % phone_port).encode("utf-8"))
    write(os.path.join(phone, "apps", "com.marlune.tovira.apk"), b"PK\x05\x06" + b"\x00" * 18)
    texts = []
    for i, (name, package, version, size) in enumerate(APPS):
        side = 600 if i == 0 else 96
        write(os.path.join(phone, "fs", *icon_path(package).strip("/").split("/")), png(side, side, COLOURS[i % 10]))
        apk = "/data/app/%s-1/base.apk" % package
        text = json.dumps({"appName": name, "versionName": version, "iconPath": icon_path(package),
                           "apkPath": apk, "size": size, "type": 1}, ensure_ascii=False)
        texts.append(text.encode("gbk").decode("latin-1"))
    gov = os.path.join(opts.program, "gov.apk")
    if not os.path.exists(gov):
        with zipfile.ZipFile(gov, "w") as z:
            z.writestr("AndroidManifest.xml", b"placeholder")
    request = urllib.request.Request("http://127.0.0.1:%d/_fake/scenario" % control,
                                     data=json.dumps({"apps": texts}).encode("utf-8"), method="POST")
    urllib.request.urlopen(request, timeout=10).read()
    return 0


if __name__ == "__main__":
    sys.exit(main())
