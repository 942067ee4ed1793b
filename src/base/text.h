// UTF-16 text helpers of the core: numbers, case, white space and the strict
// UTF-8 conversions used wherever text leaves or enters the process.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tessfold {

/// The launcher's text: UTF-16, as Windows hands it over.
using Text = std::u16string;

/// A signed number in decimal, with "-" in front when negative.
std::u16string decimal(long long value);
/// An unsigned number in decimal.
std::u16string decimalUnsigned(unsigned long long value);

/// ASCII text (program constants) widened to UTF-16.
std::u16string ascii(std::string_view text);

/// The upper-case form of one UTF-16 unit, as the launcher's case-insensitive
/// comparisons use it: the Unicode Character Database's simple one-to-one
/// mapping; a unit without one stays as it is.
char16_t upperCase(char16_t unit) noexcept;
/// Equal when equal unit by unit after upper-casing each unit.
bool equalsIgnoreCase(std::u16string_view a, std::u16string_view b) noexcept;

/// A white-space character: U+0009..U+000D, U+001C..U+001F, the space
/// separators except the no-break spaces U+00A0, U+2007 and U+202F, and
/// U+2028, U+2029.
bool isWhiteSpace(char16_t unit) noexcept;
/// Empty, or made only of white-space characters.
bool isBlank(std::u16string_view text) noexcept;
/// A white-space character, or any space separator (no-break spaces included).
bool isSpaceCharacter(char16_t unit) noexcept;

/// Strict UTF-8 decoding: anything that is not well-formed UTF-8 throws an
/// IoFailure reporting malformed input; nothing is ever replaced.
std::u16string decodeUtf8(std::string_view bytes);
/// Strict UTF-8 encoding: an unpaired surrogate throws an IoFailure reporting
/// an unmappable character.
std::string encodeUtf8(std::u16string_view text);
/// Encoding for diagnostics that must never fail: an unpaired surrogate
/// becomes U+FFFD. Used only where the text is shown, never stored.
std::string encodeUtf8Lenient(std::u16string_view text);

}  // namespace tessfold
