// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "text/latex_characters.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <string_view>

namespace refloom {

namespace {

struct LatexCharacter {
  char32_t codePoint;
  std::string_view command;
  bool typeset;  // by LaTeX's UTF-8 input; otherwise a math command
};

struct AccentMark {
  char32_t mark;
  std::string_view accent;
};

#include "text/latex_characters_table.inc"

template <typename Row, std::size_t N>
constexpr bool sortedByCode(const Row (&rows)[N], char32_t Row::*code) {
  for (std::size_t i = 1; i < N; ++i) {
    if (!(rows[i - 1].*code < rows[i].*code)) return false;
  }
  return true;
}
static_assert(sortedByCode(kLatexCharacters, &LatexCharacter::codePoint));
static_assert(sortedByCode(kAccentMarks, &AccentMark::mark));

const LatexCharacter* findCharacter(char32_t codePoint) {
  const auto* row =
      std::lower_bound(std::begin(kLatexCharacters), std::end(kLatexCharacters), codePoint,
                       [](const LatexCharacter& r, char32_t c) { return r.codePoint < c; });
  return row != std::end(kLatexCharacters) && row->codePoint == codePoint ? row : nullptr;
}

std::string_view accentOf(char32_t mark) {
  const auto* row = std::lower_bound(std::begin(kAccentMarks), std::end(kAccentMarks), mark,
                                     [](const AccentMark& r, char32_t c) { return r.mark < c; });
  return row != std::end(kAccentMarks) && row->mark == mark ? row->accent : std::string_view{};
}

bool isAsciiLetter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A mark drawn above the letter: an i or j under it loses its dot.
bool isAbove(char32_t mark) {
  return utf8proc_get_property(static_cast<utf8proc_int32_t>(mark))->combining_class == 230;
}

// What stands for the letter a decomposition starts with: an ASCII letter,
// or a letter with a command of its own and no argument (`\o`, `\ae`).
bool putBase(char32_t base, bool dotless, std::string& out) {
  if (isAsciiLetter(base)) {
    if (dotless && (base == 'i' || base == 'j')) out.push_back('\\');
    out.push_back(static_cast<char>(base));
    return true;
  }
  const LatexCharacter* row = findCharacter(base);
  if (row == nullptr || !row->typeset || row->command.size() < 2 || row->command[0] != '\\') {
    return false;
  }
  const std::string_view name = row->command.substr(1);
  if (!std::all_of(name.begin(), name.end(), [](char c) { return isAsciiLetter(c); })) {
    return false;
  }
  out.append(row->command);
  return true;
}

// Wraps `inner` in `accent`: `\"e` for an accent of one sign over one
// letter, `\v{c}` and `\"{\i}` otherwise.
std::string accented(std::string_view accent, const std::string& inner) {
  const bool sign = accent.size() == 2 && !isAsciiLetter(static_cast<unsigned char>(accent[1]));
  std::string out{accent};
  if (sign && inner.size() == 1) return out.append(inner);
  return out.append("{").append(inner).append("}");
}

// The command of a letter that decomposes into a letter and accents
// LaTeX has: `ǎ` is `\v{a}`, `ệ` is `\^{\d{e}}`.
bool decomposedCommand(char32_t codePoint, std::string& command) {
  std::array<utf8proc_int32_t, 16> parts{};
  int boundClass = 0;
  const utf8proc_ssize_t count =
      utf8proc_decompose_char(static_cast<utf8proc_int32_t>(codePoint), parts.data(), parts.size(),
                              UTF8PROC_DECOMPOSE, &boundClass);
  if (count < 2 || static_cast<std::size_t>(count) > parts.size()) return false;
  const bool dotless = std::any_of(parts.begin() + 1, parts.begin() + count,
                                   [](utf8proc_int32_t mark) { return isAbove(mark); });
  std::string inner;
  if (!putBase(static_cast<char32_t>(parts[0]), dotless, inner)) return false;
  for (utf8proc_ssize_t i = 1; i < count; ++i) {
    const std::string_view accent = accentOf(static_cast<char32_t>(parts[i]));
    if (accent.empty()) return false;
    inner = accented(accent, inner);
  }
  command = std::move(inner);
  return true;
}

}  // namespace

bool isTypesetByLatex(char32_t codePoint) {
  const LatexCharacter* row = findCharacter(codePoint);
  return row != nullptr && row->typeset;
}

CharacterForm latexFormOf(char32_t codePoint, Characters characters, std::string& command) {
  if (characters == Characters::kUtf8) return CharacterForm::kAsItIs;
  const LatexCharacter* row = findCharacter(codePoint);
  if (row != nullptr && row->typeset) {
    if (characters == Characters::kTypeset) return CharacterForm::kAsItIs;
    command.assign(row->command);
    return CharacterForm::kCommand;
  }
  if (row != nullptr) {
    command.assign("\\ensuremath{").append(row->command).append("}");
    return CharacterForm::kCommand;
  }
  return decomposedCommand(codePoint, command) ? CharacterForm::kCommand
                                               : CharacterForm::kNoCommand;
}

}  // namespace refloom
