#!/usr/bin/env python3
"""Generates the shipped resource library data/Source.Sys from scripts/resource_library.txt.

    python3 scripts/gen_resource_library.py [--check]

The source is UTF-8 with one entry a line and one TAB per level; the program's file is the
same tree in GBK with CR LF line ends. With --check nothing is written; the exit status is 1
when data/Source.Sys differs from what the source gives. Standard library only.
"""
import argparse
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCE = os.path.join(ROOT, "scripts", "resource_library.txt")
TARGET = os.path.join(ROOT, "data", "Source.Sys")


def generate():
    with open(SOURCE, encoding="utf-8", newline="") as fh:
        lines = fh.read().splitlines()
    out = []
    previous = -1
    for number, line in enumerate(lines, 1):
        text = line.lstrip("\t")
        level = len(line) - len(text)
        # The program reads blanks as levels too and allows one level more than the line before.
        if not text or text != text.strip():
            sys.exit(f"{SOURCE}:{number}: an entry needs a text without blanks around it")
        if level > previous + 1:
            sys.exit(f"{SOURCE}:{number}: level {level} after level {previous}")
        try:
            text.encode("gbk")
        except UnicodeEncodeError:
            sys.exit(f"{SOURCE}:{number}: '{text}' has characters GBK does not have")
        out.append("\t" * level + text + "\r\n")
        previous = level
    return "".join(out).encode("gbk")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare instead of writing")
    args = parser.parse_args()
    data = generate()
    if args.check:
        try:
            with open(TARGET, "rb") as fh:
                same = fh.read() == data
        except OSError:
            same = False
        if not same:
            print(f"{TARGET} is not what {SOURCE} gives; run scripts/gen_resource_library.py", file=sys.stderr)
            return 1
        return 0
    with open(TARGET, "wb") as fh:
        fh.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
