// The child's environment as Windows takes it: one UTF-16 block of sorted
// "name=value" entries.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessfold {

/// Orders two variable names as the block does: unit by unit; at the first
/// position where the units differ, by their upper-case forms, then (when
/// those are equal) on to the next position; a name that is a prefix of the
/// other comes first. Negative, zero or positive.
int compareEnvironmentNames(std::u16string_view a, std::u16string_view b) noexcept;

/// The entries in block order. When no name compares equal to "SystemRoot"
/// and `systemRoot` (the launcher's own value) is given, a "SystemRoot" entry
/// with that value joins them at its place: Windows programs fail in odd ways
/// without it. Names that compare equal keep the map's order.
std::vector<std::pair<std::u16string, std::u16string>> environmentBlockEntries(
    const std::map<std::u16string, std::u16string>& environment,
    const std::optional<std::u16string>& systemRoot);

/// The block: each entry of `environmentBlockEntries` as name, "=", value and
/// U+0000, then a final U+0000 (two U+0000 when there is no entry).
std::u16string environmentBlock(const std::map<std::u16string, std::u16string>& environment,
                                const std::optional<std::u16string>& systemRoot);

}  // namespace tessfold
