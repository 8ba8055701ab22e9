// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include <string>
#include <vector>

#include "app/command_line.h"
#include "sys/platform.h"

// Copies the arguments into strings it owns and runs the program on a null-terminated argv built
// over them.
int main(int argc, char** argv) {
  std::vector<std::string> arguments = refloom::platform::commandLineArguments(argc, argv);
  std::vector<char*> pointers;
  // The pointers lead into `arguments`, which must stay unchanged until runRefloom returns.
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  return refloom::runRefloom(static_cast<int>(arguments.size()), pointers.data());
}
