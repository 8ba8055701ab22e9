// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "convert/title_capitals.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "bibtex/bibtex_text.h"
#include "convert/name_case.h"
#include "text/ascii.h"
#include "text/utf8.h"
#include "text/words.h"

namespace refloom {

namespace {

// One word of the title: where it lies, and the part of it that braces would
// enclose (the word less the punctuation at its ends).
struct Word {
  Span whole;
  Span core;
};

// What a character is to the rules. Bytes 0x80-0xFF are never changed, but a
// non-ASCII character counts as a letter (an accented letter, a Greek one, a
// degree or micro sign next to a unit), except the dashes and quotes of the
// General Punctuation block, which stand where ASCII punctuation would.
enum class Kind { kCapital, kSmall, kOtherLetter, kDigit, kOther };

constexpr unsigned char byteAt(std::string_view text, std::size_t at) {
  return static_cast<unsigned char>(text[at]);
}

// The size of the UTF-8 sequence at `at`: 1 for an ASCII byte and for any
// byte that does not begin a well-formed sequence (bytes of other encodings).
std::size_t characterSize(std::string_view text, std::size_t at) {
  if (byteAt(text, at) < 0x80) return 1;
  const Utf8Sequence sequence = readUtf8Sequence(text, at);
  return sequence.wellFormed ? sequence.size : 1;
}

// U+2000..U+206F: E2 80 xx and E2 81 80..AF.
bool isGeneralPunctuation(std::string_view character) {
  if (character.size() != 3 || byteAt(character, 0) != 0xE2) return false;
  const unsigned char second = byteAt(character, 1);
  return second == 0x80 || (second == 0x81 && byteAt(character, 2) < 0xB0);
}

Kind kindOf(std::string_view character) {
  const char first = character[0];
  if (ascii::isUpper(first)) return Kind::kCapital;
  if (ascii::isLower(first)) return Kind::kSmall;
  if (ascii::isDigit(first)) return Kind::kDigit;
  if (byteAt(character, 0) >= 0x80 && !isGeneralPunctuation(character)) return Kind::kOtherLetter;
  return Kind::kOther;
}

bool isLetter(Kind kind) {
  return kind == Kind::kCapital || kind == Kind::kSmall || kind == Kind::kOtherLetter;
}

// Calls `visit(kind)` for each character of `text`, in order.
template <typename Visit>
void forEachCharacter(std::string_view text, Visit visit) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t size = characterSize(text, at);
    visit(kindOf(text.substr(at, size)));
    at += size;
  }
}

// The punctuation a word may open with, and close with.
constexpr std::array<std::string_view, 9> kOpeners = {
    "(", "[", "{", "\"", "'", "`", "\xE2\x80\x98", "\xE2\x80\x9C", "\xC2\xAB"};
constexpr std::array<std::string_view, 14> kClosers = {
    ")",       "]", "}", "\"", "'", ".", ",", ";", ":", "!", "?", "\xE2\x80\x99", "\xE2\x80\x9D",
    "\xC2\xBB"};

std::string_view leadingIn(std::string_view text, const auto& marks) {
  for (std::string_view mark : marks) {
    if (text.starts_with(mark)) return mark;
  }
  return {};
}

std::string_view trailingIn(std::string_view text, const auto& marks) {
  for (std::string_view mark : marks) {
    if (text.ends_with(mark)) return mark;
  }
  return {};
}

char openerOf(char close) { return close == ')' ? '(' : close == ']' ? '[' : '{'; }

// Whether `text` holds more of the closing bracket `close` than of its opening
// one: "MU-MIMO)" does, "(PO4)(2)" does not.
bool closesMore(std::string_view text, char close) {
  return std::count(text.begin(), text.end(), close) >
         std::count(text.begin(), text.end(), openerOf(close));
}

bool isAsciiLetterOrDigit(char c) { return ascii::isLetter(c) || ascii::isDigit(c); }

