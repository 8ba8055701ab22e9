// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Escaping field text for BibTeX and LaTeX.
#include "record/bibtex_text.h"

#include <gtest/gtest.h>

#include <string>

namespace refloom {
namespace {

std::string escaped(std::string_view text) {
  std::string out(escapedSize(text), '\0');
  const char* end = putEscaped(out.data(), text);
  EXPECT_EQ(end, out.data() + out.size()) << "size and text disagree for " << text;
  return out;
}

TEST(Escaping, EachSpecialByteBecomesItsBraceGroup) {
  const std::pair<char, const char*> cases[] = {
      {'&', "{\\&}"},
      {'%', "{\\%}"},
      {'$', "{\\$}"},
      {'#', "{\\#}"},
      {'_', "{\\_}"},
      {'{', "{\\textbraceleft}"},
      {'}', "{\\textbraceright}"},
      {'\\', "{\\textbackslash}"},
      {'^', "{\\textasciicircum}"},
      {'~', "{\\textasciitilde}"},
      {'[', "{[}"},
      {']', "{]}"},
  };
  for (const auto& [byte, want] : cases) {
    EXPECT_EQ(escaped(std::string(1, byte)), want) << byte;
  }
}

TEST(Escaping, EveryOtherByteStaysAsItIs) {
  const std::string specials = "&%$#_{}\\^~[]";
  for (int byte = 0; byte < 256; ++byte) {
    const std::string text(1, static_cast<char>(byte));
    if (specials.find(static_cast<char>(byte)) != std::string::npos) continue;
    EXPECT_EQ(escaped(text), text) << "byte " << byte;
  }
}

// Specials at every position of long texts, so that the quick skip over
// plain bytes is tried at every offset from the start and the end.
TEST(Escaping, FindsSpecialsAtEveryPosition) {
  for (std::size_t size : {1, 15, 16, 17, 31, 33, 100}) {
    for (std::size_t at = 0; at < size; ++at) {
      std::string text(size, 'a');
      text[at] = '%';
      std::string want = text;
      want.replace(at, 1, "{\\%}");
      EXPECT_EQ(escaped(text), want) << size << " at " << at;
    }
  }
  EXPECT_EQ(escaped("Materials & Design, 50% {x}_2"),
            "Materials {\\&} Design, 50{\\%} {\\textbraceleft}x{\\textbraceright}{\\_}2");
  EXPECT_EQ(escaped(""), "");
}

// Every byte value at every offset of texts that the quick skip reads in
// blocks of sixteen (alone, and filling a whole block) must come out as the
// same byte does on its own, which the tests above pin down.
TEST(Escaping, EveryByteAtEveryOffsetOfABlockEscapesAsAlone) {
  for (int value = 0; value < 256; ++value) {
    const char byte = static_cast<char>(value);
    const std::string alone = escaped(std::string(1, byte));
    for (std::size_t size : {16, 17, 32, 47}) {
      for (std::size_t at = 0; at < size; ++at) {
        std::string text(size, 'a');
        text[at] = byte;
        std::string want = text;
        want.replace(at, 1, alone);
        EXPECT_EQ(escaped(text), want) << "byte " << value << ", " << size << " bytes, at " << at;
      }
    }
    std::string block;
    for (int i = 0; i < 16; ++i) block += alone;
    EXPECT_EQ(escaped(std::string(16, byte)), block) << "byte " << value << " filling a block";
  }
}

}  // namespace
}  // namespace refloom
