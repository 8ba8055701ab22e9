// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "convert/name_spelling.h"

#include <vector>

#include "text/ascii.h"
#include "text/ascii_letters.h"
#include "text/characters.h"

namespace refloom {

namespace {

std::string folded(std::string_view text) {
  std::string letters(text);
  foldToAsciiLetters(letters);
  return letters;
}

bool holdsNonAscii(std::string_view text) {
  for (const char c : text) {
    if (ascii::isHighByte(c)) return true;
  }
  return false;
}

// For each byte of the folded `text`, whether the character it comes from
// is a capital.
std::vector<bool> capitalsOfFolded(std::string_view text) {
  std::vector<bool> capitals;
  forEachCharacter(text, [&](const Character& character) {
    capitals.insert(capitals.end(), folded(character.bytes).size(), isCapital(character));
  });
  return capitals;
}

// The short form's surname in the case of the full form's: each character
// takes the case of the full form's letters it folds to.
std::string inCaseOf(std::string_view shortSurname, std::string_view fullSurname) {
  const std::vector<bool> capitals = capitalsOfFolded(fullSurname);
  std::string out;
  std::size_t at = 0;
  forEachCharacter(shortSurname, [&](const Character& character) {
    const std::size_t letters = folded(character.bytes).size();
    if (letters == 0 || at >= capitals.size()) {
      out.append(character.bytes);
    } else {
      appendInCase(out, character, capitals[at]);
    }
    at += letters;
  });
  return out;
}

std::string_view trimmed(std::string_view text) {
  const std::size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t") + 1 - begin);
}

// A name's surname and given part: the trimmed texts before and after its
// first comma.
struct NameParts {
  std::string_view surname;
  std::string_view given;
};

NameParts partsOf(std::string_view name) {
  const std::size_t comma = name.find(',');
  if (comma == std::string_view::npos) return {trimmed(name), {}};
  return {trimmed(name.substr(0, comma)), trimmed(name.substr(comma + 1))};
}

std::size_t offsetIn(std::string_view whole, std::string_view part) {
  return static_cast<std::size_t>(part.data() - whole.data());
}

// The full form's first given letter, when it is an ASCII letter the short
// form's first initial spells with an accent; otherwise empty.
std::string accentedInitial(std::string_view fullGiven, std::string_view shortGiven) {
  if (fullGiven.empty() || shortGiven.empty() || !ascii::isLetter(fullGiven[0])) return {};
  const Character initial = characterAt(shortGiven, 0);
  if (initial.bytes.size() == 1) return {};
  if (!ascii::equalsIgnoringCase(folded(initial.bytes), fullGiven.substr(0, 1))) return {};
  std::string out;
  appendInCase(out, initial, ascii::isUpper(fullGiven[0]));
  return out;
}

}  // namespace

bool spellWithAccentsOf(std::string_view fullName, std::string_view shortName, std::string& out) {
  if (!holdsNonAscii(shortName)) return false;
  const NameParts full = partsOf(fullName);
  const NameParts short_ = partsOf(shortName);
  if (full.surname.empty() ||
      !ascii::equalsIgnoringCase(folded(full.surname), folded(short_.surname))) {
    return false;
  }
  // A surname in its own case is the export's spelling; one in capitals
  // gives only its accents.
  const std::string surname = ascii::holdsLower(short_.surname)
                                  ? std::string(short_.surname)
                                  : inCaseOf(short_.surname, full.surname);
  const std::string initial = accentedInitial(full.given, short_.given);
  const std::size_t surnameAt = offsetIn(fullName, full.surname);
  out.assign(fullName.substr(0, surnameAt)).append(surname);
  const std::size_t surnameEnd = surnameAt + full.surname.size();
  if (initial.empty()) {
    out.append(fullName.substr(surnameEnd));
    return true;
  }
  // The initial replaces one ASCII letter.
  const std::size_t givenAt = offsetIn(fullName, full.given);
  out.append(fullName.substr(surnameEnd, givenAt - surnameEnd))
      .append(initial)
      .append(fullName.substr(givenAt + 1));
  return true;
}

void writeInitialsWithStops(std::string& names, std::size_t nameStart) {
  const std::string_view name = std::string_view(names).substr(nameStart);
  const std::size_t comma = name.find(',');
  if (comma == std::string_view::npos) return;
  const std::string_view given = trimmed(name.substr(comma + 1));
  if (given.empty() || given.front() == '-' || given.back() == '-') return;
  std::vector<std::string_view> letters;  // each a capital, or a hyphen between two
  bool lastWasHyphen = false;
  bool capitalsOnly = true;
  forEachCharacter(given, [&](const Character& character) {
    const bool hyphen = character.bytes == "-";
    if ((hyphen && lastWasHyphen) || (!hyphen && !isCapital(character))) capitalsOnly = false;
    letters.push_back(character.bytes);
    lastWasHyphen = hyphen;
  });
  if (!capitalsOnly) return;
  std::string initials;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    if (letters[i] == "-") {
      initials.push_back('-');
      continue;
    }
    if (i > 0 && letters[i - 1] != "-") initials.push_back(' ');
    initials.append(letters[i]).push_back('.');
  }
  const std::size_t givenAt = nameStart + offsetIn(name, given);
  names.replace(givenAt, given.size(), initials);
}

}  // namespace refloom
