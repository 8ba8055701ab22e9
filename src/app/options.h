// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The command line, read once: options wherever they stand, then operands.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace refloom {

struct Options {
  enum class Action {
    kConvert,        // operands name the input and perhaps the output
    kHelp,           // -h, --help
    kVersion,        // -V, --version
    kUsage,          // no operand: the usage text, status 2
    kUnknownOption,  // an option refloom does not know
    kInvalidValue,   // an option given a value it does not take, or none, or given twice
  };
  Action action = Action::kConvert;
  bool quiet = false;  // -q, --quiet: no warnings
  bool full = false;   // -f, --full: complete entries of every record type
  // --max-authors N: the names of each list written before "and others";
  // 0, the option not given, writes every name.
  std::size_t maxAuthors = 0;
  bool ascii = false;  // --ascii: characters outside ASCII as LaTeX commands
  // -j, --jobs N: the threads that read a large export; 0, the option not
  // given, one for each core the process may use.
  std::size_t jobs = 0;
  std::string unknownOption;  // the first unknown option, as given
  // For the first option given a value it does not take, what it needs:
  // "--max-authors needs a whole number of 1 or more".
  std::string invalidValue;
  // -o, --output: the output file; every operand is then an input.
  std::optional<std::string> output;
  std::vector<std::string> operands;
};

// Reads `argv[1]` to `argv[argc - 1]`. An argument that begins with '-' and
// is not "-" alone is an option, unless it follows "--", which ends the
// options. Help or version wins over anything else, the first of them if
// both are given; an unknown option wins over an option's invalid value,
// and that over a missing operand. An option that takes a value takes the
// next argument, or the text after '=' in "--max-authors=10".
Options parseOptions(int argc, const char* const* argv);

// The list of options that --help prints after the usage text, made from
// the option table.
extern const std::string kOptionsHelp;

}  // namespace refloom
