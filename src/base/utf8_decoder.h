// The one UTF-8 decoder of the launcher. Where it meets a byte at which no
// well-formed sequence begins, its caller decides: the line files refuse the
// whole text, the POSIX seam keeps the byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessfold {

/// Called for each byte at which no well-formed UTF-8 sequence begins, with
/// the text decoded so far: it either throws or appends a stand-in.
using MalformedByteHandler = void (*)(std::u16string& text, unsigned char byte, std::size_t offset);

/// Decodes well-formed UTF-8 as the Unicode standard defines it (no overlong
/// form, no encoded surrogate, nothing above U+10FFFF) into UTF-16. Every
/// other byte goes to `onMalformed`, and decoding goes on with the next byte.
std::u16string decodeUtf8With(std::string_view bytes, MalformedByteHandler onMalformed);

}  // namespace tessfold
