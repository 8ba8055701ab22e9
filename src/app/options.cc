// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "app/options.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace refloom {

namespace {

// What an option does to the run's choices.
enum class Effect { kHelp, kVersion, kQuiet, kFull, kAscii, kOutput, kEndOfOptions };

struct OptionRow {
  std::string_view shortName;  // empty when the option has none
  std::string_view longName;
  std::string_view help;  // its line in --help
  Effect effect;
  std::string_view value = {};  // what its value is called in --help; empty: it takes none
};

// Every option refloom knows, in the order --help lists them.
constexpr OptionRow kOptionTable[] = {
    {"-h", "--help", "print this text and exit", Effect::kHelp},
    {"-V", "--version", "print the version and exit", Effect::kVersion},
    {"-q", "--quiet", "print no warnings and no summary on standard error", Effect::kQuiet},
    {"-f", "--full", "write complete entries of every record type (doi, ISBN, ...)", Effect::kFull},
    {"", "--ascii", "write every character outside ASCII as a LaTeX command", Effect::kAscii},
    {"-o", "--output",
     "write to FILE; every file name is then an export to read", Effect::kOutput, "FILE"},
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
    if (!row.value.empty()) names.append(" ").append(row.value);
    // Names wider than the column get a line of their own.
    if (names.size() >= kNamesWidth + 3) names.append("\n");
    names.resize(names.ends_with('\n') ? names.size() + kNamesWidth + 3 : kNamesWidth + 3, ' ');
    text.append(names).append(row.help).append("\n");
  }
  text.append("\n");
  return text;
}

// The row `argument` names, and for an option that takes a value, the value
// given after '=' in "--name=VALUE" (an empty one too).
struct FoundOption {
  const OptionRow* row = nullptr;
  std::optional<std::string_view> attachedValue;
};

FoundOption findOption(std::string_view argument) {
  for (const OptionRow& row : kOptionTable) {
    if (argument == row.longName || (!row.shortName.empty() && argument == row.shortName)) {
      return {&row, std::nullopt};
    }
    if (!row.value.empty() && argument.starts_with(row.longName) &&
        argument.size() > row.longName.size() && argument[row.longName.size()] == '=') {
      return {&row, argument.substr(row.longName.size() + 1)};
    }
  }
  return {};
}

// The option as the user spelled it, without an attached value.
std::string_view spelling(std::string_view argument) {
  return argument.substr(0, argument.find('='));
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
    const auto [option, attachedValue] = findOption(argument);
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
      case Effect::kOutput: {
        // The next argument is the file name whatever it looks like.
        std::optional<std::string_view> value = attachedValue;
        if (!value && i + 1 < argc) value = argv[++i];
        if (!options.optionError.empty()) break;
        if (!value || value->empty()) {
          options.optionError = std::string(spelling(argument)) + " needs a file name";
        } else if (options.output) {
          options.optionError = std::string(spelling(argument)) + " given twice";
        } else {
          options.output.emplace(*value);
        }
        break;
      }
      case Effect::kEndOfOptions:
        optionsEnded = true;
        break;
    }
  }
  if (information != Options::Action::kConvert) {
    options.action = information;
  } else if (!options.unknownOption.empty()) {
    options.action = Options::Action::kUnknownOption;
  } else if (!options.optionError.empty()) {
    options.action = Options::Action::kOptionError;
  } else if (options.operands.empty()) {
    options.action = Options::Action::kUsage;
  }
  return options;
}

}  // namespace refloom
