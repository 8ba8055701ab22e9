// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// The key suffix rule written out directly, for tests and the fuzzer to hold
// fixKeys against: each record in turn compares its key with every later
// key, one by one. Quadratic, so only for lists of a few thousand keys.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "bibtex/key_suffixes.h"

namespace refloom::testing {

inline std::vector<std::string> fixedDirectly(std::vector<std::string> keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string key = keys[i];
    std::size_t matches = 0;
    for (std::size_t j = i + 1; j < keys.size(); ++j) {
      if (keys[j] == key) keys[j] += keySuffix(++matches);
    }
    if (matches > 0) keys[i] += keySuffix(0);
  }
  return keys;
}

}  // namespace refloom::testing
