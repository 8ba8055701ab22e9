// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// What the user chose, at the command line, for the fields of every entry of
// a run; the profile carries it to the entry builders.
#pragma once

#include <cstddef>

namespace refloom {

struct EntryChoices {
  // --max-authors: the names of an author or editor list that are written
  // before "and others"; 0 writes every name.
  std::size_t maxNames = 0;
};

}  // namespace refloom
