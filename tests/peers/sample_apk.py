"""Small APK files for the sample site: a binary AndroidManifest.xml as aapt writes it (package,
version, label and icon as literal strings), the icon entry and a classes.dex, zipped.

    sample_apk.build({"package": "com.example.game", "label": "...", "versionCode": 1,
                      "icon": "res/drawable/icon.png"}, icon_bytes) -> bytes
"""

import io
import struct
import zipfile

ANDROID = "http://schemas.android.com/apk/res/android"
NONE = 0xFFFFFFFF
TYPE_STRING = 0x03
TYPE_INT_DEC = 0x10


def _words(*values):
    return struct.pack("<%dI" % len(values), *values)


class _Manifest:
    def __init__(self):
        self.strings = []
        self.index = {}
        self.body = b""
        self.line = 1

    def intern(self, text):
        if text == "":
            return NONE
        if text not in self.index:
            self.index[text] = len(self.strings)
            self.strings.append(text)
        return self.index[text]

    def chunk(self, data):
        self.body += data
        self.line += 1

    def namespace(self, start, prefix, uri):
        self.chunk(_words(0x00100100 if start else 0x00100101, 24, self.line, NONE, self.intern(prefix),
                          self.intern(uri)))

    def start(self, name, attrs):
        data = _words(0x00100102, 36 + 20 * len(attrs), self.line, NONE, NONE, self.intern(name),
                      0x00140014, len(attrs), 0)
        for ns, attr, kind, value in attrs:
            if kind == TYPE_STRING:
                raw = self.intern(value)
                data += _words(self.intern(ns), self.intern(attr), raw, kind << 24 | 8, raw)
            else:
                data += _words(self.intern(ns), self.intern(attr), NONE, kind << 24 | 8, value)
        self.chunk(data)

    def end(self, name):
        self.chunk(_words(0x00100103, 24, self.line, NONE, NONE, self.intern(name)))

    def pool(self):
        offsets = b""
        strings = b""
        for s in self.strings:
            units = s.encode("utf-16-le")
            offsets += _words(len(strings))
            strings += struct.pack("<H", len(units) // 2) + units + b"\0\0"
        while len(strings) % 4:
            strings += b"\0"
        start = 28 + 4 * len(self.strings)
        return _words(0x001C0001, start + len(strings), len(self.strings), 0, 0, start, 0) + offsets + strings

    def build(self):
        content = self.pool() + _words(0x00080180, 8) + self.body
        return _words(0x00080003, 8 + len(content)) + content


def manifest(facts):
    m = _Manifest()
    m.namespace(True, "android", ANDROID)
    m.start("manifest", [(ANDROID, "versionCode", TYPE_INT_DEC, int(facts.get("versionCode", 1))),
                         (ANDROID, "versionName", TYPE_STRING, str(facts.get("versionName", "1.0"))),
                         ("", "package", TYPE_STRING, facts["package"])])
    m.start("application", [(ANDROID, "label", TYPE_STRING, facts["label"]),
                            (ANDROID, "icon", TYPE_STRING, facts.get("icon", "res/drawable/icon.png"))])
    m.start("activity", [(ANDROID, "name", TYPE_STRING, ".StartActivity_")])
    m.end("activity")
    m.end("application")
    m.end("manifest")
    m.namespace(False, "android", ANDROID)
    return m.build()


def build(facts, icon_bytes):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("AndroidManifest.xml", manifest(facts))
        z.writestr(facts.get("icon", "res/drawable/icon.png"), icon_bytes)
        z.writestr("classes.dex", b"dex\n035\0")
    return out.getvalue()