// The word less its opening and closing punctuation.
Span coreOf(std::string_view title, Span whole) {
  Span core = whole;
  // No mark begins or ends with a letter or a digit: most words need no
  // look at the lists.
  const bool plainEnds =
      isAsciiLetterOrDigit(title[whole.begin]) && isAsciiLetterOrDigit(title[whole.end - 1]);
  if (plainEnds) return core;
  for (;;) {
    const std::string_view mark =
        leadingIn(title.substr(core.begin, core.end - core.begin), kOpeners);
    if (mark.empty()) break;
    core.begin += mark.size();
  }
  for (;;) {
    const std::string_view rest = title.substr(core.begin, core.end - core.begin);
    const std::string_view mark = trailingIn(rest, kClosers);
    if (mark.empty()) break;
    const bool isBracket = mark == ")" || mark == "]" || mark == "}";
    if (isBracket && !closesMore(rest, mark[0])) break;
    core.end -= mark.size();
  }
  // An opening bracket that the word closes belongs to it: "(15)N".
  while (core.begin > whole.begin &&
         (title[core.begin - 1] == '(' || title[core.begin - 1] == '[') &&
         closesMore(title.substr(core.begin, core.end - core.begin),
                    title[core.begin - 1] == '(' ? ')' : ']')) {
    --core.begin;
  }
  return core;
}

std::vector<Word> wordsOf(std::string_view title) {
  std::vector<Word> words;
  words.reserve(title.size() / 6 + 1);
  forEachWord(title, [&](Span whole) { words.push_back({whole, coreOf(title, whole)}); });
  return words;
}

bool isDash(std::string_view character) {
  return character == "-" || character == "\xE2\x80\x90" || character == "\xE2\x80\x91" ||
         character == "\xE2\x80\x93" || character == "\xE2\x80\x94";
}

// Whether an ASCII capital follows a letter or a digit somewhere in `text`
// ("TiO2", "mRNA"), or follows a mark other than a dash that is itself joined
// to a letter or a digit ("R&D", "Co/Pd", "Poly(A)", "(15)N", "O'Brien"); a
// capital after a dash begins a part of its own ("X-Ray").
bool hasCapitalAfterLetterOrDigit(std::string_view text) {
  // Without a capital after its first byte no word has one (the usual case).
  if (text.size() < 2 || !ascii::holdsUpper(text.substr(1))) return false;
  bool found = false;
  Kind previous = Kind::kOther;
  bool markAfterLetterOrDigit = false;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t size = characterSize(text, at);
    const std::string_view character = text.substr(at, size);
    const Kind kind = kindOf(character);
    if (kind == Kind::kCapital &&
        (isLetter(previous) || previous == Kind::kDigit || markAfterLetterOrDigit)) {
      found = true;
    }
    markAfterLetterOrDigit = kind == Kind::kOther && !isDash(character) &&
                             (isLetter(previous) || previous == Kind::kDigit);
    previous = kind;
    at += size;
  }
  return found;
}

std::size_t letterCount(std::string_view text) {
  // Most words are ASCII letters alone, whose count is their size.
  if (std::all_of(text.begin(), text.end(), [](char c) { return ascii::isLetter(c); })) {
    return text.size();
  }
  std::size_t letters = 0;
  forEachCharacter(text, [&](Kind kind) { letters += isLetter(kind) ? 1 : 0; });
  return letters;
}

bool beginsWithCapital(std::string_view core) { return !core.empty() && ascii::isUpper(core[0]); }

// Sentence case: fewer than three quarters of the words of four or more
// letters begin with a capital. Only words that begin with an ASCII letter
// count, as the case of any other first letter is unknown here.
bool isSentenceCase(std::string_view title, const std::vector<Word>& words) {
  std::size_t counted = 0;
  std::size_t capitalised = 0;
  for (const Word& word : words) {
    const std::string_view core = textOf(title, word.core);
    if (core.empty() || !ascii::isLetter(core[0]) || letterCount(core) < 4) continue;
    ++counted;
    if (beginsWithCapital(core)) ++capitalised;
  }
  return capitalised * 4 < counted * 3;
}

