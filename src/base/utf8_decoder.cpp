#include "base/utf8_decoder.h"

namespace tessfold {
namespace {

/// The length of the well-formed sequence that begins at `at`, with its code
/// point in `cp`; 0 when none begins there.
std::size_t wellFormedSequence(const unsigned char* p, std::size_t n, std::size_t at, char32_t& cp) {
  const unsigned char b0 = p[at];
  std::size_t length;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) low = 0xA0;   // no overlong forms
    if (b0 == 0xED) high = 0x9F;  // no encoded surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    cp = b0 & 0x07;
    if (b0 == 0xF0) low = 0x90;   // no overlong forms
    if (b0 == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;  // stray continuation byte, C0, C1, F5..FF
  }
  if (at + length > n) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char b = p[at + k];
    const unsigned char lo = k == 1 ? low : 0x80;
    const unsigned char hi = k == 1 ? high : 0xBF;
    if (b < lo || b > hi) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  return length;
}

}  // namespace

std::u16string decodeUtf8With(std::string_view bytes, MalformedByteHandler onMalformed) {
  std::u16string text;
  text.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    if (p[i] < 0x80) {
      text.push_back(p[i]);
      ++i;
      continue;
    }
    char32_t cp = 0;
    const std::size_t length = wellFormedSequence(p, n, i, cp);
    if (length == 0) {
      onMalformed(text, p[i], i);
      ++i;
      continue;
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      text.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      text.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      text.push_back(static_cast<char16_t>(cp));
    }
    i += length;
  }
  return text;
}

}  // namespace tessfold
