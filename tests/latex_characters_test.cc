// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Characters outside ASCII as the entry writer writes them: in names each a
// group that BibTeX takes as one letter, and LaTeX commands where the run
// asks for them.
#include "text/latex_characters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bibtex/bibtex_text.h"

namespace refloom {
namespace {

// `text` written as `writing` says, counted and copied by the one writer.
std::string written(std::string_view text, ValueWriting writing) {
  CountingOutput count;
  writeValueTo(count, text, writing);
  std::string out(count.size(), '\0');
  CopyingOutput copy(out.data());
  writeValueTo(copy, text, writing);
  EXPECT_EQ(copy.end(), out.data() + out.size()) << "size and text disagree for " << text;
  return out;
}

ValueWriting names(Characters form = Characters::kUtf8) {
  return {EscapeStyle::kName, true, true, form, nullptr};
}

ValueWriting text(Characters form) { return {EscapeStyle::kText, true, true, form, nullptr}; }

struct Case {
  const char* in;
  const char* out;
};

TEST(NameCharacters, EachCharacterOutsideAsciiIsAGroupOfItsOwn) {
  const Case cases[] = {
      {"\xC3\x96ncel, \xC3\x96O", "{\\relax{}\xC3\x96}ncel, {\\relax{}\xC3\x96}O"},
      {"M\xC3\xBCller, J", "M{\\relax{}\xC3\xBC}ller, J"},
      // Whole sequences of three and four bytes, one after another.
      {"\xE7\x8E\x8B\xE8\x8A\xB3, X", "{\\relax{}\xE7\x8E\x8B}{\\relax{}\xE8\x8A\xB3}, X"},
      {"A\xF0\x9F\x98\x80", "A{\\relax{}\xF0\x9F\x98\x80}"},
      // Lone bytes and broken sequences: each byte a group of its own.
      {"Bad\xE9, X", "Bad{\\relax{}\xE9}, X"},
      {"\xC3", "{\\relax{}\xC3}"},
      {"\xE7\x8E", "{\\relax{}\xE7}{\\relax{}\x8E}"},
      {"\xC0\x80", "{\\relax{}\xC0}{\\relax{}\x80}"},                     // overlong
      {"\xED\xA0\x80", "{\\relax{}\xED}{\\relax{}\xA0}{\\relax{}\x80}"},  // surrogate
      // Near misses: ASCII names and names of specials stay as they were.
      {"Smith, John", "Smith, John"},
      {"O'Brien, J & Co", "O'Brien, J {\\&} Co"},
  };
  for (const Case& c : cases) EXPECT_EQ(written(c.in, names()), c.out) << c.in;
  // Text values of a default run keep their characters as they are.
  EXPECT_EQ(written("M\xC3\xBCller \xE9", text(Characters::kUtf8)), "M\xC3\xBCller \xE9");
}

// A word that begins with a byte written as a text command is braced whole:
// alpha's labels take it as one letter, and biber takes the initial of the
// letter after the command.
TEST(NameCharacters, AWordThatBeginsWithATextCommandIsBracedWhole) {
  const Case cases[] = {
      {"\\elik, A", "{\\relax\\textbackslash{}elik}, A"},
      {"Smith, \\J", "Smith, {\\relax\\textbackslash{}J}"},
      {"~x, {Q", "{\\relax\\textasciitilde{}x}, {\\relax\\textbraceleft{}Q}"},
      {"^^5Cinput, A", "{\\relax\\textasciicircum{}\\textasciicircum{}5Cinput}, A"},
      {"}\xC3\x96, A", "{\\relax\\textbraceright{}{\\relax{}\xC3\x96}}, A"},
      // Within a word, and bytes that are no text command, as before.
      {"X^Y, Z", "X\\textasciicircum{}Y, Z"},
      {"&x, A", "{\\&}x, A"},
  };
  for (const Case& c : cases) EXPECT_EQ(written(c.in, names()), c.out) << c.in;
}

// A character outside ASCII, a special byte and a dropped one at every
// offset of texts long enough for each block size of the quick skip: with
// escaping and characters both, and with the characters alone (a value the
// conversion escaped), each comes out as it does on its own.
TEST(NameCharacters, EveryOffsetOfALongTextWritesAsAlone) {
  ValueWriting charactersOnly = names();
  charactersOnly.escapes = false;
  for (const ValueWriting& writing : {names(), charactersOnly}) {
    for (const std::string_view piece : {"\xC3\x96", "\xE9", "%", "\x01", "|"}) {
      const std::string alone = written("a" + std::string(piece), writing).substr(1);
      for (std::size_t size : {17, 64, 70, 130}) {
        for (std::size_t at = 0; at < size; ++at) {
          std::string value(size, 'a');
          value.replace(at, 1, piece);
          std::string want(size, 'a');
          want.replace(at, 1, alone);
          EXPECT_EQ(written(value, writing), want)
              << "escapes " << writing.escapes << ", " << size << " bytes, at " << at;
        }
      }
    }
  }
}

TEST(AsciiCharacters, EveryCharacterBecomesItsLatexCommand) {
  const Case cases[] = {
      // Letters with accents, as LaTeX's own tables give them.
      {"\xC3\x96", "{\\\"O}"},   // Ö
      {"\xC3\xA9", "{\\'e}"},    // é
      {"\xC3\xA7", "{\\c{c}}"},  // ç
      {"\xC5\x91", "{\\H{o}}"},  // ő
      {"\xC4\x8D", "{\\v{c}}"},  // č
      {"\xC4\x85", "{\\k{a}}"},  // ą
      {"\xC3\xAD", "{\\'\\i}"},  // í
      // Letters of their own.
      {"\xC3\x9F", "{\\ss}"},  // ß
      {"\xC3\xA6\xC3\x86", "{\\ae}{\\AE}"},
      {"\xC3\xB8\xC3\x98", "{\\o}{\\O}"},
      {"\xC5\x82\xC5\x81", "{\\l}{\\L}"},
      {"\xC4\xB1", "{\\i}"},  // ı
      {"\xC3\x85\xC3\xA5", "{\\AA}{\\aa}"},
      // From the decomposition where LaTeX's tables have no entry: ǐ, ệ.
      {"\xC7\x90", "{\\v{\\i}}"},
      {"\xE1\xBB\x87", "{\\^{\\d{e}}}"},
      // Typographic punctuation as TeX's ligatures.
      {"\xE2\x80\x93", "--"},
      {"\xE2\x80\x94", "---"},
      {"\xE2\x80\x9Cq\xE2\x80\x9D", "``q''"},
      {"\xE2\x80\x99", "'"},
      {"a\xC2\xA0"
       "b",
       "a~b"},
      // Symbols of text and of mathematics.
      {"\xC2\xB1", "{\\textpm}"},
      {"\xE2\x88\x9A", "{\\ensuremath{\\surd}}"},
      {"\xCE\xB1", "{\\ensuremath{\\alpha}}"},
      {"\xE2\x98\x86", "{\\ensuremath{\\star}}"},
      // Escaping first: a command is never escaped again.
      {"50% \xC3\xA9", "50{\\%} {\\'e}"},
  };
  for (const Case& c : cases) EXPECT_EQ(written(c.in, text(Characters::kAscii)), c.out) << c.in;
  // In names the command is the group BibTeX takes as one letter.
  EXPECT_EQ(written("\xC3\x96ncel, \xC3\x96O", names(Characters::kAscii)), "{\\\"O}ncel, {\\\"O}O");
}

// Complete entries write only what LaTeX's UTF-8 input cannot typeset with
// T1 and TS1 fonts as commands.
TEST(TypesetCharacters, OnlyWhatPdflatexCannotTypesetBecomesACommand) {
  const Case cases[] = {
      {"\xE2\x88\x9As=13 TeV", "{\\ensuremath{\\surd}}s=13 TeV"},
      {"\xE2\x98\x86", "{\\ensuremath{\\star}}"},
      {"\xCE\xB1-\xCE\xA9", "{\\ensuremath{\\alpha}}-{\\ensuremath{\\Omega}}"},
      {"\xE2\x89\xA4", "{\\ensuremath{\\leq}}"},
      {"\xE2\x88\x92"
       "1",
       "{\\ensuremath{-}}1"},
      // What LaTeX typesets stays as it is: Ö, –, “, ±, ǎ (in T1).
      {"\xC3\x96 \xE2\x80\x93 \xE2\x80\x9C \xC2\xB1 \xC7\x8E",
       "\xC3\x96 \xE2\x80\x93 \xE2\x80\x9C \xC2\xB1 \xC7\x8E"},
      // And a letter outside T1 with accents LaTeX has: ệ.
      {"\xE1\xBB\x87", "{\\^{\\d{e}}}"},
  };
  for (const Case& c : cases) EXPECT_EQ(written(c.in, text(Characters::kTypeset)), c.out) << c.in;
  EXPECT_EQ(written("\xCE\xB1, \xC3\x96", names(Characters::kTypeset)),
            "{\\ensuremath{\\alpha}}, {\\relax{}\xC3\x96}");
}

TEST(AsciiCharacters, ACharacterWithoutACommandIsKeptAndNotedOnce) {
  UnwrittenCharacters unwritten;
  ValueWriting writing = text(Characters::kAscii);
  writing.unwritten = &unwritten;
  // 中 twice, Greek capital alpha (no command in standard LaTeX), a lone byte.
  EXPECT_EQ(written("\xE4\xB8\xAD \xCE\x91 \xE4\xB8\xAD \xE9", writing),
            "\xE4\xB8\xAD \xCE\x91 \xE4\xB8\xAD \xE9");
  EXPECT_EQ(unwritten.inOrder(), (std::vector<char32_t>{0x4E2D, 0x391}));
}

// A value the writer must not change keeps its characters, names or not.
TEST(AsciiCharacters, AValueThatKeepsItsCharactersIsCopied) {
  ValueWriting writing = names(Characters::kAscii);
  writing.characters = false;
  EXPECT_EQ(written("10.1/\xC3\xA9_x", writing), "10.1/\xC3\xA9{\\_}x");
  writing.escapes = false;
  EXPECT_EQ(written("10.1/\xC3\xA9_x", writing), "10.1/\xC3\xA9_x");
}

// Every offset of texts long enough for the vector scan: a character
// outside ASCII is found wherever it stands, and nothing else is touched.
TEST(NameCharacters, FindsCharactersAtEveryOffsetOfABlock) {
  for (std::size_t size : {1, 15, 16, 17, 33}) {
    for (std::size_t at = 0; at + 1 < size + 1; ++at) {
      std::string in(size, 'a');
      in.insert(at, "\xC3\xA9");
      std::string want(size, 'a');
      want.insert(at, "{\\relax{}\xC3\xA9}");
      EXPECT_EQ(written(in, names()), want) << size << " at " << at;
      std::string escapedOnly(size, 'a');
      escapedOnly.insert(at, "{\\'e}");
      EXPECT_EQ(written(in, text(Characters::kAscii)), escapedOnly) << size << " at " << at;
    }
  }
}

}  // namespace
}  // namespace refloom