// Where a style keeps a capital of its own: the title's first byte, and the
// first byte after a colon that ends a word.
bool styleKeepsCapital(std::string_view title, const std::vector<Word>& words, std::size_t index) {
  const Word& word = words[index];
  if (word.core.begin != word.whole.begin) return false;
  if (index == 0) return word.whole.begin == 0;
  return title[words[index - 1].whole.end - 1] == ':';
}

bool holdsDigit(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return ascii::isDigit(c); });
}

// Whether `text` is written as a chemical formula: element symbols (a
// capital and at most one small letter) and digits ("Ca2", "NO3", "Kr").
bool isFormula(std::string_view text) {
  if (text.empty() || !ascii::isUpper(text[0])) return false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (ascii::isUpper(c) || ascii::isDigit(c)) continue;
    if (!ascii::isLower(c) || !ascii::isUpper(text[at - 1])) return false;
  }
  return true;
}

// Whether `text` is an ion: a formula with its charge, '+' or '-', at the
// end ("Kr+", "Ca2+", "Cl-"). A word of other letters before a hyphen is a
// compound cut short ("Pre- and post-war", "Oil-, Perfume-"), not an ion.
bool isIon(std::string_view text) {
  if (text.size() < 2 || (text.back() != '+' && text.back() != '-')) return false;
  return isFormula(text.substr(0, text.size() - 1));
}

// In sentence case every capital is meant, so a word holding one is braced
// unless its only capital is a first byte the style keeps anyway.
bool needsBraces(std::string_view title, const std::vector<Word>& words, std::size_t index,
                 bool sentenceCase) {
  const std::string_view core = textOf(title, words[index].core);
  if (hasCapitalAfterLetterOrDigit(core)) return true;
  if (isIon(core) || (ascii::holdsUpper(core) && holdsDigit(core))) return true;
  if (!sentenceCase) return false;
  const std::size_t capitals = ascii::countUpper(core);
  if (capitals == 0) return false;
  return capitals > 1 || !beginsWithCapital(core) || !styleKeepsCapital(title, words, index);
}

// The words a title in capitals lowers, as journal names do, where they do
// not begin it, a subtitle or a sentence.
constexpr std::string_view kFunctionWords[] = {"of", "and", "on", "the", "in",   "for", "to",
                                               "a",  "an",  "at", "by",  "with", "from"};

bool isFunctionWord(std::string_view word) {
  return std::any_of(
      std::begin(kFunctionWords), std::end(kFunctionWords),
      [word](std::string_view small) { return ascii::equalsIgnoringCase(small, word); });
}

// The word less the ASCII bytes at its ends that are neither letters nor
// digits: "(OF" gives "OF".
Span lettersOf(std::string_view title, Span whole) {
  Span core = whole;
  const auto edge = [](char c) { return !isAsciiLetterOrDigit(c) && !ascii::isHighByte(c); };
  while (core.begin < core.end && edge(title[core.begin])) ++core.begin;
  while (core.end > core.begin && edge(title[core.end - 1])) --core.end;
  return core;
}

}  // namespace

void writeTexQuotes(std::string& title) {
  if (title.find('"') == std::string::npos) return;
  std::string quoted;
  quoted.reserve(title.size() + 8);
  for (std::size_t at = 0; at < title.size(); ++at) {
    if (title[at] != '"') {
      quoted.push_back(title[at]);
      continue;
    }
    const char before = at == 0 ? ' ' : title[at - 1];
    const bool opens = ascii::isBlank(before) || before == '(' || before == '[' || before == '{';
    quoted.append(opens ? "``" : "''");
  }
  title.swap(quoted);
}

