#!/usr/bin/env python3
"""Sets one key of section [Trust] in a settings file (data\\VellConfig.ini) to a thumbprint,
keeping every other line as it is (bytes pass unchanged; the section is added when missing).

    set-trust.py <settings file> <key> <thumbprint>
"""
import os
import sys


def main():
    path, key, value = sys.argv[1:4]
    try:
        with open(path, "rb") as f:
            lines = f.read().decode("latin-1").splitlines()
    except FileNotFoundError:
        lines = []
    out, section, done = [], None, False
    for line in lines:
        text = line.strip()
        if text.startswith("[") and text.endswith("]"):
            if section == "trust" and not done:
                out.append(key + "=" + value)
                done = True
            section = text[1:-1].strip().lower()
        elif section == "trust" and text.split("=", 1)[0].strip().lower() == key.lower():
            if not done:
                out.append(key + "=" + value)
                done = True
            continue
        out.append(line)
    if not done:
        if section != "trust":
            out.append("[Trust]")
        out.append(key + "=" + value)
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as f:
        f.write(("\r\n".join(out) + "\r\n").encode("latin-1"))


if __name__ == "__main__":
    main()
