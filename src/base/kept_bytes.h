// Text from a system whose names and arguments are bytes (POSIX): well-formed
// UTF-8 is decoded as such, and every other byte is kept as the lone surrogate
// U+DC80 + byte, so that names, arguments and variables in another encoding
// pass through the launcher and reach the system again unchanged. A lone
// surrogate is no character: wherever such text is written as UTF-8 text
// (the exit log, the error stream), it is an unpaired surrogate like any other.
#pragma once

#include <string>
#include <string_view>

namespace tessfold {

/// The bytes as text: well-formed UTF-8 decoded, every byte that is not part
/// of it (0x80 to 0xFF) as the lone surrogate U+DC80 + byte. Never fails.
std::u16string decodeKeepingBytes(std::string_view bytes);

/// The inverse of `decodeKeepingBytes`: a lone surrogate U+DC80 to U+DCFF
/// becomes its byte again, everything else is strict UTF-8 (any other
/// unpaired surrogate throws an IoFailure reporting an unmappable character).
std::string encodeRestoringBytes(std::u16string_view text);

}  // namespace tessfold
