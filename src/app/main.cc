// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
#include "app/command_line.h"

int main(int argc, char** argv) { return refloom::runRefloom(argc, argv); }
