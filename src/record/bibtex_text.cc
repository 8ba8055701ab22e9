// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "record/bibtex_text.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace refloom {

namespace {

// Every byte with a special meaning for BibTeX or LaTeX lies in one of three
// narrow ranges: # $ % &, [ \ ] ^ _, and { } ~ (with | between them plain).
constexpr bool isSpecial(unsigned char c) {
  return static_cast<unsigned char>(c - '#') < 4 || static_cast<unsigned char>(c - '[') < 5 ||
         c == '{' || static_cast<unsigned char>(c - '}') < 2;
}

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

// A byte of all ones for each of the sixteen bytes at `at` that is special.
Bytes16 specialsIn16(const char* at) {
  Bytes16 v;
  std::memcpy(&v, at, sizeof v);
  return reinterpret_cast<Bytes16>(((v - static_cast<unsigned char>('#')) < 4) |
                                   ((v - static_cast<unsigned char>('[')) < 5) | (v == '{') |
                                   ((v - static_cast<unsigned char>('}')) < 2));
}

// Skips plain bytes sixteen at a time: most fields hold no special byte.
const char* findSpecial(const char* at, const char* end) {
  for (; end - at >= 16; at += 16) {
    const Bytes16 hit = specialsIn16(at);
    std::uint64_t halves[2];
    std::memcpy(halves, &hit, sizeof halves);
    if ((halves[0] | halves[1]) == 0) continue;
    return at + (halves[0] != 0 ? firstNonZeroByte(halves[0]) : 8 + firstNonZeroByte(halves[1]));
  }
  while (at < end && !isSpecial(static_cast<unsigned char>(*at))) ++at;
  return at;
}

constexpr std::array<std::string_view, 256> makeEscapes() {
  std::array<std::string_view, 256> escapes{};
  escapes['&'] = "{\\&}";
  escapes['%'] = "{\\%}";
  escapes['$'] = "{\\$}";
  escapes['#'] = "{\\#}";
  escapes['_'] = "{\\_}";
  escapes['{'] = "{\\textbraceleft}";
  escapes['}'] = "{\\textbraceright}";
  escapes['\\'] = "{\\textbackslash}";
  escapes['^'] = "{\\textasciicircum}";
  escapes['~'] = "{\\textasciitilde}";
  // Braced, a bracket cannot end an optional argument such as natbib's
  // \bibitem[label] early.
  escapes['['] = "{[}";
  escapes[']'] = "{]}";
  return escapes;
}

constexpr std::array<std::string_view, 256> kEscapes = makeEscapes();

}  // namespace

std::string_view escapeOf(unsigned char byte) { return kEscapes[byte]; }

template <TextOutput Output>
void escapeTo(Output& out, std::string_view text) {
  const char* at = text.data();
  const char* end = at + text.size();
  for (const char* special = findSpecial(at, end); special < end; special = findSpecial(at, end)) {
    out.put({at, static_cast<std::size_t>(special - at)});
    out.putEscape(kEscapes[static_cast<unsigned char>(*special)]);
    at = special + 1;
  }
  out.put({at, static_cast<std::size_t>(end - at)});
}

template void escapeTo(CountingOutput&, std::string_view);
template void escapeTo(CopyingOutput&, std::string_view);

std::size_t escapedSize(std::string_view text) {
  CountingOutput out;
  escapeTo(out, text);
  return out.size();
}

char* putEscaped(char* out, std::string_view text) {
  CopyingOutput copy(out);
  escapeTo(copy, text);
  return copy.end();
}

}  // namespace refloom
