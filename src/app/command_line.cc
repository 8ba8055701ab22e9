// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "app/command_line.h"

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "bibtex/key_sets.h"
#include "convert/conversion.h"
#include "isi/export_format.h"
#include "isi/input_stream.h"
#include "out/output_transaction.h"
#include "sys/output_sink.h"
#include "sys/platform.h"
#include "sys/status.h"

namespace refloom {

namespace {

// The usage text, before and after the version.
constexpr std::string_view kUsageHead = "\n------------refloom version ";
constexpr std::string_view kUsageText =
    "-------------\n"
    "\n"
    " use : refloom <inputfile> [outputfile]\n"
    "\n"
    "   If the output file is not specified then \n"
    "      output file will be <inputfile>.bib\n"
    "\n"
    "   Data will be appended to the end of the output\n"
    "      file if it already exists.  \n"
    "\n";

constexpr std::string_view kStandardOutputName = "standard output";

// Writes "refloom: " and `pieces` as one line on standard error and yields
// `status`. Allocates nothing, so it also reports that memory ran out.
int complain(std::initializer_list<std::string_view> pieces, int status) {
  std::string_view line[12];
  std::size_t count = 0;
  line[count++] = "refloom: ";
  for (const std::string_view piece : pieces) {
    if (count < std::size(line) - 1) line[count++] = piece;
  }
  line[count++] = "\n";
  platform::writeToStandardError(line, count);
  return status;
}

// Reports that `what` (e.g. "cannot open ") failed on `name` for `error`,
// and yields the failure status.
int fail(std::string_view what, std::string_view name, int error) {
  return complain({what, name, ": ", std::strerror(error)}, 1);
}

// Reports the failed step `status` on the file `name`; yields 1.
int report(const Status& status, std::string_view name) {
  switch (status.what) {
    case Status::What::kNone:
      return 0;
    case Status::What::kDanglingLink:
      return complain({"cannot write ", name, ": it is a dangling symbolic link"}, 1);
    case Status::What::kOpen:
      return fail("cannot open ", name, status.error);
    case Status::What::kRead:
      return fail("cannot read ", name, status.error);
    case Status::What::kWrite:
      return fail("cannot write ", name, status.error);
    case Status::What::kRestore:
      return fail("cannot restore ", name, status.error);
    case Status::What::kConvert:
      return fail("cannot convert ", name, status.error);
  }
  return 1;
}

// Yields `status` once `text` is on standard output, or reports the failed
// write and yields the failure status.
int printThenExit(std::string_view text, int status) {
  FileSink out(platform::kStandardOutput);
  out.write(text);
  out.flush();
  if (out.error() != 0) return fail("cannot write ", kStandardOutputName, out.error());
  return status;
}

// Whether `name` is an existing regular file (links followed) that starts
// like an export, which BibTeX entries must not be appended to.
bool namesAnExport(const std::string& name) {
  char start[kExportStartSize];
  return startsLikeExport(
      {start, platform::readStartOfRegularFile(name.c_str(), start, sizeof start)});
}

// Passes every write on and remembers whether there was one; puts a lead
// before the first, when one is set.
class NoticingSink final : public OutputSink {
 public:
  explicit NoticingSink(OutputSink& next) : next_(next) {}
  void leadWith(std::string_view lead) { lead_ = lead; }
  void write(std::string_view bytes) override {
    if (!written_ && !bytes.empty() && !lead_.empty()) next_.write(lead_);
    written_ = written_ || !bytes.empty();
    next_.write(bytes);
  }
  bool written() const { return written_; }

 private:
  OutputSink& next_;
  std::string_view lead_;
  bool written_ = false;
};

// A failed step of a run, and the file it failed on; with a reason of its
// own when the step failed for no errno.
struct Failure {
  Status status;
  std::string_view name;
  std::string reason = {};
};

// More threads than this read no faster, whatever -j asks.
constexpr std::size_t kMostJobs = 256;

// The reason an input overran what refloom reads: the words after its name.
std::string overrunReason(const InputStream::Overrun& overrun) {
  const std::string line = std::to_string(overrun.line);
  const std::string limit = " (" + std::to_string(overrun.limit) + " bytes)";
  if (overrun.what == InputStream::Overrun::What::kRecord) {
    return "the record at line " + line + " is longer than the longest record refloom reads" +
           limit;
  }
  return "line " + line + " is longer than the longest line refloom reads" + limit;
}

// The sinks of a run, made before the output file is opened, so that
// running out of memory then leaves no empty file behind.
struct RunSinks {
  FileSink errors{platform::kStandardError};
  FileSink standardOutput{platform::kStandardOutput};
  FileSink entriesFile{-1};
  NoticingSink entries{entriesFile};
  FileSink* console = &standardOutput;

