#include "base/kept_bytes.h"

#include "base/text.h"
#include "base/utf8_decoder.h"

namespace tessfold {
namespace {

constexpr char16_t kFirstKeptByte = 0xDC80;
constexpr char16_t kLastKeptByte = 0xDCFF;

void keepByte(std::u16string& text, unsigned char byte, std::size_t) {
  text.push_back(static_cast<char16_t>(0xDC00 + byte));
}

bool isHighSurrogate(char16_t unit) noexcept { return unit >= 0xD800 && unit <= 0xDBFF; }

/// A unit in the kept-byte range that does not complete a surrogate pair.
bool isKeptByte(std::u16string_view text, std::size_t at) noexcept {
  const char16_t unit = text[at];
  return unit >= kFirstKeptByte && unit <= kLastKeptByte && (at == 0 || !isHighSurrogate(text[at - 1]));
}

}  // namespace

std::u16string decodeKeepingBytes(std::string_view bytes) { return decodeUtf8With(bytes, keepByte); }

std::string encodeRestoringBytes(std::u16string_view text) {
  std::string bytes;
  std::size_t runStart = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!isKeptByte(text, i)) continue;
    bytes += encodeUtf8(text.substr(runStart, i - runStart));
    bytes.push_back(static_cast<char>(text[i] - 0xDC00));
    runStart = i + 1;
  }
  bytes += encodeUtf8(text.substr(runStart));
  return bytes;
}

}  // namespace tessfold
