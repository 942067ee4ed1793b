// The simple one-to-one upper-case mapping of the Unicode Character Database
// for the UTF-16 units of the Basic Multilingual Plane, as the generated table
// in upper_case_table.cpp holds it.
#pragma once

#include <cstdint>
#include <span>

namespace tessfold {

/// Units `first`, `first + stride`, ... up to `last` each map to themselves
/// plus `delta`. A unit inside the run that the stride skips has no mapping.
struct UpperCaseRun {
  char16_t first;
  char16_t last;
  std::uint8_t stride;
  std::int32_t delta;
};

/// Every unit that has an upper-case form lies in exactly one run; the runs
/// are in ascending order and never overlap.
extern const std::span<const UpperCaseRun> kUpperCaseRuns;

}  // namespace tessfold
