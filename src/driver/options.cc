// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "driver/options.h"

#include <string_view>

namespace refloom {

// Turns the command line into an Options value in one pass that records flags, operands and the
// first unknown option, and settles the action only after the last argument. Nothing is printed
// here; the outcome travels in the returned action.
const char* const kOptionsHelp =
    " options :\n"
    "   -h, --help      print this text and exit\n"
    "   -V, --version   print the version and exit\n"
    "   -q, --quiet     print no warnings on standard error\n"
    "   -f, --full      write complete entries of the type that fits each record\n"
    "   --              end of options: every later argument is a file name\n"
    "\n";

namespace {

// A lone "-" or an empty argument is too short to count, so it becomes an operand.
bool isOption(std::string_view argument) { return argument.size() > 1 && argument[0] == '-'; }

}  // namespace

Options parseOptions(int argc, const char* const* argv) {
  Options options;
  Options::Action information = Options::Action::kConvert;  // help or version, if asked
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (optionsEnded || !isOption(argument)) {
      options.operands.emplace_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "-h" || argument == "--help") {
      // The first of help and version wins: "-V -h" gives kVersion.
      if (information == Options::Action::kConvert) information = Options::Action::kHelp;
    } else if (argument == "-V" || argument == "--version") {
      if (information == Options::Action::kConvert) information = Options::Action::kVersion;
    } else if (argument == "-q" || argument == "--quiet") {
      options.quiet = true;
    } else if (argument == "-f" || argument == "--full") {
      options.full = true;
    } else if (options.unknownOption.empty()) {
      // Short flags are not split, so "-qf" ends up here as one unknown option.
      options.unknownOption = argument;
    }
  }
  // Help or version outranks an unknown option, which outranks missing operands: "-x -h" still
  // gives kHelp.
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
