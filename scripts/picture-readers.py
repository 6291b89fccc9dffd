#!/usr/bin/env python3
"""Fails on a picture read that does not go through the program's bounded readers.

Every picture the program decodes names the largest size its place allows (PictureBound in
controls/helpers/): LoadImageFile and CBitmapFile, and SkinResourceLibrary for a skin's resource
file, judge the picture's header against it before they decode anything. Qt's own readers
(QImageReader, a QImage or QPixmap made or loaded from a file) decode whatever size a file
gives, so they are used there only. Pictures compiled into a program (":/...") are no file of
a person's or a skin's; tests and benches make their own pictures and are left out.
"""
import os
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
READERS = {
    "controls/helpers/ImageFile.cpp",
    "controls/SkinResourceLibrary.cpp",
    # Makes Qt's plugin loader early and reads no picture.
    "mainprogram/main.cpp",
}
PATTERNS = [
    re.compile(r"\bQImageReader\b"),
    # A picture made from a file name or path: the first argument is text or names a path.
    re.compile(r"\bQ(?:Image|Pixmap|Icon|Movie)\s*(?:\w+\s*)?[({]\s*(?!QStringLiteral\(\":/)"
               r"(?:QString\b|QStringLiteral|QLatin1String|\"(?!:/)|[\w.>-]*(?:[Pp]ath|[Ff]ile|[Nn]ame)\b)"),
    re.compile(r"\b(?:loadFromData|fromData)\s*\("),
    re.compile(r"\.load\(\s*(?:QString|QStringLiteral|QLatin1String)"),
]


def is_test_code(path):
    parts = pathlib.PurePosixPath(path).parts
    return parts[0] in ("bench", "tests") or "tests" in parts[:-1] or parts[:2] == ("data", "skingen")


def main():
    found = []
    for folder, subfolders, files in os.walk(ROOT):
        subfolders[:] = sorted(f for f in subfolders if not (f.startswith("build") or f.startswith(".")))
        for name in sorted(f for f in files if f.endswith((".h", ".cpp"))):
            path = pathlib.Path(folder, name).relative_to(ROOT).as_posix()
            if is_test_code(path) or path in READERS:
                continue
            for number, line in enumerate((ROOT / path).read_text(encoding="utf-8", errors="replace").splitlines(), 1):
                if any(pattern.search(line) for pattern in PATTERNS):
                    found.append(f"{path}:{number}: {line.strip()}")
    for line in found:
        print(f"a picture read without its bound: {line}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
