// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The LaTeX commands that print characters outside ASCII: what LaTeX's own
// UTF-8 input typesets with T1 and TS1 fonts, the mathematical symbols of
// standard LaTeX, and letters with accents from their Unicode decomposition.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace refloom {

// How a run writes the characters outside ASCII, chosen once for the run.
enum class Characters : std::uint8_t {
  kUtf8,     // as they are
  kTypeset,  // as they are where LaTeX's UTF-8 input typesets them, else as commands
  kAscii,    // every one as a command
};

// What becomes of one character.
enum class CharacterForm : std::uint8_t {
  kAsItIs,     // written as it is
  kCommand,    // written as a command
  kNoCommand,  // a command is wanted, but there is none: written as it is
};

// The form of `codePoint` under `characters`; for kCommand, `command` is the
// command as a value holds it, without braces around it: `\"O`, `\c{c}`,
// `\ss`, `--`, `\ensuremath{\alpha}`.
CharacterForm latexFormOf(char32_t codePoint, Characters characters, std::string& command);

// Whether LaTeX's UTF-8 input typesets `codePoint` with T1 and TS1 fonts.
bool isTypesetByLatex(char32_t codePoint);

// The characters of a run that have no command, each once, in the order
// they were first met.
class UnwrittenCharacters {
 public:
  void note(char32_t codePoint) {
    if (seen_.insert(codePoint).second) inOrder_.push_back(codePoint);
  }
  const std::vector<char32_t>& inOrder() const { return inOrder_; }
  // Notes from now on each character again once, as if none had been seen:
  // what one record brings in can then be told apart from the others'.
  void forgetSeen() {
    if (!seen_.empty()) seen_.clear();
  }
  void clear() {
    forgetSeen();
    inOrder_.clear();
  }

 private:
  std::unordered_set<char32_t> seen_;
  std::vector<char32_t> inOrder_;
};

}  // namespace refloom
