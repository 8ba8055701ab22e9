#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
"""Prints the key refloom should give each journal record of an export whose
first author's surname holds a byte outside ASCII, one a line:

    expected_ascii_keys.py EXPORT

The key is made here without refloom's code, from the rule users are told:
the first word of the first author (its trailing comma dropped), ASCII
letters lowered but the one after a hyphen, then the year; the bytes
, { } ( ) " = % # ~ \\ ^ ' and the space and control bytes left out; and a
letter outside ASCII that decomposes (NFD, Python's unicodedata) into an
ASCII letter and combining marks turned into that letter, lowered (a few
letters without a decomposition are mapped, every other one dropped). Keys
that several records share get the letters a, b, c in export order.
"""
import sys
import unicodedata

DROPPED = set(b',{}()"=%#~\\^\' ') | set(range(0x20)) | {0x7F}
# Letters that do not decompose into an ASCII letter, and their spelling.
SPELLED = {"ß": "ss", "ẞ": "ss", "æ": "ae", "Æ": "ae", "œ": "oe", "Œ": "oe", "ø": "o", "Ø": "o",
           "ł": "l", "Ł": "l", "đ": "d", "Đ": "d", "ð": "d", "Ð": "d", "þ": "th",
           "Þ": "th", "ı": "i"}


def word_rule(word):
    """ASCII letters lowered, except the byte after a hyphen or a space."""
    out = bytearray()
    keep_next = False
    for byte in word:
        out.append(byte if keep_next or not 0x41 <= byte <= 0x5A else byte + 0x20)
        keep_next = byte in b"- "
    return bytes(out)


def ascii_letters(text):
    """Each character outside ASCII as its ASCII letter, or nothing."""
    out = []
    for char in text:
        if char.isascii():
            out.append(char)
            continue
        decomposed = unicodedata.normalize("NFD", char)
        base, marks = decomposed[0], decomposed[1:]
        if base.isascii() and base.isalpha() and all(unicodedata.combining(m) for m in marks):
            out.append(base.lower())
        else:
            out.append(SPELLED.get(char, ""))
    return "".join(out)


def records(path):
    """(record type, first AU line, PY value) of each record, as bytes."""
    record = None
    with open(path, "rb") as export:
        for line in export:
            line = line.rstrip(b"\r\n")
            if line.startswith(b"PT"):
                record = {"type": line[3:4], "AU": None, "PY": b""}
            elif record is not None and line[:3] in (b"AU ", b"PY "):
                tag = line[:2].decode()
                if tag == "PY" or record["AU"] is None:
                    record[tag] = line[3:]
            elif record is not None and line == b"ER":
                yield record
                record = None


def key_of(record):
    words = record["AU"].split()
    surname = words[0] if words else b""
    if surname.endswith(b","):
        surname = surname[:-1]
    raw = word_rule(surname) + record["PY"]
    kept = bytes(b for b in raw if b not in DROPPED)
    return ascii_letters(kept.decode("utf-8", errors="ignore")), surname


def main():
    keyed = []
    for record in records(sys.argv[1]):
        if record["type"] == b"J" and record["AU"]:
            keyed.append(key_of(record))
    counts = {}
    for key, _ in keyed:
        counts[key] = counts.get(key, 0) + 1
    seen = {}
    for key, surname in keyed:
        final = key
        if counts[key] > 1:
            final = key + chr(ord("a") + seen.get(key, 0))
            seen[key] = seen.get(key, 0) + 1
        if any(byte >= 0x80 for byte in surname):
            print(final)


if __name__ == "__main__":
    main()
