// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Keys already taken: reading them, and the accession numbers of the
// entries, from a BibTeX file, and moving new entries off taken keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bibtex/bib_reader.h"
#include "bibtex/key_suffixes.h"
#include "test_support.h"
#include "text/ascii.h"

namespace refloom {
namespace {

// The key that the opening at the start of `text` gives, `text` running to
// the end of the input; none unless `text` starts with '@'.
std::optional<std::string> entryKeyOf(std::string_view text) {
  if (text.empty() || text.front() != '@') return std::nullopt;
  EntryOpening opening;
  opening.start();
  if (opening.advance(text.data() + 1, text.data() + text.size()) == nullptr) opening.endInput();
  if (opening.key().empty()) return std::nullopt;
  return std::string(opening.key());
}

using namespace std::string_literals;

struct OpeningCase {
  std::string text;  // from an '@' to the end of the input
  std::optional<std::string> key;
};

TEST(EntryKeyOf, FollowsTheRuleFromTheSign) {
  const OpeningCase cases[] = {
      {"@article { smith2003a,", "smith2003a"},
      {"@article{smith2003a,", "smith2003a"},
      {"@Book( Jones99 ,", "Jones99"},
      {"@misc{key}", "key"},
      {"@misc{key)", "key"},
      {"@misc{key", "key"},  // the input ends the key
      // White space is space, tab, CR, LF, FF and VT, around the type and
      // the brace and after the key.
      {"@ article{x,", "x"},
      {"@\n\tarticle\r\n{\n  x\n,", "x"},
      {"@\f\varticle\v(\fx\f", "x"},
      // The type: any bytes but white space and @ " # % ' ( ) , = { }.
      {"@my-type{x,", "x"},
      {"@a\0b\xff{x,"s, "x"},
      {"@\xef\xbb\xbf{x,", "x"},
      {"@1{x,", "x"},
      {"@{x,", std::nullopt},
      {"@article x,", std::nullopt},
      {"@art@icle{x,", std::nullopt},
      // comment, string and preamble open no entry, in any case; longer or
      // shorter types do.
      {"@COMMENT{not,", std::nullopt},
      {"@String{acm = {ACM}}", std::nullopt},
      {"@preamble{x", std::nullopt},
      {"@PreAmble (x", std::nullopt},
      {"@comments{x,", "x"},
      {"@strin{x,", "x"},
      {"@preamblex{x,", "x"},
      // The key: the longest run of bytes but white space and
      // , { } ( ) " = % # ~ \ ^; an empty one is none.
      {"@misc{o'brien2009,", "o'brien2009"},
      {"@misc{\xc3\x85gren\0x@y;z!,"s, "\xc3\x85gren\0x@y;z!"s},
      {"@misc{x@article{y,", "x@article"},
      {"@misc{", std::nullopt},
      {"@misc{,x", std::nullopt},
      {"@misc{ \n }", std::nullopt},
      {"", std::nullopt},
      {"x@misc{y,", std::nullopt},  // not at a sign
  };
  for (const OpeningCase& c : cases) {
    EXPECT_EQ(entryKeyOf(c.text), c.key) << c.text;
  }
  for (const char delimiter : ",{}()\"=%#~\\^ \t\r\n\f\v"s) {
    EXPECT_EQ(entryKeyOf("@misc{ab"s + delimiter + "c"), "ab") << delimiter;
  }
  for (const char delimiter : "@\"#%',=}"s) {
    EXPECT_EQ(entryKeyOf("@mi"s + delimiter + "sc{ab,"), std::nullopt) << delimiter;
  }
}

// The keys of `file` as the scanner finds them, fed in blocks of `block`.
// The part of `key` that biber reads when it is not the whole key: the
// bytes before the first apostrophe, control byte or DEL, if not none.
std::optional<std::string> biberPart(const std::string& key) {
  const std::size_t end = key.find_first_of("'\x7f"s + std::string("\0", 1) +
                                            "\x01\x02\x03\x04\x05\x06\x07\x08\x0e\x0f"
                                            "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19"
                                            "\x1a\x1b\x1c\x1d\x1e\x1f");
  if (end == 0 || end == std::string::npos) return std::nullopt;
  return key.substr(0, end);
}

// The keys at the signs of `file`, each with its biber part, that the
// scanner found; it must have found no other.
std::set<std::string> scannedKeys(std::string_view file, std::size_t block) {
  KeySet keys;
  EntryKeyScanner scanner(keys);
  for (std::size_t at = 0; at < file.size(); at += block) scanner.feed(file.substr(at, block));
  scanner.finish();
  std::set<std::string> found;
  for (std::size_t at = file.find('@'); at != std::string_view::npos; at = file.find('@', at + 1)) {
    const auto key = entryKeyOf(file.substr(at));
    if (!key) continue;
    if (keys.contains(*key)) found.insert(*key);
    if (const auto part = biberPart(*key); part && keys.contains(*part)) found.insert(*part);
  }
  EXPECT_EQ(found.size(), keys.size()) << "keys found at no sign, block " << block;
  return found;
}

struct LayoutCase {
  const char* name;
  std::string file;  // an existing output
  std::set<std::string> keys;
};

// Entries as BibTeX reads them, in layouts refloom never writes; the scanner
// finds their keys whatever the blocks.
TEST(EntryKeyScanner, FindsKeysInEveryLayoutAtEveryBlockSize) {
  const LayoutCase cases[] = {
      {"ByteOrderMark", "\xef\xbb\xbf@article{smith2003,\n  title = {x}\n}\n", {"smith2003"}},
      {"KeyOnTheNextLine", "@article{\n  smith2003,\n  title = {x}\n}\n", {"smith2003"}},
      {"SpaceBeforeTheType", "@ article{smith2003,\n}\n", {"smith2003"}},
      {"HyphenInTheType", "@my-type{smith2003,\n}\n", {"smith2003"}},
      {"TwoEntriesOnALine",
       "@misc{jones2001, t = {a}} @article{smith2003, t = {b}}\n",
       {"jones2001", "smith2003"}},
      {"CrOnlyLineEnds",
       "@misc{jones2001,\r  t = {a}\r}\r@article{smith2003,\r}\r",
       {"jones2001", "smith2003"}},
      {"AfterANul", "text\0@article{smith2003,\n}\n"s, {"smith2003"}},
      {"InsideAValue",
       "@misc{jones2001,\n  note = {see @article{smith2003, x}}\n}\n",
       {"jones2001", "smith2003"}},
      {"AfterOtherText",
       "% @article{smith2003,\nme@example.org} @string{s = {y}}\n",
       {"smith2003"}},
      {"InsideAKey", "@misc{a@article{smith2003,", {"a@article", "smith2003"}},
      {"TypeAfterAKey", "@misc{a@art~x{smith2003,", {"a@art", "smith2003"}},
      {"KeyAtTheEnd", "@misc{jones2001}\n@article{smith2003", {"jones2001", "smith2003"}},
      {"NoKeys", "@comment{x, @preamble{y} @misc{} @{z, me@example.org @", {}},
      // biber ends a key at an apostrophe, a control byte or DEL: the part
      // before is taken too.
      {"ApostropheInAKey", "@article{smith2003'x,\n}\n", {"smith2003'x", "smith2003"}},
      {"ControlBytesInKeys",
       "@article{smith2003\x01x,}\n@misc{jones2001\x7f,}\n@misc{roe\0a'b,}"s,
       {"smith2003\x01x", "smith2003", "jones2001\x7f", "jones2001", "roe\0a'b"s, "roe"}},
      {"ApostropheFirst", "@article{'smith,}\n", {"'smith"}},
  };
  for (const LayoutCase& c : cases) {
    for (std::size_t block = 1; block <= c.file.size(); ++block) {
      ASSERT_EQ(scannedKeys(c.file, block), c.keys) << c.name << ", block " << block;
    }
  }
}

// However a large file is cut into blocks, the same keys come out, also
// where long runs reach across many blocks; a key longer than kLongestKey
// counts as its first kLongestKey bytes.
TEST(EntryKeyScanner, GivesTheSameKeysForEveryBlockSize) {
  const std::string longKey(kLongestKey + 1000, 'q');
  const std::string file = "@article { first2001,\n     Author = {A and me@example.org}\n}\n\n" +
                           std::string(70000, 'z') + " @misc{second,\n" + "@article" +
                           std::string(200000, ' ') + "{" + std::string(300, 'k') + ",\n" +
                           "@misc{" + longKey + "@book{inner,\n" + "@" + std::string(100000, 't') +
                           "{typed,\n" + "@misc{last}";
  const std::set<std::string> want = {
      "first2001", "second", std::string(300, 'k'), longKey.substr(0, kLongestKey), "inner",
      "typed",     "last"};
  for (std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{64},
                            std::size_t{4096}, std::size_t{128} << 10, file.size()}) {
    EXPECT_EQ(scannedKeys(file, block), want) << "block " << block;
  }
}

// Random texts from the pieces that matter, cut at random: the scanner finds
// what the rule gives at each sign of the whole text.
TEST(EntryKeyScanner, MatchesTheRuleAtEverySignOnRandomTexts) {
  const std::string pieces[] = {"@", "{", "(", " ",  "\n",  "\r",      "a",      "b",     ",",
                                "}", "'", "~", "\\", "\0"s, "comment", "@misc{", "@ x (", "\f"};
  std::mt19937 random(11);
  for (int round = 0; round < 2000; ++round) {
    std::string file;
    for (std::size_t n = random() % 40; n > 0; --n) file += pieces[random() % std::size(pieces)];
    std::set<std::string> want;
    for (std::size_t at = file.find('@'); at != std::string::npos; at = file.find('@', at + 1)) {
      const auto key = entryKeyOf(std::string_view(file).substr(at));
      if (!key) continue;
      want.insert(*key);
      if (const auto part = biberPart(*key)) want.insert(*part);
    }
    KeySet keys;
    EntryKeyScanner scanner(keys);
    for (std::size_t at = 0; at < file.size();) {
      const std::size_t size = 1 + random() % 5;
      scanner.feed(std::string_view(file).substr(at, size));
      at += size;
    }
    scanner.finish();
    ASSERT_EQ(keys.size(), want.size()) << "round " << round << ": " << file;
    for (const std::string& key : want) ASSERT_TRUE(keys.contains(key)) << key << " in " << file;
  }
}

TEST(KeySet, IgnoresTheCaseOfAsciiLettersOnly) {
  KeySet keys;
  keys.insert("Smith2003");
  EXPECT_TRUE(keys.contains("smith2003"));
  EXPECT_TRUE(keys.contains("SMITH2003"));
  EXPECT_FALSE(keys.contains("smith2003a"));
  keys.insert("\xc3\x85gren2001");  // 'Å' in UTF-8
  EXPECT_TRUE(keys.contains("\xc3\x85GREN2001"));
  EXPECT_FALSE(keys.contains("\xc3\xa5gren2001"));  // 'å' is another key to BibTeX
}

// What a scan with accession numbers finds: each number with the key of the
// entry it stands in, in a map for comparing.
using Accessions = std::map<std::string, std::string>;

struct AccessionScan {
  std::set<std::string> keys;
  Accessions accessions;
};

// Scans `file` in blocks of `block`, collecting keys and accessions; the
// accessions sought are those of `want` plus any that a number in the index
// does not match (caught by the size).
AccessionScan scanWithAccessions(std::string_view file, std::size_t block, const Accessions& want) {
  KeySet keys;
  AccessionIndex index;
  EntryKeyScanner scanner(keys, &index);
  for (std::size_t at = 0; at < file.size(); at += block) scanner.feed(file.substr(at, block));
  scanner.finish();
  AccessionScan scan;
  for (std::size_t at = file.find('@'); at != std::string_view::npos; at = file.find('@', at + 1)) {
    if (const auto key = entryKeyOf(file.substr(at)); key && keys.contains(*key)) {
      scan.keys.insert(*key);
    }
  }
  for (const auto& [accession, key] : want) {
    if (const auto found = index.keyOf(accession)) scan.accessions[accession] = *found;
  }
  EXPECT_EQ(index.size(), scan.accessions.size()) << "accessions not sought, block " << block;
  return scan;
}

struct AccessionCase {
  const char* name;
  std::string file;  // an existing output
  Accessions want;
};

// `library` fields as BibTeX reads them, and texts that only look like
// them, at every block size; the keys found stay those of a scan without
// accessions.
TEST(EntryKeyScanner, FindsAccessionsWithTheirKeysAtEveryBlockSize) {
  const AccessionCase cases[] = {
      {"Braced", "@article{a2001,\n  title = {x},\n  library = {WOS:1}\n}\n", {{"WOS:1", "a2001"}}},
      {"QuotedAndCapitalised", "@misc{b,\n  Library=\"WOS:2\"\n}\n", {{"WOS:2", "b"}}},
      {"SpacedAndInCapitals", "@misc{c,\n  LIBRARY    =   {WOS:3}\n}\n", {{"WOS:3", "c"}}},
      {"OnTheFirstLine", "@misc{d, library = {WOS:4}}", {{"WOS:4", "d"}}},
      {"NoWhiteSpaceAtAll", "@misc{d,library={WOS:4}}", {{"WOS:4", "d"}}},
      {"EveryWhiteSpaceAround",
       "@misc{e,\r\n\t\f\vlibrary\n\r\t=\n \f{WOS:5}\r\n}\r\n",
       {{"WOS:5", "e"}}},
      {"CommaOnTheLineOfTheField", "@misc{f\n  ,library = {WOS:6}\n}\n", {{"WOS:6", "f"}}},
      {"ParenthesisedEntry", "@misc(g, library = {WOS:7})", {{"WOS:7", "g"}}},
      {"WhiteSpaceTrimmed", "@misc{h, library = { \t WOS:8 \n}}", {{"WOS:8", "h"}}},
      {"BracesInside",
       "@misc{i, library = {WOS:{9}x{{y}}}, note = {z}}\n@misc{j, library = \"a{\"}b\"}",
       {{"WOS:{9}x{{y}}", "i"}, {"a{\"}b", "j"}}},
      {"EqualsSignsInsideTheValue",
       "@misc{k, library = {a, library = {b}}, c = {d}}",
       {{"a, library = {b}", "k"}}},
      {"BytesAsWritten",
       "@misc{l, library = {wos:1}}\n@misc{m, library = {WOS:1}}\n@misc{n, library = "
       "{\xc3\x85\0\xff}}"s,
       {{"wos:1", "l"}, {"WOS:1", "m"}, {"\xc3\x85\0\xff"s, "n"}}},
      {"EntryWithoutLibraryBefore",
       "@misc{o, title = {x}}\n@misc{p, library = {WOS:10}}\n",
       {{"WOS:10", "p"}}},
      {"EntryWithoutLibraryAfter",
       "@misc{q, library = {WOS:11}}\n@misc{r, title = {x}, note = {a = b}}\n",
       {{"WOS:11", "q"}}},
      {"TheFirstEntryKeepsANumber",
       "@misc{s, library = {WOS:12}}\n@misc{t, library = {WOS:12}}\n",
       {{"WOS:12", "s"}}},
      {"OnlyTheFirstPartOfAJoinedValue", "@misc{u, library = {WOS:13} # {x}}", {{"WOS:13", "u"}}},
      // After a comma inside another value it counts, as nothing follows the
      // braces; an '@' inside a value that opens an entry gives the key.
      {"AfterACommaInsideAValue", "@misc{v, note = {see, library = {WOS:14}}}", {{"WOS:14", "v"}}},
      {"AfterAnEntryInsideAValue",
       "@misc{w, note = {see @book{x, y}}, library = {WOS:15}}",
       {{"WOS:15", "x"}}},
      {"AfterAnEmailAddress",
       "@misc{y, note = {me@example.org}, library = {WOS:16}}",
       {{"WOS:16", "y"}}},
      // No accession: not a field BibTeX reads, or no value.
      {"InsideATitle", "@misc{z, title = {library = {X}}}\n", {}},
      {"NoCommaBeforeTheName", "@misc{z,\n  title = {x}\n  library = {X}\n}\n", {}},
      {"OtherNames",
       "@misc{z, mylibrary = {A}, library2 = {B}, libraries = {C}, librar = {D}, lib rary = {E},"
       " library_x = {F}, {library} = {G}, \"library\" = {H}}",
       {}},
      {"NotADelimitedValue",
       "@misc{z, library = 123, library = wos, library = {}, library = { \n}, library = \"\","
       " library = \"a}b\", library = = {I}}",
       {}},
      {"BeforeAnyEntry", ", library = {X}\n@comment{, library = {Y}}\n@misc{z, t = {x}}\n", {}},
      {"ValueRunsToTheEnd", "@misc{z, library = {WOS:1", {}},
      {"QuotedValueRunsToTheEnd", "@misc{z, library = \"WOS:1}", {}},
  };
  for (const AccessionCase& c : cases) {
    for (std::size_t block = 1; block <= c.file.size(); ++block) {
      const AccessionScan scan = scanWithAccessions(c.file, block, c.want);
      ASSERT_EQ(scan.accessions, c.want) << c.name << ", block " << block;
      ASSERT_EQ(scan.keys, scannedKeys(c.file, block)) << c.name << ", block " << block;
    }
  }
}

// Long runs reach across many blocks: white space around the name and the
// sign, a long key, long values. A value of any length is read whole, so
// that it is compared as the run compares it: one of 4,096 bytes, one of
// 4,097 and one of 200,000 each give their number, and the field after
// them is found.
TEST(EntryKeyScanner, FindsAccessionsAcrossManyBlocks) {
  const std::string longKey(kLongestKey + 10, 'q');
  const std::string atOldBound(4096, 'v');
  const std::string pastOldBound(4097, 'w');
  const std::string huge(200000, 'u');
  const std::string file =
      "@misc{first,\n  abstract = {" + std::string(300000, 'a') + "},\n  library" +
      std::string(100000, ' ') + "=" + std::string(70000, '\n') + "{WOS:1}}\n@misc{" + longKey +
      ",\n  library = {" + atOldBound + "}, library = {" + pastOldBound +
      "}}\n@misc{second, library = {" + huge + "}}\n@misc{third," + std::string(90000, '\t') +
      "library = \"" + std::string(50, 'x') + "{\"" + std::string(3000, ' ') + "}\"}";
  const Accessions want = {{"WOS:1", "first"},
                           {atOldBound, longKey.substr(0, kLongestKey)},
                           {pastOldBound, longKey.substr(0, kLongestKey)},
                           {huge, "second"},
                           {std::string(50, 'x') + "{\"" + std::string(3000, ' ') + "}", "third"}};
  for (std::size_t block : {std::size_t{1}, std::size_t{3}, std::size_t{64}, std::size_t{4096},
                            std::size_t{128} << 10, file.size()}) {
    // Compared whole, so that a failure does not print the long values.
    EXPECT_TRUE(scanWithAccessions(file, block, want).accessions == want) << "block " << block;
  }
}

// The rule read off the whole text at once: at each '=' not inside a value
// already read, ", library" and white space before it, then the value; the
// key of the last sign before it that gives one.
Accessions accessionsByTheRule(std::string_view text) {
  auto isWhite = [](char c) {
    return std::string_view(" \t\r\n\f\v").find(c) != std::string_view::npos;
  };
  Accessions found;
  for (std::size_t equals = text.find('='); equals != std::string_view::npos;
       equals = text.find('=', equals)) {
    std::size_t at = equals;
    while (at > 0 && isWhite(text[at - 1])) --at;
    const bool named = at >= 7 && ascii::equalsIgnoringCase(text.substr(at - 7, 7), "library");
    if (named) at -= 7;
    while (named && at > 0 && isWhite(text[at - 1])) --at;
    std::optional<std::string> key;
    for (std::size_t sign = 0; sign < equals; ++sign) {
      if (text[sign] != '@') continue;
      if (const auto given = entryKeyOf(text.substr(sign))) key = given;
    }
    ++equals;
    if (!named || at == 0 || text[at - 1] != ',' || !key) continue;
    std::size_t value = equals;
    while (value < text.size() && isWhite(text[value])) ++value;
    if (value == text.size()) break;
    const char open = text[value];
    if (open != '{' && open != '"') {
      equals = value;
      continue;
    }
    std::size_t depth = 0;
    std::size_t end = value + 1;
    bool spoilt = false;
    for (; end < text.size(); ++end) {
      const char c = text[end];
      if (c == '{') ++depth;
      if (c == '}' && depth > 0) {
        --depth;
      } else if (c == '}' || (c == '"' && open == '"' && depth == 0)) {
        spoilt = c == '}' && open == '"';
        break;
      }
    }
    if (end == text.size()) break;  // runs to the end: none, and nothing after it is read
    std::string_view number = text.substr(value + 1, end - value - 1);
    while (!number.empty() && isWhite(number.front())) number.remove_prefix(1);
    while (!number.empty() && isWhite(number.back())) number.remove_suffix(1);
    if (!spoilt && !number.empty()) found.emplace(number, *key);
    equals = end + 1;
  }
  return found;
}

// Random texts from the pieces that matter, cut at random: the scanner
// finds what the rule gives, with the same keys as without accessions.
TEST(EntryKeyScanner, MatchesTheAccessionRuleOnRandomTexts) {
  const std::string pieces[] = {
      "@misc{",        "@x(",           "k",   "j",   ",",    ", ", " ", "\n", "library", "LIBRARY",
      "lib",           "rary",          "=",   "{",   "}",    "\"", "a", "y",  "@",       "\0"s,
      ", library = {", ", library = {", "W:1", "W:2", "W:3}", "#"};
  std::mt19937 random(17);
  for (int round = 0; round < 3000; ++round) {
    std::string file;
    for (std::size_t n = random() % 40; n > 0; --n) file += pieces[random() % std::size(pieces)];
    const Accessions want = accessionsByTheRule(file);
    KeySet keys;
    KeySet keysAlone;
    AccessionIndex index;
    EntryKeyScanner scanner(keys, &index);
    EntryKeyScanner alone(keysAlone);
    for (std::size_t at = 0; at < file.size();) {
      const std::size_t size = 1 + random() % 5;
      scanner.feed(std::string_view(file).substr(at, size));
      alone.feed(std::string_view(file).substr(at, size));
      at += size;
    }
    scanner.finish();
    alone.finish();
    ASSERT_EQ(index.size(), want.size()) << "round " << round << ": " << file;
    for (const auto& [accession, key] : want) {
      ASSERT_EQ(index.keyOf(accession), key) << accession << " in " << file;
    }
    ASSERT_EQ(keys.size(), keysAlone.size()) << file;
  }
}

TEST(AccessionIndex, ComparesNumbersExactlyOnceTrimmed) {
  AccessionIndex index;
  EXPECT_TRUE(index.insert("WOS:000123", "smith2003"));
  EXPECT_TRUE(index.insert(" wos:000123\t\n", "jones2001"));  // another number: case counts
  EXPECT_FALSE(index.insert("WOS:000123  ", "other"));        // the first entry keeps it
  EXPECT_FALSE(index.insert(" \r\n", "empty"));
  EXPECT_EQ(index.size(), 2u);
  EXPECT_EQ(index.keyOf("WOS:000123"), "smith2003");
  EXPECT_EQ(index.keyOf("WOS:000123 \r"), "smith2003");
  EXPECT_EQ(index.keyOf("wos:000123"), "jones2001");
  EXPECT_EQ(index.keyOf("WOS:00012"), std::nullopt);
  EXPECT_EQ(index.keyOf("WOS:0001234"), std::nullopt);
  EXPECT_EQ(index.keyOf("WOS: 000123"), std::nullopt);
  EXPECT_EQ(index.keyOf(""), std::nullopt);
  // Places count the numbers added, not the inserts refused.
  EXPECT_EQ(index.placeOf("WOS:000123\n"), 0u);
  EXPECT_EQ(index.placeOf("wos:000123"), 1u);
  EXPECT_EQ(index.placeOf("WOS:00012"), std::nullopt);
}

// Enough numbers to grow the table many times, each found with its key.
TEST(AccessionIndex, KeepsEveryNumberAsTheTableGrows) {
  AccessionIndex index;
  const auto number = [](int i) { return "WOS:" + std::to_string(1000000 + i); };
  for (int i = 0; i < 100000; ++i) ASSERT_TRUE(index.insert(number(i), "k" + std::to_string(i)));
  EXPECT_EQ(index.size(), 100000u);
  for (int i = 0; i < 100000; i += 7) {
    ASSERT_EQ(index.keyOf(number(i)), "k" + std::to_string(i));
    ASSERT_EQ(index.placeOf(number(i)), static_cast<std::size_t>(i));
  }
  EXPECT_EQ(index.keyOf(number(100000)), std::nullopt);
}

// The rule written out directly: for each record with an entry, in order,
// a taken key becomes its base plus the first suffix that gives a key not
// taken and not held by any entry of the run.
std::vector<std::string> movedOffTakenKeys(std::vector<std::string> keys,
                                           const std::vector<std::size_t>& baseSizes,
                                           const std::vector<bool>& hasEntry,
                                           const std::vector<std::string>& fileKeys) {
  auto lowered = [](std::string key) {
    for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
  };
  std::set<std::string> given;
  for (const std::string& key : fileKeys) given.insert(lowered(key));
  std::set<std::string> run;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (hasEntry[i]) run.insert(lowered(keys[i]));
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (!hasEntry[i]) continue;
    if (given.contains(lowered(keys[i]))) {
      for (std::size_t ordinal = 0;; ++ordinal) {
        const std::string candidate = keys[i].substr(0, baseSizes[i]) + keySuffix(ordinal);
        if (!given.contains(lowered(candidate)) && !run.contains(lowered(candidate))) {
          keys[i] = candidate;
          break;
        }
      }
    }
    given.insert(lowered(keys[i]));
  }
  return keys;
}

