// SPDX-FileCopyrightText: 2026 The refloom authors
// SPDX-License-Identifier: MIT
// One export record as the reader leaves it: the value of each tag it read,
// as the lines gave it, before any rule of the conversion.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "isi/tag_table.h"

namespace refloom {

struct RawRecord {
  // The record type: the fourth byte of the PT line (J, B, S, C, ...); a
  // newline for a three-byte PT line, nothing for a shorter one.
  std::string type;
  // The number of the PT line.
  std::uint64_t line = 0;
  // One value for each slot of the tag table; raw bytes, empty when no line
  // gave one. The conversion may take the strings away.
  std::array<std::string, kSlotCount> values;
  // For each slot, the place among the record's read tag lines (from 1) of
  // the line that set it last; 0 when none did.
  std::array<std::uint32_t, kSlotCount> order{};

  std::string& operator[](Slot slot) { return values[static_cast<std::size_t>(slot)]; }
  std::string_view operator[](Slot slot) const { return values[static_cast<std::size_t>(slot)]; }
  // Whether a tag line set the slot, even to an empty value.
  bool has(Slot slot) const { return placeOf(slot) != 0; }
  std::uint32_t placeOf(Slot slot) const { return order[static_cast<std::size_t>(slot)]; }

  // Empties every value but keeps the storage for the next record.
  void clear() {
    type.clear();
    line = 0;
    for (std::string& value : values) value.clear();
    order.fill(0);
  }
};

}  // namespace refloom
