// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "app/options.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace refloom {

namespace {

// What an option does to the run's choices.
enum class Effect {
  kHelp,
  kVersion,
  kQuiet,
  kFull,
  kAscii,
  kMaxAuthors,
  kJobs,
  kOutput,
  kEndOfOptions
};

struct OptionRow {
  std::string_view shortName;  // empty when the option has none
  std::string_view longName;
  std::string_view help;  // its line in --help
  Effect effect;
  // What --help calls the value the option takes; empty when it takes none.
  std::string_view valueName = {};
  // What the complaint about a value it does not take says it needs.
  std::string_view valueNeeds = {};
};

// Every option refloom knows, in the order --help lists them.
constexpr OptionRow kOptionTable[] = {
    {"-h", "--help", "print this text and exit", Effect::kHelp},
    {"-V", "--version", "print the version and exit", Effect::kVersion},
    {"-q", "--quiet", "print no warnings and no summary on standard error", Effect::kQuiet},
    {"-f", "--full", "write complete entries of every record type (doi, ISBN, ...)", Effect::kFull},
    {"", "--ascii", "write every character outside ASCII as a LaTeX command", Effect::kAscii},
    {"", "--max-authors", "write N names of each name list, then \"and others\"",
     Effect::kMaxAuthors, "N", "a whole number of 1 or more"},
    {"-j", "--jobs", "read large exports on N threads (default: one a core)", Effect::kJobs, "N",
     "a whole number of 1 or more"},
    {"-o", "--output", "write to FILE; every file name is then an export to read", Effect::kOutput,
     "FILE", "a file name"},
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
    if (!row.valueName.empty()) names.append(" ").append(row.valueName);
    // Names wider than the column get a line of their own.
    if (names.size() >= kNamesWidth + 3) names.append("\n");
    names.resize(names.ends_with('\n') ? names.size() + kNamesWidth + 3 : kNamesWidth + 3, ' ');
    text.append(names).append(row.help).append("\n");
  }
  text.append("\n");
  return text;
}

// The row of `argument`; an option that takes a value may be given it after
// '=' ("--max-authors=10"), or right after its short name ("-j8"), which
// `value` then holds.
const OptionRow* findOption(std::string_view argument, std::optional<std::string_view>& value) {
  for (const OptionRow& row : kOptionTable) {
    if (argument == row.longName || (!row.shortName.empty() && argument == row.shortName)) {
      return &row;
    }
    if (!row.valueName.empty() && !row.shortName.empty() && argument.starts_with(row.shortName) &&
        !argument.starts_with("--")) {
      value = argument.substr(row.shortName.size());
      return &row;
    }
    const bool joinedValue = !row.valueName.empty() && argument.starts_with(row.longName) &&
                             argument.size() > row.longName.size() &&
                             argument[row.longName.size()] == '=';
    if (joinedValue) {
      value = argument.substr(row.longName.size() + 1);
      return &row;
    }
  }
  return nullptr;
}

// A whole number of 1 or more, written in decimal digits alone; 0 for any
// other text. A number too large to hold is as good as the largest.
std::size_t positiveWholeNumber(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return 0;
  constexpr std::size_t kLargest = std::numeric_limits<std::size_t>::max();
  std::size_t number = 0;
  for (const char digit : text) {
    const auto value = static_cast<std::size_t>(digit - '0');
    number = number > (kLargest - value) / 10 ? kLargest : number * 10 + value;
  }
  return number;
}

// The option as the user spelled it, without a value joined to it.
std::string_view spelling(std::string_view argument) {
  if (!argument.starts_with("--")) return argument.substr(0, 2);
  return argument.substr(0, argument.find('='));
}

bool isOption(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

// The whole number of 1 or more that `option`, given as `argument`, takes
// as `value`; 0, and what it needs noted, when it is none.
std::size_t countGiven(const OptionRow& option, std::string_view argument,
                       std::optional<std::string_view> value, Options& options) {
  const std::size_t count = positiveWholeNumber(value.value_or(""));
  if (count == 0 && options.invalidValue.empty()) {
    options.invalidValue =
        std::string(spelling(argument)) + " needs " + std::string(option.valueNeeds);
  }
  return count;
}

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
    std::optional<std::string_view> value;
    const OptionRow* option = findOption(argument, value);
    if (option == nullptr) {
      if (options.unknownOption.empty()) options.unknownOption = argument;
      continue;
    }
    // A value not joined with '=' is the next argument, whatever it holds.
    if (!option->valueName.empty() && !value && i + 1 < argc) value = argv[++i];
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
      case Effect::kMaxAuthors:
        options.maxAuthors = countGiven(*option, argument, value, options);
        break;
      case Effect::kJobs:
        options.jobs = countGiven(*option, argument, value, options);
        break;
      case Effect::kOutput:
        if (!options.invalidValue.empty()) break;
        if (!value || value->empty()) {
          options.invalidValue =
              std::string(spelling(argument)) + " needs " + std::string(option->valueNeeds);
        } else if (options.output) {
          options.invalidValue = std::string(spelling(argument)) + " given twice";
        } else {
          options.output.emplace(*value);
        }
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
  } else if (!options.invalidValue.empty()) {
    options.action = Options::Action::kInvalidValue;
  } else if (options.operands.empty()) {
    options.action = Options::Action::kUsage;
  }
  return options;
}

}  // namespace refloom