struct SuffixedKeys {
  std::vector<std::string> keys;
  std::vector<std::size_t> baseSizes;
};

SuffixedKeys suffixed(std::vector<std::string> keys) {
  SuffixedKeys run;
  for (const std::string& key : keys) run.baseSizes.push_back(key.size());
  fixKeys(keys);
  run.keys = std::move(keys);
  return run;
}

struct RuleCase {
  const char* name;
  std::vector<std::string> fileKeys;
  std::vector<std::string> keys;  // before any suffix
  std::vector<std::string> want;
};

TEST(AvoidTakenKeys, Examples) {
  const RuleCase cases[] = {
      {"KeyInTheFile", {"wang2024"}, {"wang2024"}, {"wang2024a"}},
      {"LettersInTheFileAreSkipped",
       {"smith2003a", "smith2003b"},
       {"smith2003", "smith2003"},
       {"smith2003c", "smith2003d"}},
      {"FileKeyOfAnotherCase", {"Wang2024"}, {"wang2024"}, {"wang2024a"}},
      {"SuffixedLookalikesInTheRun", {}, {"x", "x", "xa", "xb"}, {"xa", "xba", "xaa", "xbb"}},
      {"KeysDifferingInCaseOnly",
       {},
       {"garcia-Lopez2005", "garcia-lopez2005"},
       {"garcia-Lopez2005", "garcia-lopez2005a"}},
      {"FreeKeysStay", {"other2001"}, {"smith2003", "li2004"}, {"smith2003", "li2004"}},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    SuffixedKeys run = suffixed(c.keys);
    KeySet taken;
    for (const std::string& key : c.fileKeys) taken.insert(key);
    const std::vector<bool> hasEntry(run.keys.size(), true);
    avoidTakenKeys(run.keys, run.baseSizes, hasEntry, taken);
    EXPECT_EQ(run.keys, c.want);
  }
}