void titleInCapitals(std::string_view casedTitle, std::string& out) {
  out.clear();
  std::string title(casedTitle);
  std::vector<Span> braced;
  bool subtitleStarts = true;
  for (std::size_t at = 0; at < title.size();) {
    if (ascii::isBlank(title[at])) {
      ++at;
      continue;
    }
    Span whole{at, at};
    while (whole.end < title.size() && !ascii::isBlank(title[whole.end])) ++whole.end;
    const Span core = lettersOf(title, whole);
    const std::string_view word = textOf(title, core);
    if (!subtitleStarts && isFunctionWord(word)) {
      for (std::size_t i = core.begin; i < core.end; ++i) title[i] = ascii::toLower(title[i]);
    } else if (const std::string_view form = knownForm(word); form.size() >= 3) {
      std::copy(form.begin(), form.end(), title.begin() + static_cast<std::ptrdiff_t>(core.begin));
      if (ascii::holdsUpper(form.substr(1))) braced.push_back(core);
    }
    const char last = title[whole.end - 1];
    subtitleStarts = last == ':' || last == '.' || last == '?' || last == '!';
    at = whole.end;
  }
  std::size_t written = 0;
  for (const Span span : braced) {
    appendEscaped(out, std::string_view(title).substr(written, span.begin - written));
    out.push_back('{');
    appendEscaped(out, textOf(title, span));
    out.push_back('}');
    written = span.end;
  }
  appendEscaped(out, std::string_view(title).substr(written));
}

bool hasOwnCase(std::string_view title) { return ascii::holdsLower(title); }

// The words that get braces, those whose capitals a style would lower:
//  - a word holding an ASCII capital right after a letter or a digit
//    ("RIS", "MU-MIMO", "CoPt", "mRNA", "TiO2"), or after a mark other than a
//    dash that follows a letter or a digit ("R&D", "Co/Pd", "(15)N"); a
//    capital after a hyphen ("X-Ray", "Anti-Realists") is not enough;
//  - a word holding an ASCII capital and a digit ("L1(0)", "Covid-19"), and
//    an ion, a formula of element symbols and digits that ends in '+' or '-'
//    ("Kr+", "Ca2+", "Cl-"; not the "Pre-" of "Pre- and Post-War"): a style
//    would lower the capital;
//  - in a title in sentence case (fewer than three quarters of its words of
//    four or more letters begin with a capital), every word holding a capital
//    ("Saccharomyces", "non-Gaussian"), except a word whose only capital is
//    its first byte where a style keeps it: the title's first byte and the
//    first byte after a word that ends with a colon.
// Non-ASCII characters are never changed; each counts as a letter, except the
// dashes and quotes of Unicode's General Punctuation block.
// A word is a run of bytes between blanks; the braces leave out the opening
// brackets and quotes before it and the closing ones and ". , ; : ! ?" after
// it.
//
// The value is returned escaped, rather than as a list of spans to brace, so
// that the entry writer stays one simple copy: it writes the value as it
// writes other prepared values (a field of ValueForm::kEscaped), and the added
// braces never pass through the escaping that would print them.
void protectedTitle(std::string_view title, std::string& out) {
  out.clear();
  // A title in capitals, or with no capital after its first byte, has no
  // word to brace: the only capital there may be is the one a style keeps.
  if (!hasOwnCase(title) || title.size() < 2 || !ascii::holdsUpper(title.substr(1))) {
    appendEscaped(out, title);
    return;
  }
  out.reserve(title.size() + title.size() / 8 + 8);
  const std::vector<Word> words = wordsOf(title);
  const bool sentenceCase = isSentenceCase(title, words);
  std::size_t written = 0;
  for (std::size_t index = 0; index < words.size(); ++index) {
    if (!needsBraces(title, words, index, sentenceCase)) continue;
    const Span core = words[index].core;
    appendEscaped(out, title.substr(written, core.begin - written));
    out.push_back('{');
    appendEscaped(out, textOf(title, core));
    out.push_back('}');
    written = core.end;
  }
  appendEscaped(out, title.substr(written));
}

}  // namespace refloom
