// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Field text as BibTeX and LaTeX must see it: bytes they would read as markup
// are turned into brace groups that print as the byte itself, and control
// bytes that TeX refuses are left out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "bibtex/text_output.h"
#include "text/latex_characters.h"

namespace refloom {

// How the text commands that print `{ } \ ^ ~` are written: braced in text
// ("{\textasciicircum}"), unbraced with an empty group after them in names
// ("\textasciicircum{}"), where biber cannot read a name part that begins
// with a braced command; there a word that begins with one is braced whole
// after \relax ("{\relax\textbackslash{}elik}"), one letter to BibTeX.
enum class EscapeStyle : bool { kText, kName };

// Whether a value loses `byte`: the control bytes 0x00-0x08, 0x0B, 0x0C,
// 0x0E-0x1F and DEL, which stop pdflatex ("invalid character"). Tab, LF and
// CR stay.
bool isDropped(unsigned char byte);

// Gives `out` the text as a value holds it: each run of bytes written as
// they are with put, each byte escaped or dropped with putEscape (a dropped
// byte's escape is empty). Made for CountingOutput and CopyingOutput.
template <TextOutput Output>
void escapeTo(Output& out, std::string_view text, EscapeStyle style = EscapeStyle::kText);

// How the entry writer writes a value: escaped (or escaped already by the
// conversion), and with the characters outside ASCII as the run chose.
// In names every character outside ASCII, a whole UTF-8 sequence or a lone
// byte 0x80-0xFF, is a brace group that BibTeX takes as one letter:
// `{\relax{}Ö}`, or the braced command that prints it (`{\"O}`).
struct ValueWriting {
  EscapeStyle style = EscapeStyle::kText;
  bool escapes = true;     // false: the conversion escaped the value already
  bool characters = true;  // false: the characters outside ASCII are kept, even in names
  Characters form = Characters::kUtf8;
  UnwrittenCharacters* unwritten = nullptr;  // notes the characters without a command
};

// Gives `out` the value `text` as `writing` says.
template <TextOutput Output>
void writeValueTo(Output& out, std::string_view text, const ValueWriting& writing);

// The size of `text` once written, and whether writing changes it (a byte
// escaped or dropped); a text that stays as it is can be copied unseen.
struct WrittenSize {
  std::size_t size = 0;
  bool changed = false;
};
WrittenSize writtenSize(std::string_view text, EscapeStyle style = EscapeStyle::kText);

// Writes `text` escaped and rid of dropped bytes at `out` (room for
// writtenSize(text).size bytes) and returns the end.
char* putEscaped(char* out, std::string_view text, EscapeStyle style = EscapeStyle::kText);

// Appends `text` to `out` escaped and rid of dropped bytes; a text that
// stays as it is, the usual one, is looked at once and copied.
void appendEscaped(std::string& out, std::string_view text, EscapeStyle style = EscapeStyle::kText);

}  // namespace refloom