// A key longer than the bytes kept of a file's key is compared over those
// bytes: taken when they are, and then moved to a key whose suffix letters
// fall within them, its base cut to kLongestMovedBase; so is a key of the
// run that shares them with an earlier one.
TEST(AvoidTakenKeys, LongKeysAreComparedOverTheBytesAFileKeeps) {
  const std::string longBase(kLongestKey + 5000, 'q');
  const std::string moved = std::string(kLongestMovedBase, 'q') + "a";
  {
    SuffixedKeys run = suffixed({longBase + "2003", "short2003"});
    KeySet taken;
    taken.insert(longBase + "1999");  // as a file's key, its first kLongestKey bytes
    EXPECT_TRUE(taken.contains(longBase + "2003"));
    EXPECT_FALSE(taken.contains(longBase.substr(0, kLongestKey - 1)));
    const std::vector<KeyChange> changes =
        avoidTakenKeys(run.keys, run.baseSizes, std::vector<bool>(2, true), taken);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(run.keys[0] == moved) << run.keys[0].size() << " bytes";
    EXPECT_EQ(run.keys[1], "short2003");
    EXPECT_FALSE(taken.contains(run.keys[0]));
  }
  {
    SuffixedKeys run = suffixed({longBase + "2003", longBase + "2004", longBase + "2005"});
    avoidTakenKeys(run.keys, run.baseSizes, std::vector<bool>(3, true), KeySet{});
    EXPECT_TRUE(run.keys[0] == longBase + "2003");
    EXPECT_TRUE(run.keys[1] == moved);
    EXPECT_TRUE(run.keys[2] == std::string(kLongestMovedBase, 'q') + "b");
  }
}

