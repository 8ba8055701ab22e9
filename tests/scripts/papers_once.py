#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
"""Checks that a .bib written by refloom holds each paper once.

    papers_once.py FILE.bib

Each entry, read from its opening line to its closing "}" line, is one paper
by its `library` value (its accession number). Prints the number of entries
and the sorted library values, one a line, and exits 1, naming them, when
two entries have one value. (Entries of the default run carry no number:
two papers may share all their fields, so they are not compared here.)
"""
import re
import sys

FIELD = re.compile(rb"^\s*([A-Za-z]+) = \{(.*)\},?$")


def entries(text):
    key, fields = None, {}
    for line in text.split(b"\n"):
        opening = re.match(rb"^@[a-z]+ \{ (.*),$", line)
        if opening:
            key, fields = opening.group(1), {}
        elif line == b"}" and key is not None:
            yield key, fields
            key = None
        elif key is not None:
            field = FIELD.match(line)
            if field:
                fields.setdefault(field.group(1).lower(), field.group(2))


def main():
    with open(sys.argv[1], "rb") as bib:
        text = bib.read()
    seen = {}
    count = 0
    repeats = []
    for key, fields in entries(text):
        count += 1
        if b"library" not in fields:
            continue
        paper = fields[b"library"].strip()
        if paper in seen:
            repeats.append(f"{seen[paper].decode(errors='replace')} and {key.decode(errors='replace')}")
        else:
            seen[paper] = key
    print(count)
    for paper in sorted(seen):
        print(paper.decode(errors="replace"))
    if repeats:
        print(f"{sys.argv[1]}: one paper in more than one entry: " + "; ".join(repeats[:10]),
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
