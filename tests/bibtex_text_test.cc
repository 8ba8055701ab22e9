// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Escaping field text for BibTeX and LaTeX.
#include "bibtex/bibtex_text.h"

#include <gtest/gtest.h>

#include <string>

#include "text_escapes.h"

namespace refloom {
namespace {

std::string escaped(std::string_view text, EscapeStyle style = EscapeStyle::kText) {
  std::string out(writtenSize(text, style).size, '\0');
  const char* end = putEscaped(out.data(), text, style);
  EXPECT_EQ(end, out.data() + out.size()) << "size and text disagree for " << text;
  return out;
}

TEST(Escaping, EachSpecialByteBecomesItsBraceGroup) {
  struct SpecialCase {
    char byte;
    const char* inText;
    const char* inNames;  // within a name word: biber cannot read "{\text...}" there
  };
  const SpecialCase cases[] = {
      {'&', "{\\&}", "{\\&}"},
      {'%', "{\\%}", "{\\%}"},
      {'$', "{\\$}", "{\\$}"},
      {'#', "{\\#}", "{\\#}"},
      {'_', "{\\_}", "{\\_}"},
      {'{', "{\\textbraceleft}", "\\textbraceleft{}"},
      {'}', "{\\textbraceright}", "\\textbraceright{}"},
      {'\\', "{\\textbackslash}", "\\textbackslash{}"},
      {'^', "{\\textasciicircum}", "\\textasciicircum{}"},
      {'~', "{\\textasciitilde}", "\\textasciitilde{}"},
      {'[', "{[}", "{[}"},
      {']', "{]}", "{]}"},
  };
  for (const SpecialCase& c : cases) {
    EXPECT_EQ(escaped(std::string(1, c.byte)), c.inText) << c.byte;
    EXPECT_EQ(escaped("x" + std::string(1, c.byte), EscapeStyle::kName),
              "x" + std::string(c.inNames))
        << c.byte;
  }
  // Every other byte is written, or dropped, alike in both.
  for (int byte = 0; byte < 256; ++byte) {
    const std::string one(1, static_cast<char>(byte));
    if (std::string_view("&%$#_{}\\^~[]").find(one) != std::string_view::npos) continue;
    EXPECT_EQ(escaped(one, EscapeStyle::kName), escaped(one)) << byte;
  }
}

// What each of the 256 bytes becomes, written out apart from the writer's
// own tables: escaped, dropped (the control bytes TeX refuses) or kept.
std::string wantedFor(unsigned char byte) {
  const std::string_view escape = testing::textEscapeOf(static_cast<char>(byte));
  if (!escape.empty()) return std::string(escape);
  const bool keptControl = byte == '\t' || byte == '\n' || byte == '\r';
  if ((byte <= 0x1F && !keptControl) || byte == 0x7F) return "";
  return std::string(1, static_cast<char>(byte));
}

TEST(Escaping, EveryByteIsEscapedDroppedOrKept) {
  int dropped = 0;
  for (int c = 0; c < 256; ++c) {
    const auto byte = static_cast<unsigned char>(c);
    const std::string text(1, static_cast<char>(byte));
    const std::string want = wantedFor(byte);
    EXPECT_EQ(escaped(text), want) << "byte " << c;
    EXPECT_EQ(isDropped(byte), want.empty()) << "byte " << c;
    EXPECT_EQ(writtenSize(text).changed, want != text) << "byte " << c;
    // Between plain letters, in a text long enough for the vector scan.
    const std::string padded = std::string(20, 'x') + text + std::string(20, 'y');
    EXPECT_EQ(escaped(padded), std::string(20, 'x') + want + std::string(20, 'y')) << "byte " << c;
    dropped += want.empty() ? 1 : 0;
  }
  EXPECT_EQ(dropped, 30);  // 0x00-0x08, 0x0B, 0x0C, 0x0E-0x1F and 0x7F
}

// Every dropped byte at every offset of a 16-byte block, the first block of
// a text and a later one, among kept bytes next to the dropped ones (tab,
// LF, CR, space, and bytes above 0x7F that a signed test or a lost high bit
// would take for control bytes), so that the vector scan neither misses a
// dropped byte nor drops a kept one.
TEST(Escaping, DropsControlBytesAtEveryOffsetOfABlock) {
  const std::string nearMisses = "\t\n\r \x80\x89\x8d\x9f\xff!|`";
  std::string background;
  while (background.size() < 100) background += nearMisses;
  ASSERT_EQ(escaped(background), background);
  for (int c = 0; c < 256; ++c) {
    const auto byte = static_cast<unsigned char>(c);
    if (!wantedFor(byte).empty()) continue;
    for (std::size_t block : {std::size_t{0}, std::size_t{16}, std::size_t{64}}) {
      for (std::size_t offset = 0; offset < 16; ++offset) {
        std::string text = background;
        text[block + offset] = static_cast<char>(byte);
        std::string want = text;
        want.erase(block + offset, 1);
        EXPECT_EQ(escaped(text), want) << "byte " << c << " at " << block + offset;
        EXPECT_EQ(writtenSize(text).size, want.size()) << "byte " << c << " at " << block + offset;
      }
    }
  }
}

// Dropped bytes shrink the text as much as escapes grow it: the size alone
// cannot tell a text that stays from one that changes.
TEST(Escaping, SaysWhetherATextChangesEvenWhenItsSizeStays) {
  const std::string text = "A\x01\x02[";
  EXPECT_EQ(escaped(text), "A{[}");
  EXPECT_EQ(writtenSize(text).size, text.size());
  EXPECT_TRUE(writtenSize(text).changed);
  EXPECT_FALSE(writtenSize("plain text, \t\r\n and \xc3\x85").changed);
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
// blocks of sixty-four and of sixteen (alone, and filling a whole block)
// must come out as the same byte does on its own, which the tests above pin
// down.
TEST(Escaping, EveryByteAtEveryOffsetOfABlockEscapesAsAlone) {
  for (int value = 0; value < 256; ++value) {
    const char byte = static_cast<char>(value);
    const std::string alone = escaped(std::string(1, byte));
    for (std::size_t size : {16, 17, 32, 47, 64, 79, 130}) {
      for (std::size_t at = 0; at < size; ++at) {
        std::string text(size, 'a');
        text[at] = byte;
        std::string want = text;
        want.replace(at, 1, alone);
        EXPECT_EQ(escaped(text), want) << "byte " << value << ", " << size << " bytes, at " << at;
      }
    }
    for (std::size_t size : {16, 64}) {
      std::string block;
      for (std::size_t i = 0; i < size; ++i) block += alone;
      EXPECT_EQ(escaped(std::string(size, byte)), block)
          << "byte " << value << " filling " << size << " bytes";
    }
  }
}

}  // namespace
}  // namespace refloom