TEST(AvoidTakenKeys, RecordsWithoutAnEntryNeitherMoveNorTakeKeys) {
  SuffixedKeys run = suffixed({"x2001", "y2001", "y2001"});
  KeySet taken;
  taken.insert("x2001");
  const std::vector<bool> hasEntry = {false, true, false};
  const std::vector<KeyChange> changes = avoidTakenKeys(run.keys, run.baseSizes, hasEntry, taken);
  EXPECT_EQ(run.keys, (std::vector<std::string>{"x2001", "y2001a", "y2001b"}));
  EXPECT_TRUE(changes.empty());
}

TEST(AvoidTakenKeys, ReportsEachChangeWithTheKeyBefore) {
  SuffixedKeys run = suffixed({"a1", "b1", "a1"});
  KeySet taken;
  taken.insert("a1a");
  const std::vector<KeyChange> changes =
      avoidTakenKeys(run.keys, run.baseSizes, std::vector<bool>(3, true), taken);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].record, 0u);
  EXPECT_EQ(changes[0].before, "a1a");
  EXPECT_EQ(run.keys, (std::vector<std::string>{"a1c", "b1", "a1b"}));
}

// Thousands of keys from a tiny alphabet, in long groups and with keys that
// look like suffixed ones, against the rule written out directly; and the
// result never repeats a key, nor a key of the file.
TEST(AvoidTakenKeys, MatchesTheDirectRuleOnRandomLists) {
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    const std::size_t count = 1 + random() % (round < 150 ? 40 : 3000);
    std::vector<std::string> original;
    for (std::size_t i = 0; i < count; ++i) {
      std::string key(1 + random() % 3, 'x');
      for (char& c : key) c = "xXab"[random() % 4];
      original.push_back(key);
    }
    std::vector<std::string> fileKeys;
    for (std::size_t i = random() % 30; i > 0; --i) {
      fileKeys.push_back(original[random() % count] + keySuffix(random() % 40));
    }
    std::vector<bool> hasEntry(count);
    for (std::size_t i = 0; i < count; ++i) hasEntry[i] = random() % 5 != 0;

    SuffixedKeys run = suffixed(original);
    const std::vector<std::string> want =
        movedOffTakenKeys(run.keys, run.baseSizes, hasEntry, fileKeys);
    KeySet taken;
    for (const std::string& key : fileKeys) taken.insert(key);
    avoidTakenKeys(run.keys, run.baseSizes, hasEntry, taken);
    ASSERT_EQ(run.keys, want) << "round " << round;

    KeySet seen = taken;
    for (std::size_t i = 0; i < count; ++i) {
      if (!hasEntry[i]) continue;
      ASSERT_FALSE(seen.contains(run.keys[i])) << run.keys[i] << " twice, round " << round;
      seen.insert(run.keys[i]);
    }
  }
}

}  // namespace
}  // namespace refloom
