#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The refloom authors
# SPDX-License-Identifier: MIT
"""Writes src/text/latex_characters_table.inc from TeX Live's own files.

    make_latex_characters.py TEXMF-DIST [OUTPUT]

TEXMF-DIST is the texmf-dist folder of a TeX Live installation (Debian:
/usr/share/texlive/texmf-dist). The table is made from:

- tex/latex/base/t1enc.dfu and ts1enc.dfu, and the characters that
  tex/latex/base/utf8.def declares itself: what LaTeX's UTF-8 input
  typesets with T1 and TS1 fonts, and the command each stands for;
- tex/latex/unicode-math/unicode-math-table.tex, whose command for a
  character is kept where standard LaTeX defines it
  (tex/latex/base/fontmath.ltx), to be written \\ensuremath{...};
- the accents of the first list: a character that decomposes into a letter
  and one combining mark gives the accent command of that mark.

Without OUTPUT the table goes to standard output, which is how the test
compares the table kept in the sources with the installed files.
"""

import re
import sys
import unicodedata
from pathlib import Path

# Where LaTeX's own command is not what a writer of a .bib types: the letters
# that have a command of their own, and the punctuation TeX makes from
# ligatures of ASCII characters.
WRITTEN_FORMS = {
    0x00A0: "~",
    0x00C5: "\\AA",
    0x00E5: "\\aa",
    0x2013: "--",
    0x2014: "---",
    0x2018: "`",
    0x2019: "'",
    0x201C: "``",
    0x201D: "''",
}

# Characters without a command in standard LaTeX, written as the symbol a
# typesetter uses in their place.
STAND_INS = {
    0x2605: "\\star",  # black star
    0x2606: "\\star",  # white star
    0x2212: "-",  # minus sign, a hyphen in math mode
}

# unicode-math's classes of symbols that take an argument.
ARGUMENT_CLASSES = {"\\mathaccent", "\\mathaccentwide", "\\mathbotaccent",
                    "\\mathaccentoverlay", "\\mathover", "\\mathunder"}


def declared_characters(path):
    """{code point: command} of the \\DeclareUnicodeCharacter lines."""
    found = {}
    for line in path.read_text(encoding="utf-8").splitlines():
        match = re.match(r"\\DeclareUnicodeCharacter\{([0-9A-F]+)\}\{(.*)\}\s*(%.*)?$", line)
        if match:
            found[int(match.group(1), 16)] = match.group(2)
    return found


def written_command(body):
    """A .dfu command as a .bib holds it: `\\@tabacckludge'E` is `\\'E`, an
    accent's argument braced (`\\c C` is `\\c{C}`)."""
    body = body.replace("\\@tabacckludge", "\\")
    return re.sub(r"\\([A-Za-z]+) (\\[ij]|[A-Za-z])", r"\\\1{\2}", body)


def standard_math_commands(fontmath):
    """The math commands of fontmath.ltx that take no argument."""
    text = fontmath.read_text(encoding="latin-1")
    names = set(re.findall(r"\\Declare(?:MathSymbol|MathDelimiter)\{\\([A-Za-z]+)\}", text))
    names |= set(re.findall(r"\\(?:mathchardef|let)\\([A-Za-z]+)", text))
    for name, argument in re.findall(r"\\DeclareRobustCommand\s*\{?\\([A-Za-z]+)\}?\s*(\[?)", text):
        if not argument:
            names.add(name)
    return names


def math_characters(table, standard):
    """{code point: command} of unicode-math's symbols that standard LaTeX
    has, the first one for a code point; upright Greek (`\\mupalpha`) is
    LaTeX's `\\alpha`."""
    found = {}
    pattern = r'\\UnicodeMathSymbol\{"([0-9A-F]+)\}\{\\([A-Za-z]+)\s*\}\{(\\[A-Za-z]+)\}'
    for code, name, kind in re.findall(pattern, table.read_text(encoding="utf-8")):
        point = int(code, 16)
        if point < 0x80 or point in found or kind in ARGUMENT_CLASSES:
            continue
        for candidate in (name, name[3:] if name.startswith("mup") else None):
            if candidate in standard:
                found[point] = "\\" + candidate
                break
    return found


def accent_marks(typeset):
    """{combining mark: accent command}, from the letters of `typeset` that
    decompose into an ASCII letter and one mark."""
    marks = {}
    for point, command in sorted(typeset.items()):
        parts = unicodedata.decomposition(chr(point)).split()
        if len(parts) != 2 or parts[0].startswith("<"):
            continue
        letter, mark = chr(int(parts[0], 16)), int(parts[1], 16)
        match = re.fullmatch(r"(\\[^A-Za-z]|\\[A-Za-z]+)\{?" + re.escape(letter) + r"\}?", command)
        if letter.isascii() and letter.isalpha() and match and mark not in marks:
            marks[mark] = match.group(1)
    return marks


def cpp_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def make_table(texmf):
    base = texmf / "tex/latex/base"
    typeset = {}
    for name in ("utf8.def", "ts1enc.dfu", "t1enc.dfu"):
        typeset.update(declared_characters(base / name))
    typeset = {point: written_command(body) for point, body in typeset.items()}
    marks = accent_marks(typeset)
    typeset.update({point: form for point, form in WRITTEN_FORMS.items() if point in typeset})
    standard = standard_math_commands(base / "fontmath.ltx")
    math = math_characters(texmf / "tex/latex/unicode-math/unicode-math-table.tex", standard)
    math.update(STAND_INS)

    lines = [
        "// SPDX-FileCopyrightText: 2026 The refloom authors",
        "// SPDX-License-Identifier: MIT",
        "// Made by cmake/make_latex_characters.py from TeX Live's t1enc.dfu,",
        "// ts1enc.dfu, utf8.def, fontmath.ltx and unicode-math-table.tex; do not",
        "// edit. {code point, command, typeset by LaTeX's UTF-8 input}.",
        "",
        "constexpr LatexCharacter kLatexCharacters[] = {",
    ]
    for point in sorted(set(typeset) | set(math)):
        if point in typeset:
            lines.append(f"    {{0x{point:04X}, {cpp_string(typeset[point])}, true}},")
        else:
            lines.append(f"    {{0x{point:04X}, {cpp_string(math[point])}, false}},")
    lines += ["};", "", "// {combining mark, accent command}", "constexpr AccentMark kAccentMarks[] = {"]
    for mark, accent in sorted(marks.items()):
        lines.append(f"    {{0x{mark:04X}, {cpp_string(accent)}}},")
    lines.append("};")
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    table = make_table(Path(sys.argv[1]))
    if len(sys.argv) == 3:
        Path(sys.argv[2]).write_text(table, encoding="utf-8")
    else:
        sys.stdout.write(table)


if __name__ == "__main__":
    main()
