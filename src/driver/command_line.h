// The refloom command: arguments, files, and how failures are reported.
#pragma once

namespace refloom {

inline constexpr const char* kVersion = "0.5.4";

// Prints the usage text on standard output and returns `status`, or 1 with a
// message on standard error when standard output cannot take it.
int usage(int status);

// Runs `refloom [options] <inputfile> [outputfile]` and returns the exit
// status: 0 after a conversion, help or version; 2 after the usage text or
// an unknown option; 1 when a file cannot be read or written, the output is
// the input, or memory runs out. A failed run leaves the output file as it
// was.
int runRefloom(int argc, char** argv);

}  // namespace refloom
