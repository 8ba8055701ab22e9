// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "bibtex/bibtex_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "bibtex/paper_fields.h"
#include "text/utf8.h"

namespace refloom {

namespace {

// Every byte with a special meaning for BibTeX or LaTeX lies in one of three
// narrow ranges: # $ % &, [ \ ] ^ _, and { } ~ (with | between them plain).
constexpr bool isSpecial(unsigned char c) {
  return static_cast<unsigned char>(c - '#') < 4 || static_cast<unsigned char>(c - '[') < 5 ||
         c == '{' || static_cast<unsigned char>(c - '}') < 2;
}

// Tab and CR are the only bytes below 0x20 with (c | 4) == 0x0D, which
// spares the vector scan one comparison.
constexpr bool isDroppedByte(unsigned char c) {
  return (c < 0x20 && (c | 4) != 0x0D && c != '\n') || c == 0x7F;
}

// A byte the writer has to look at: one it escapes or one it drops.
constexpr bool needsWork(unsigned char c) { return isSpecial(c) || isDroppedByte(c); }

// needsWork as a table, for the bytes short of a whole vector: one load a
// byte, where the tests above take several.
constexpr std::array<bool, 256> makeWorkTable() {
  std::array<bool, 256> work{};
  for (int c = 0; c < 256; ++c) work[c] = needsWork(static_cast<unsigned char>(c));
  return work;
}
constexpr std::array<bool, 256> kNeedsWork = makeWorkTable();

// Sixteen bytes as one vector; GCC and clang turn the operations below into
// SIMD instructions where the machine has them, and into plain code where not.
using Bytes16 = unsigned char __attribute__((vector_size(16)));

// The first of the eight bytes of `word` in memory order that is not zero.
int firstNonZeroByte(std::uint64_t word) {
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  return __builtin_clzll(word) / 8;
#else
  return __builtin_ctzll(word) / 8;
#endif
}

// The same bytes read as signed: SSE2 compares signed bytes in one
// instruction and unsigned ones in two or three.
using SignedBytes16 = signed char __attribute__((vector_size(16)));

// Whether each byte of `v` plus `shift` (modulo 256) lands at or above
// `low` among the positive signed bytes: a range of bytes ending at 0x7F
// after the shift, tested with one add and one compare.
SignedBytes16 shiftedAtLeast(Bytes16 v, unsigned char shift, signed char low) {
  return reinterpret_cast<SignedBytes16>(v + shift) >= low;
}

// A byte of all ones for each of the sixteen bytes at `at` that needs work.
// Each range is shifted to end at 0x7F, so that a signed compare tests it:
// # $ % & (0x23-0x26), the control bytes (0x00-0x1F) with tab, LF and CR
// taken out again by exclusive or, and, with the 0x20 bit set, [ \ ] ^ _
// and { | } ~ DEL together, '|' taken out. With kEscapes false only the
// bytes 0x80-0xFF, with kHighBytes those as well.
template <bool kEscapes, bool kHighBytes>
Bytes16 workIn16(const char* at) {
  Bytes16 v;
  std::memcpy(&v, at, sizeof v);
  SignedBytes16 work{};
  if constexpr (kEscapes) {
    const SignedBytes16 hashToAmpersand = shiftedAtLeast(v, 0x7F - '&', 0x7F - ('&' - '#'));
    const SignedBytes16 bracketsToDel =
        (reinterpret_cast<SignedBytes16>(v | 0x20) >= '{') ^ (v == '|');
    const SignedBytes16 controls =
        shiftedAtLeast(v, 0x7F - 0x1F, 0x7F - 0x1F) ^ ((v | 4) == 0x0D) ^ (v == '\n');
    work = hashToAmpersand | bracketsToDel | controls;
  }
  if constexpr (kHighBytes) work |= reinterpret_cast<SignedBytes16>(v) < 0;
  return reinterpret_cast<Bytes16>(work);
}

template <bool kEscapes, bool kHighBytes>
bool worksOn(unsigned char c) {
  return (kEscapes && kNeedsWork[c]) || (kHighBytes && c >= 0x80);
}

// Whether any byte of `hit` is not zero.
bool anyByte(Bytes16 hit) {
  std::uint64_t halves[2];
  std::memcpy(halves, &hit, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

// Skips bytes written as they are, sixty-four and then sixteen at a time:
// most fields hold no byte that needs work, and one test of four vectors
// together spares three moves of a vector into the integer registers.
template <bool kEscapes = true, bool kHighBytes = false>
const char* findWork(const char* at, const char* end) {
  for (; end - at >= 64; at += 64) {
    const Bytes16 hit =
        workIn16<kEscapes, kHighBytes>(at) | workIn16<kEscapes, kHighBytes>(at + 16) |
        workIn16<kEscapes, kHighBytes>(at + 32) | workIn16<kEscapes, kHighBytes>(at + 48);
    if (anyByte(hit)) break;
  }
  for (; end - at >= 16; at += 16) {
    const Bytes16 hit = workIn16<kEscapes, kHighBytes>(at);
    std::uint64_t halves[2];
    std::memcpy(halves, &hit, sizeof halves);
    if ((halves[0] | halves[1]) == 0) continue;
    return at + (halves[0] != 0 ? firstNonZeroByte(halves[0]) : 8 + firstNonZeroByte(halves[1]));
  }
  while (at < end && !worksOn<kEscapes, kHighBytes>(static_cast<unsigned char>(*at))) ++at;
  return at;
}

using EscapeTable = std::array<std::string_view, 256>;

// Text commands braced, so that a letter after one is never taken for part
// of its name; in names unbraced with an empty group after them, since biber
// misreads a name part that begins with a braced command (it writes its
// initial with an unbalanced brace, and TeX stops).
constexpr EscapeTable makeEscapes(EscapeStyle style) {
  EscapeTable escapes{};
  escapes['&'] = "{\\&}";
  escapes['%'] = "{\\%}";
  escapes['$'] = "{\\$}";
  escapes['#'] = "{\\#}";
  escapes['_'] = "{\\_}";
  const bool name = style == EscapeStyle::kName;
  escapes['{'] = name ? "\\textbraceleft{}" : "{\\textbraceleft}";
  escapes['}'] = name ? "\\textbraceright{}" : "{\\textbraceright}";
  escapes['\\'] = name ? "\\textbackslash{}" : "{\\textbackslash}";
  escapes['^'] = name ? "\\textasciicircum{}" : "{\\textasciicircum}";
  escapes['~'] = name ? "\\textasciitilde{}" : "{\\textasciitilde}";
  // Braced, a bracket cannot end an optional argument such as natbib's
  // \bibitem[label] early.
  escapes['['] = "{[}";
  escapes[']'] = "{]}";
  return escapes;
}

constexpr EscapeTable kTextEscapes = makeEscapes(EscapeStyle::kText);
constexpr EscapeTable kNameEscapes = makeEscapes(EscapeStyle::kName);

constexpr const EscapeTable& escapesFor(EscapeStyle style) {
  return style == EscapeStyle::kName ? kNameEscapes : kTextEscapes;
}

// The sizes above count on each byte that needs work being either escaped
// or dropped, never both.
constexpr bool escapesFitTheScan(const EscapeTable& escapes) {
  for (int c = 0; c < 256; ++c) {
    const auto byte = static_cast<unsigned char>(c);
    if (isSpecial(byte) == escapes[byte].empty() || (isSpecial(byte) && isDroppedByte(byte))) {
      return false;
    }
  }
  return true;
}
static_assert(escapesFitTheScan(kTextEscapes) && escapesFitTheScan(kNameEscapes));

}  // namespace

bool isDropped(unsigned char byte) { return isDroppedByte(byte); }

// Gives `out` the character outside ASCII at `text[at]` as `writing` says;
// returns its size in bytes. `command` is working storage.
template <TextOutput Output>
std::size_t putCharacter(Output& out, std::string_view text, std::size_t at,
                         const ValueWriting& writing, std::string& command) {
  const Utf8Sequence sequence = readUtf8Sequence(text, at);
  // A byte that starts no well-formed sequence is a character of its own.
  const std::size_t size = sequence.wellFormed ? sequence.size : 1;
  CharacterForm form = CharacterForm::kAsItIs;
  if (sequence.wellFormed) form = latexFormOf(sequence.codePoint, writing.form, command);
  if (form == CharacterForm::kCommand) {
    // Braced, a command is one letter to BibTeX and never takes in the
    // letters after it; `--` and the like are plain text.
    if (command[0] != '\\') {
      out.putEscape(command);
      return size;
    }
    out.putEscape("{");
    out.put(command);
    out.put("}");
    return size;
  }
  if (form == CharacterForm::kNoCommand && writing.unwritten != nullptr) {
    writing.unwritten->note(sequence.codePoint);
  }
  if (writing.style != EscapeStyle::kName) {
    out.put(text.substr(at, size));
    return size;
  }
  // The empty group keeps biber from reading a space after \relax.
  out.putEscape("{\\relax{}");
  out.put(text.substr(at, size));
  out.put("}");
  return size;
}

// Whether a name word starts at `text[at]`: at the start of the value or
// after a blank or a comma.
bool startsNameWord(std::string_view text, std::size_t at) {
  return at == 0 || text[at - 1] == ' ' || text[at - 1] == ',' || text[at - 1] == '\t';
}

// The bytes written as text commands (`\textbackslash{}` in names).
bool isCommandByte(unsigned char byte) {
  return byte == '{' || byte == '}' || byte == '\\' || byte == '^' || byte == '~';
}

// Escapes (with kEscapes) and writes the characters outside ASCII (with
// kHighBytes) of `text`. In names, a word that begins with a byte written
// as a text command is braced whole after a \relax: BibTeX then takes the
// word as one letter (alpha's labels no longer cut the command), and biber
// takes its initial from the letter after the command.
template <bool kEscapes, bool kHighBytes, TextOutput Output>
void writeTo(Output& out, std::string_view text, const EscapeTable& escapes,
             const ValueWriting& writing, bool inWordGroup = false) {
  const char* at = text.data();
  const char* end = at + text.size();
  std::string command;
  for (const char* work = findWork<kEscapes, kHighBytes>(at, end); work < end;
       work = findWork<kEscapes, kHighBytes>(at, end)) {
    out.put({at, static_cast<std::size_t>(work - at)});
    const auto byte = static_cast<unsigned char>(*work);
    const auto offset = static_cast<std::size_t>(work - text.data());
    if (kEscapes && writing.style == EscapeStyle::kName && !inWordGroup && isCommandByte(byte) &&
        startsNameWord(text, offset)) {
      const std::size_t wordEnd = std::min(text.find_first_of(" ,\t", offset), text.size());
      out.putEscape("{\\relax");
      writeTo<kEscapes, kHighBytes>(out, text.substr(offset, wordEnd - offset), escapes, writing,
                                    true);
      out.put("}");
      at = text.data() + wordEnd;
      continue;
    }
    if (!kHighBytes || byte < 0x80) {
      // An escaped byte grows into its brace group, a dropped one (no
      // escape) shrinks to nothing.
      out.putEscape(escapes[byte]);
      at = work + 1;
    } else {
      at = work + putCharacter(out, text, offset, writing, command);
    }
  }
  out.put({at, static_cast<std::size_t>(end - at)});
}

template <TextOutput Output>
void escapeTo(Output& out, std::string_view text, EscapeStyle style) {
  writeTo<true, false>(out, text, escapesFor(style), ValueWriting{style});
}

template <TextOutput Output>
void writeValueTo(Output& out, std::string_view text, const ValueWriting& writing) {
  const EscapeTable& escapes = escapesFor(writing.style);
  const bool characters = writing.characters && (writing.style == EscapeStyle::kName ||
                                                 writing.form != Characters::kUtf8);
  if (writing.escapes && characters) {
    writeTo<true, true>(out, text, escapes, writing);
  } else if (writing.escapes) {
    writeTo<true, false>(out, text, escapes, writing);
  } else if (characters) {
    writeTo<false, true>(out, text, escapes, writing);
  } else {
    out.put(text);
  }
}

template void writeValueTo(CountingOutput&, std::string_view, const ValueWriting&);
template void writeValueTo(CopyingOutput&, std::string_view, const ValueWriting&);
template void writeValueTo(DigestOutput&, std::string_view, const ValueWriting&);
template void escapeTo(CountingOutput&, std::string_view, EscapeStyle);
template void escapeTo(CopyingOutput&, std::string_view, EscapeStyle);

WrittenSize writtenSize(std::string_view text, EscapeStyle style) {
  CountingOutput out;
  escapeTo(out, text, style);
  return {out.size(), out.escapes() != 0};
}

char* putEscaped(char* out, std::string_view text, EscapeStyle style) {
  CopyingOutput copy(out);
  escapeTo(copy, text, style);
  return copy.end();
}

void appendEscaped(std::string& out, std::string_view text, EscapeStyle style) {
  const WrittenSize written = writtenSize(text, style);
  if (!written.changed) {
    out.append(text);
    return;
  }
  const std::size_t at = out.size();
  out.resize(at + written.size);
  putEscaped(out.data() + at, text, style);
}

}  // namespace refloom
