#include "base/text.h"

#include <algorithm>

#include "base/failure.h"
#include "base/upper_case_table.h"
#include "base/utf8_decoder.h"

namespace tessfold {

std::u16string decimal(long long value) {
  if (value < 0) {
    // Negate in unsigned arithmetic so that the smallest value works too.
    return u"-" + decimalUnsigned(0ULL - static_cast<unsigned long long>(value));
  }
  return decimalUnsigned(static_cast<unsigned long long>(value));
}

std::u16string decimalUnsigned(unsigned long long value) {
  char16_t digits[24];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char16_t>(u'0' + value % 10);
    value /= 10;
  } while (value != 0);
  std::u16string text;
  text.reserve(count);
  while (count > 0) text.push_back(digits[--count]);
  return text;
}

std::u16string ascii(std::string_view text) { return std::u16string(text.begin(), text.end()); }

char16_t upperCase(char16_t c) noexcept {
  // The last run that begins at or before the unit is the only one that can hold it.
  const auto beginsAfter = [](char16_t unit, const UpperCaseRun& run) { return unit < run.first; };
  const auto after = std::upper_bound(kUpperCaseRuns.begin(), kUpperCaseRuns.end(), c, beginsAfter);
  if (after == kUpperCaseRuns.begin()) return c;
  const UpperCaseRun& run = *(after - 1);
  if (c > run.last || (c - run.first) % run.stride != 0) return c;
  return static_cast<char16_t>(c + run.delta);
}

bool equalsIgnoreCase(std::u16string_view a, std::u16string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && upperCase(a[i]) != upperCase(b[i])) return false;
  }
  return true;
}

namespace {

bool isSpaceSeparator(char16_t c) noexcept {
  return c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

}  // namespace

bool isWhiteSpace(char16_t c) noexcept {
  if ((c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F)) return true;
  if (c == 0x2028 || c == 0x2029) return true;
  return isSpaceSeparator(c) && c != 0xA0 && c != 0x2007 && c != 0x202F;
}

bool isBlank(std::u16string_view text) noexcept {
  for (char16_t c : text) {
    if (!isWhiteSpace(c)) return false;
  }
  return true;
}

bool isSpaceCharacter(char16_t c) noexcept {
  return isWhiteSpace(c) || isSpaceSeparator(c) || c == 0x2028 || c == 0x2029;
}

namespace {

[[noreturn]] void malformed(std::u16string&, unsigned char, std::size_t offset) {
  throw IoFailure(u"Malformed input: not UTF-8 at byte " + decimalUnsigned(offset));
}

}  // namespace

std::u16string decodeUtf8(std::string_view bytes) { return decodeUtf8With(bytes, malformed); }

namespace {

std::string encode(std::u16string_view text, bool strict) {
  std::string bytes;
  bytes.reserve(text.size() + text.size() / 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDFFF) {
      const bool paired =
          cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
      if (paired) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        ++i;
      } else if (strict) {
        throw IoFailure(u"Unmappable character: unpaired surrogate at index " + decimalUnsigned(i));
      } else {
        cp = 0xFFFD;
      }
    }
    if (cp < 0x80) {
      bytes.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      bytes.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      bytes.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      bytes.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      bytes.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      bytes.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      bytes.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return bytes;
}

}  // namespace

std::string encodeUtf8(std::u16string_view text) { return encode(text, true); }
std::string encodeUtf8Lenient(std::u16string_view text) { return encode(text, false); }

}  // namespace tessfold
