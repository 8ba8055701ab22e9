// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "app/options.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace refloom {

namespace {

// What an option does to the run's choices.
enum class Effect { kHelp, kVersion, kQuiet, kFull, kAscii, kEndOfOptions };

struct OptionRow {
  std::string_view shortName;  // empty when the option has none
  std::string_view longName;
  std::string_view help;  // its line in --help
  Effect effect;
};

// Every option refloom knows, in the order --help lists them.
constexpr OptionRow kOptionTable[] = {
    {"-h", "--help", "print this text and exit", Effect::kHelp},
    {"-V", "--version", "print the version and exit", Effect::kVersion},
    {"-q", "--quiet", "print no warnings on standard error", Effect::kQuiet},
    {"-f", "--full", "write complete entries of every record type (doi, ISBN, ...)", Effect::kFull},
    {"", "--ascii", "write every character outside ASCII as a LaTeX command", Effect::kAscii},
    {"", "--", "end of options: every later argument is a file name", Effect::kEndOfOptions},
};

// The names column of --help is this wide, help texts start after it.
constexpr std::size_t kNamesWidth = 16;

std::string makeOptionsHelp() {
  std::string text = " options :\n";
  for (const OptionRow& row : kOptionTable) {
    std::string names = "   ";
    if (!row.shortName.empty()) names.append(row.shortName).append(", ");
    names.append(row.longName);
    names.resize(std::max(names.size() + 1, kNamesWidth + 3), ' ');
    text.append(names).append(row.help).append("\n");
  }
  text.append("\n");
  return text;
}

const OptionRow* findOption(std::string_view argument) {
  for (const OptionRow& row : kOptionTable) {
    if (argument == row.longName || (!row.shortName.empty() && argument == row.shortName)) {
      return &row;
    }
  }
  return nullptr;
}

bool isOption(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

}  // namespace

const std::string kOptionsHelp = makeOptionsHelp();

Options parseOptions(int argc, const char* const* argv) {
  Options options;
  Options::Action information = Options::Action::kConvert;  // help or version, if asked
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (optionsEnded || !isOption(argument)) {
      options.operands.emplace_back(argument);
      continue;
    }
    const OptionRow* option = findOption(argument);
    if (option == nullptr) {
      if (options.unknownOption.empty()) options.unknownOption = argument;
      continue;
    }
    switch (option->effect) {
      case Effect::kHelp:
      case Effect::kVersion:
        // The first of help and version wins.
        if (information == Options::Action::kConvert) {
          information =
              option->effect == Effect::kHelp ? Options::Action::kHelp : Options::Action::kVersion;
        }
        break;
      case Effect::kQuiet:
        options.quiet = true;
        break;
      case Effect::kFull:
        options.full = true;
        break;
      case Effect::kAscii:
        options.ascii = true;
        break;
      case Effect::kEndOfOptions:
        optionsEnded = true;
        break;
    }
  }
  if (information != Options::Action::kConvert) {
    options.action = information;
  } else if (!options.unknownOption.empty()) {
    options.action = Options::Action::kUnknownOption;
  } else if (options.operands.empty()) {
    options.action = Options::Action::kUsage;
  }
  return options;
}

}  // namespace refloom
