// The order in which runtime version texts rank, so that the latest runtime
// wins: 17.0.10 above 17.0.9 and 1.8.0_101 above 1.8.0_77.
#pragma once

#include <string_view>

namespace tessfold {

/// Compares two version texts in natural order: each text is split into
/// maximal runs of ASCII digits and runs of other characters, compared run by
/// run. Digit runs compare by numeric value (leading zeros ignored, any
/// length), other runs in plain UTF-16 order; when one text runs out first,
/// the longer is greater. Negative, zero or positive as `a` is below, equal to
/// or above `b`.
int compareVersions(std::u16string_view a, std::u16string_view b) noexcept;

}  // namespace tessfold
