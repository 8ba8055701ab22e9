// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// Reading the command line: options anywhere, "--", and what wins.
#include "app/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace refloom {
namespace {

using Action = Options::Action;

// Calls parseOptions the way main would, with the program name in front, so that the tables list
// only what a user types. The strings die when this returns: an Options holding pointers into them
// would dangle in the checks that follow.
Options parsed(std::vector<std::string> arguments) {
  // The name has to go in before the pointers are taken, since inserting may move the strings that
  // c_str() points into. `arguments` is a copy, so the caller's row stays as it is.
  arguments.insert(arguments.begin(), "refloom");
  // Holds exactly argc pointers and no null pointer at the end, unlike the argv of main, so the
  // parser has to stop by the count.
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  return parseOptions(static_cast<int>(argv.size()), argv.data());
}

// The arguments as one line, for the trace of a failed case.
std::string commandLine(const std::vector<std::string>& arguments) {
  std::string line;
  // An empty argument shows as two spaces in a row: "-o", "", "a.txt" is traced as "-o  a.txt ".
  for (const std::string& argument : arguments) line += argument + " ";
  return line;
}

// Rows fill the members by position, so a row that sets a late one spells out those before it: a
// row with maxAuthors 10 first gives false, "", false, false. A new member belongs at the end, or
// the values of the longer rows shift.
struct OptionCase {
  std::vector<std::string> arguments;
  // The rows fix an order of precedence: help or version, whichever stands first, then an unknown
  // option, then a bad value. An unknown option also wins over a missing operand, as "--hel" alone
  // shows.
  Action action;
  // Collected whatever the action turns out to be: "in.txt", "-h" asks for help and still gives
  // the operand in.txt.
  std::vector<std::string> operands;
  bool quiet = false;
  // The first unknown option as typed, "-qq" and not "--bogus" when both are there. It stays
  // filled when help or version wins: "-x", "--bogus", "-V" gives kVersion with "-x".
  std::string unknown = "";
  bool full = false;
  bool ascii = false;
  // 0 means not given, which is unambiguous because 0 is refused as a value. A number too large
  // for std::size_t becomes the largest one instead of an error.
  std::size_t maxAuthors = 0;
  // A bad value does not stop the reading: "0" and then "2" leaves this message and still sets
  // maxAuthors to 2.
  std::string invalid = "";
};

TEST(ParseOptions, Table) {
  const OptionCase cases[] = {
      {{}, Action::kUsage, {}},
      {{"in.txt"}, Action::kConvert, {"in.txt"}},
      {{"in.txt", "out.bib", "extra"}, Action::kConvert, {"in.txt", "out.bib", "extra"}},
      {{"-q", "in.txt"}, Action::kConvert, {"in.txt"}, true},
      {{"in.txt", "--quiet", "out.bib"}, Action::kConvert, {"in.txt", "out.bib"}, true},
      {{"-"}, Action::kConvert, {"-"}},
      {{"--", "-q", "--help"}, Action::kConvert, {"-q", "--help"}},
      {{"in.txt", "--", "--"}, Action::kConvert, {"in.txt", "--"}},
      {{"-q"}, Action::kUsage, {}, true},
      {{"in.txt", "-h"}, Action::kHelp, {"in.txt"}},
      {{"--version", "--help"}, Action::kVersion, {}},
      {{"-h", "-V"}, Action::kHelp, {}},
      {{"-x", "--bogus", "-V"}, Action::kVersion, {}, false, "-x"},
      {{"in.txt", "-qq", "--bogus"}, Action::kUnknownOption, {"in.txt"}, false, "-qq"},
      {{"--Help"}, Action::kUnknownOption, {}, false, "--Help"},
      {{"--hel"}, Action::kUnknownOption, {}, false, "--hel"},
      {{"-x"}, Action::kUnknownOption, {}, false, "-x"},
      // -f and --full ask for complete entries wherever they stand, before "--".
      {{"-f", "in.txt"}, Action::kConvert, {"in.txt"}, false, "", true},
      {{"in.txt", "out.bib", "--full"}, Action::kConvert, {"in.txt", "out.bib"}, false, "", true},
      {{"-q", "--full", "in.txt"}, Action::kConvert, {"in.txt"}, true, "", true},
      {{"--", "-f"}, Action::kConvert, {"-f"}},
      {{"-f"}, Action::kUsage, {}, false, "", true},
      {{"-ff", "in.txt"}, Action::kUnknownOption, {"in.txt"}, false, "-ff"},
      {{"--Full", "in.txt"}, Action::kUnknownOption, {"in.txt"}, false, "--Full"},
      // --max-authors takes the next argument, whatever it is, or its value
      // after '='; the first bad value is reported, after an unknown option.
      {{"--max-authors", "10", "in.txt"},
       Action::kConvert,
       {"in.txt"},
       false,
       "",
       false,
       false,
       10},
      {{"in.txt", "--max-authors=3"}, Action::kConvert, {"in.txt"}, false, "", false, false, 3},
      {{"--max-authors", "-q", "in.txt"},
       Action::kInvalidValue,
       {"in.txt"},
       false,
       "",
       false,
       false,
       0,
       "--max-authors needs a whole number of 1 or more"},
      {{"--max-authors", "0", "--max-authors", "2", "in.txt"},
       Action::kInvalidValue,
       {"in.txt"},
       false,
       "",
       false,
       false,
       2,
       "--max-authors needs a whole number of 1 or more"},
      {{"--max-authors", "99999999999999999999999", "in.txt"},
       Action::kConvert,
       {"in.txt"},
       false,
       "",
       false,
       false,
       static_cast<std::size_t>(-1)},
      {{"in.txt", "--max-authors"},
       Action::kInvalidValue,
       {"in.txt"},
       false,
       "",
       false,
       false,
       0,
       "--max-authors needs a whole number of 1 or more"},
      {{"--max-authors", "x", "--bogus", "in.txt"},
       Action::kUnknownOption,
       {"in.txt"},
       false,
       "--bogus",
       false,
       false,
       0,
       "--max-authors needs a whole number of 1 or more"},
      {{"--max-authors", "x", "-h"},
       Action::kHelp,
       {},
       false,
       "",
       false,
       false,
       0,
       "--max-authors needs a whole number of 1 or more"},
      {{"--max-authorsx=3", "in.txt"},
       Action::kUnknownOption,
       {"in.txt"},
       false,
       "--max-authorsx=3"},
      {{"--", "--max-authors", "3"}, Action::kConvert, {"--max-authors", "3"}},
      // --ascii, with or without --full; it has no short name.
      {{"--ascii", "in.txt"}, Action::kConvert, {"in.txt"}, false, "", false, true},
      {{"in.txt", "-f", "--ascii"}, Action::kConvert, {"in.txt"}, false, "", true, true},
      {{"--", "--ascii"}, Action::kConvert, {"--ascii"}},
      {{"--ASCII", "in.txt"}, Action::kUnknownOption, {"in.txt"}, false, "--ASCII"},
      {{"-a", "in.txt"}, Action::kUnknownOption, {"in.txt"}, false, "-a"},
  };
  for (const OptionCase& c : cases) {
    // Names the row in each failure below. As the checks are EXPECT and not ASSERT, one run shows
    // all the members that differ, in all rows.
    SCOPED_TRACE(commandLine(c.arguments));
    const Options options = parsed(c.arguments);
    EXPECT_EQ(options.action, c.action);
    EXPECT_EQ(options.operands, c.operands);
    EXPECT_EQ(options.quiet, c.quiet);
    EXPECT_EQ(options.unknownOption, c.unknown);
    EXPECT_EQ(options.full, c.full);
    EXPECT_EQ(options.maxAuthors, c.maxAuthors);
    EXPECT_EQ(options.invalidValue, c.invalid);
    EXPECT_EQ(options.ascii, c.ascii);
  }
}

// Has no member for the unknown option, so a row such as "--outputs=x" checks only the action and
// that no output was set; the text itself is compared in the Table test.
struct OutputCase {
  std::vector<std::string> arguments;
  Action action;
  std::vector<std::string> operands;
  // std::nullopt means no usable name was given, which covers both a missing option and an empty
  // name. "-" comes through as it stands.
  std::optional<std::string> output;
  // Names the option in the spelling that caused the error: after "-o x.bib", a second
  // "--output=y.bib" gives "--output given twice", and x.bib stays the output.
  std::string error = "";
};

// -o, --output FILE and --output=FILE name the output; the argument after
// the option is its value whatever it looks like.
TEST(ParseOptions, OutputTable) {
  // Only the long name is split at '=': "--output=all.bib" gives all.bib, but "-o=x" gives "=x",
  // since everything after the two characters of "-o" is the value. A long name must match whole,
  // so "--outputs=x" is unknown.
  const OutputCase cases[] = {
      {{"-o", "all.bib", "a.txt", "b.txt"}, Action::kConvert, {"a.txt", "b.txt"}, "all.bib"},
      {{"a.txt", "--output", "all.bib", "b.txt"}, Action::kConvert, {"a.txt", "b.txt"}, "all.bib"},
      {{"a.txt", "--output=all.bib"}, Action::kConvert, {"a.txt"}, "all.bib"},
      {{"-o", "-", "a.txt"}, Action::kConvert, {"a.txt"}, "-"},
      {{"-o", "-q", "a.txt"}, Action::kConvert, {"a.txt"}, "-q"},
      {{"-o", "--", "a.txt"}, Action::kConvert, {"a.txt"}, "--"},
      {{"--output=--full", "a.txt"}, Action::kConvert, {"a.txt"}, "--full"},
      {{"--", "-o", "x"}, Action::kConvert, {"-o", "x"}, std::nullopt},
      {{"-o", "all.bib"}, Action::kUsage, {}, "all.bib"},
      {{"a.txt", "-o"}, Action::kInvalidValue, {"a.txt"}, std::nullopt, "-o needs a file name"},
      {{"a.txt", "--output"},
       Action::kInvalidValue,
       {"a.txt"},
       std::nullopt,
       "--output needs a file name"},
      {{"a.txt", "--output="},
       Action::kInvalidValue,
       {"a.txt"},
       std::nullopt,
       "--output needs a file name"},
      {{"-o", "", "a.txt"}, Action::kInvalidValue, {"a.txt"}, std::nullopt, "-o needs a file name"},
      {{"-o", "x.bib", "a.txt", "-o", "y.bib"},
       Action::kInvalidValue,
       {"a.txt"},
       "x.bib",
       "-o given twice"},
      {{"-o", "x.bib", "a.txt", "--output=y.bib"},
       Action::kInvalidValue,
       {"a.txt"},
       "x.bib",
       "--output given twice"},
      // Help and an unknown option win, as over a missing operand.
      {{"-o", "x.bib", "-o", "y.bib", "--help"}, Action::kHelp, {}, "x.bib", "-o given twice"},
      {{"a.txt", "--bogus", "-o"},
       Action::kUnknownOption,
       {"a.txt"},
       std::nullopt,
       "-o needs a file name"},
      {{"--outputs=x", "a.txt"}, Action::kUnknownOption, {"a.txt"}, std::nullopt},
      // A short option's value may follow its name at once.
      {{"-oall.bib", "a.txt"}, Action::kConvert, {"a.txt"}, "all.bib"},
      {{"-o=x", "a.txt"}, Action::kConvert, {"a.txt"}, "=x"},
      {{"-ox.bib", "a.txt", "-oy.bib"},
       Action::kInvalidValue,
       {"a.txt"},
       "x.bib",
       "-o given twice"},
  };
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(commandLine(c.arguments));
    const Options options = parsed(c.arguments);
    EXPECT_EQ(options.action, c.action);
    EXPECT_EQ(options.operands, c.operands);
    EXPECT_EQ(options.output, c.output);
    EXPECT_EQ(options.invalidValue, c.error);
  }
}