  void flushMessages() {
    console->flush();
    errors.flush();
  }
};

// The end of every failed run once the output is open: the output is taken
// back first of all, the messages so far are passed on, then the failure
// is reported, and a failed take-back after it. Allocates nothing.
int failRun(OutputTransaction& output, RunSinks& sinks, const Failure& failure) {
  const Status restored = output.rollBack();
  sinks.flushMessages();
  if (failure.reason.empty()) {
    report(failure.status, failure.name);
  } else {
    complain({failure.name, ": ", failure.reason}, 1);
  }
  if (!restored.ok()) report(restored, output.name());
  return 1;
}

// One input of the run, opened and its first block read.
struct OpenInput {
  OpenInput(const std::string& inputName, int fd) : name(inputName), descriptor(fd), in(fd) {}
  const std::string& name;
  platform::Descriptor descriptor;
  InputStream in;
};

// Reads the output's keys and papers and appends the exports' entries to it.
std::optional<Failure> appendEntries(std::vector<std::unique_ptr<OpenInput>>& inputs,
                                     OutputTransaction& output, RunSinks& sinks,
                                     const Options& options, RunCounts& counts) {
  RunSetting setting;
  Profile profile = options.full ? kFullProfile : kDefaultProfile;
  profile.choices.maxNames = options.maxAuthors;
  setting.profile = &profile;
  setting.ascii = options.ascii;
  setting.jobs = std::min(options.jobs != 0 ? options.jobs : platform::usableCores(), kMostJobs);
  KeySet keysInOutput;
  AccessionIndex accessionsInOutput;
  PaperIndex papersInOutput;
  if (output.isEarlierRegularFile()) {
    if (const Status read = output.readKeys(keysInOutput, &accessionsInOutput, &papersInOutput);
        !read.ok()) {
      return Failure{read, output.name()};
    }
    // The first entry begins a line of its own, never the end of a comment.
    if (output.lacksLastLineEnd()) sinks.entries.leadWith("\n");
  }
  // Entries written to standard output must not be broken up by the listing.
  if (output.isSameFileAs(platform::kStandardOutput)) sinks.console = &sinks.errors;
  if (!options.quiet) setting.warnings = Warnings(sinks.errors, inputs.front()->name);
  setting.keysInOutput = &keysInOutput;
  setting.accessionsInOutput = &accessionsInOutput;
  setting.papersInOutput = &papersInOutput;
  setting.outputName = output.name();
  // A large run's entries wait beside the output, where they are going.
  if (output.createdIt() || output.isEarlierRegularFile()) {
    setting.putAsideNear = output.name().c_str();
  }
  std::vector<ExportInput> exports;
  for (const auto& input : inputs) exports.push_back({input->in, input->name});
  const int status = convertExports(exports, *sinks.console, sinks.entries, setting, &counts);
  sinks.entriesFile.flush();
  sinks.flushMessages();
  if (status != 0 && counts.scratchError != 0) {
    return Failure{Status::failed(Status::What::kRead, counts.scratchError), output.name(),
                   std::string("cannot read back the entries put aside in a scratch file: ") +
                       std::strerror(counts.scratchError)};
  }
  if (status != 0) {
    for (const auto& input : inputs) {
      InputStream& in = input->in;
      if (in.readError() == 0 && in.overran()) {
        return Failure{Status::failed(Status::What::kRead, 0), input->name,
                       overrunReason(in.overrun())};
      }
      if (in.readError() != 0) {
        return Failure{Status::failed(Status::What::kRead, in.readError()), input->name};
      }
    }
  }
  if (sinks.entriesFile.error() != 0) {
    return Failure{Status::failed(Status::What::kWrite, sinks.entriesFile.error()), output.name()};
  }
  if (sinks.standardOutput.error() != 0) {
    return Failure{Status::failed(Status::What::kWrite, sinks.standardOutput.error()),
                   kStandardOutputName};
  }
  return std::nullopt;
}

// Refuses an input that is plainly no export, or is the output; 0 when the
// run may go on.
int refusal(InputStream& in, const std::string& inputName, const std::string& outputName) {
  const std::string refused = refusalOf(kindOfInput(in), inputName);
  if (in.readError() != 0) return fail("cannot read ", inputName, in.readError());
  if (in.overran()) return complain({inputName, ": ", overrunReason(in.overrun())}, 1);
  if (!refused.empty()) return complain({refused}, 1);
  if (platform::nameSameFile(inputName.c_str(), outputName.c_str())) {
    return complain({"cannot write ", outputName, ": it is the input file"}, 1);
  }
  return 0;
}

// Opens the input and reads its first block before the output is touched,
// so an unreadable input never creates an output file; 0 when it may be
// converted.
int openInput(const std::string& inputName, const std::string& outputName,
              std::vector<std::unique_ptr<OpenInput>>& inputs) {
  int inputFd = -1;
  const int openError = platform::openForReading(inputName.c_str(), inputFd);
  if (openError == EISDIR) return fail("cannot read ", inputName, EISDIR);
  if (openError != 0) return fail("cannot open ", inputName, openError);
  inputs.push_back(std::make_unique<OpenInput>(inputName, inputFd));
  InputStream& in = inputs.back()->in;
  in.peekChar();
  if (in.readError() != 0) return fail("cannot read ", inputName, in.readError());
  return refusal(in, inputName, outputName);
}

// "refloom: 3 entries written to OUT; 1 record that is not a journal article
// was left out (--full converts it)"
void saySummary(const RunCounts& counts, const std::string& outputName) {
  std::string text;
  if (counts.entries == 0) {
    text = "no entry";
  } else {
    text = std::to_string(counts.entries).append(counts.entries == 1 ? " entry" : " entries");
  }
  text.append(" written to ").append(outputName);
  if (counts.recordsLeftOut == 1) {
    text.append("; 1 record that is not a journal article was left out (--full converts it)");
  } else if (counts.recordsLeftOut > 1) {
    text.append("; ").append(std::to_string(counts.recordsLeftOut));
    text.append(" records that are not journal articles were left out (--full converts them)");
  }
  complain({text}, 0);
}

// Converts the exports `inputNames` into `outputName`, which was named with
// -o when `outputNamed`.
int convertFiles(const std::vector<std::string>& inputNames, const std::string& outputName,
                 const Options& options, bool outputNamed) {
  OutputTransaction output(outputName);
  // Every input is opened and looked at before anything is written.
  std::vector<std::unique_ptr<OpenInput>> inputs;
  for (const std::string& inputName : inputNames) {
    if (const int refused = openInput(inputName, outputName, inputs); refused != 0) return refused;
  }
  if (namesAnExport(outputName)) {
    return complain(
        {"cannot write ", outputName, ": it is an export, not a BibTeX file",
         outputNamed ? "" : "; to convert several exports into one file, name it with -o"},
        1);
  }

  RunSinks sinks;
  const auto sayWaiting = [&outputName] {
    complain({"waiting for another run to finish with ", outputName}, 0);
  };
  const Status opened = options.quiet ? output.open({}) : output.open(sayWaiting);
  if (!opened.ok()) return report(opened, outputName);
  sinks.entriesFile.attach(output.fd());
  std::optional<Failure> failure;
  RunCounts counts;
  try {
    failure = appendEntries(inputs, output, sinks, options, counts);
  } catch (const std::bad_alloc&) {
    failure = Failure{Status::failed(Status::What::kConvert, ENOMEM), inputNames.front()};
  }
  if (failure) return failRun(output, sinks, *failure);
  // A run without an entry leaves no file behind; one that was there it
  // never wrote to.
  const bool removeIt = !sinks.entries.written() && output.createdIt();
  const Status finished = removeIt ? output.rollBack() : output.commit();
  if (!finished.ok()) return failRun(output, sinks, Failure{finished, outputName});
  if (!options.quiet) saySummary(counts, outputName);
  return 0;
}

std::string usageText() { return std::string(kUsageHead).append(kVersion).append(kUsageText); }

}  // namespace

int usage(int status) { return printThenExit(usageText(), status); }

int runRefloom(int argc, char** argv) {
  platform::openStandardDescriptors();
  // A closed pipe or a file size limit is then a failed write like any
  // other, reported, with the output taken back.
  platform::ignoreWriteSignals();
  const Options options = parseOptions(argc, argv);
  switch (options.action) {
    case Options::Action::kHelp:
      return printThenExit(usageText() + kOptionsHelp, 0);
    case Options::Action::kVersion:
      return printThenExit(std::string("refloom ") + kVersion + "\n", 0);
    case Options::Action::kUsage:
      return usage(2);
    case Options::Action::kUnknownOption:
      return complain({"unknown option '", options.unknownOption, "' (see refloom --help)"}, 2);
    case Options::Action::kInvalidValue:
      return complain({options.invalidValue, " (see refloom --help)"}, 2);
    case Options::Action::kConvert:
      break;
  }
  const std::vector<std::string>& operands = options.operands;
  try {
    if (options.output) return convertFiles(operands, *options.output, options, true);
    if (operands.size() > 2) {
      return complain({std::to_string(operands.size()),
                       " file names: to convert several exports into one file, name it with -o "
                       "(see refloom --help)"},
                      2);
    }
    const std::string outputName = operands.size() == 2 ? operands[1] : operands[0] + ".bib";
    return convertFiles({operands[0]}, outputName, options, false);
  } catch (const std::bad_alloc&) {
    return fail("cannot convert ", operands[0], ENOMEM);
  }
}

}  // namespace refloom