struct JobsCase {
  std::vector<std::string> arguments;
  Action action;
  // Also stays 0 when the only value given is refused. A repeat is no error here, unlike -o: the
  // last one counts, so "-j", "1", "-j", "4" gives 4.
  std::size_t jobs;
  std::string error = "";
};

// -j N, -jN, --jobs N and --jobs=N set the threads; 0 when not given.
TEST(ParseOptions, JobsTable) {
  // A std::string and not a plain literal, because "-j" + needs would not compile with two
  // literals. The part in front is the option as typed, without its value: "-jx" is reported as
  // "-j".
  const std::string needs = " needs a whole number of 1 or more";
  const JobsCase cases[] = {
      {{"a.txt"}, Action::kConvert, 0},
      {{"-j", "8", "a.txt"}, Action::kConvert, 8},
      {{"-j8", "a.txt"}, Action::kConvert, 8},
      {{"a.txt", "--jobs", "3"}, Action::kConvert, 3},
      {{"a.txt", "--jobs=12"}, Action::kConvert, 12},
      {{"-j", "1", "-j", "4", "a.txt"}, Action::kConvert, 4},
      {{"-j", "0", "a.txt"}, Action::kInvalidValue, 0, "-j" + needs},
      {{"-jx", "a.txt"}, Action::kInvalidValue, 0, "-j" + needs},
      {{"a.txt", "--jobs"}, Action::kInvalidValue, 0, "--jobs" + needs},
      {{"--jobs=", "a.txt"}, Action::kInvalidValue, 0, "--jobs" + needs},
      {{"--jobs8", "a.txt"}, Action::kUnknownOption, 0},
  };
  for (const JobsCase& c : cases) {
    SCOPED_TRACE(commandLine(c.arguments));
    const Options options = parsed(c.arguments);
    EXPECT_EQ(options.action, c.action);
    EXPECT_EQ(options.jobs, c.jobs);
    EXPECT_EQ(options.invalidValue, c.error);
  }
}

// The -o line of --help names its value (its help on a line of its own)
// and every line fits a terminal.
TEST(ParseOptions, HelpListsTheOutputOption) {
  // The newline right after FILE is part of the text sought, so the test fails if the help for the
  // option moves up to the same line.
  EXPECT_NE(kOptionsHelp.find("   -o, --output FILE\n"), std::string::npos) << kOptionsHelp;
  std::size_t start = 0;
  // Goes from newline to newline, with start on the first byte of the line and end on its newline.
  // Text after the last newline would not be measured, so the help has to end with one to be
  // checked whole.
  for (std::size_t end = kOptionsHelp.find('\n'); end != std::string::npos;
       start = end + 1, end = kOptionsHelp.find('\n', start)) {
    // The newline is not counted, so 79 bytes of text pass and 80 fail.
    EXPECT_LE(end - start, 79u) << kOptionsHelp.substr(start, end - start);
  }
}

}  // namespace
}  // namespace refloom
