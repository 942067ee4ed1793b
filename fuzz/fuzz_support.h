// What every fuzz target shares: turning the fuzzer's bytes into UTF-16
// texts, and stopping with a readable report when a property does not hold
// (libFuzzer then keeps the input as a crash file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"

namespace tessfold::fuzz {

/// The bytes as text: well-formed UTF-8 sequences become their characters
/// (so that seeds stay readable and characters outside the Basic
/// Multilingual Plane arise), and every other byte b becomes the unpaired
/// surrogate U+DC00 + b, so that texts no UTF-8 file could hold arise too.
inline std::u16string textOf(std::string_view bytes) {
  std::u16string text;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80) {
      length = 1;
      code = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code = lead & 0x07;
    }
    for (std::size_t i = 1; i < length; ++i) {
      const auto next = at + i < bytes.size() ? static_cast<unsigned char>(bytes[at + i]) : 0;
      if ((next & 0xC0) != 0x80) {
        length = 0;
        break;
      }
      code = code << 6 | (next & 0x3F);
    }
    const bool wellFormed = length == 1 || length == 2 ||
                            (length == 3 && code >= 0x800 && (code < 0xD800 || code > 0xDFFF)) ||
                            (length == 4 && code >= 0x10000 && code <= 0x10FFFF);
    if (!wellFormed) {
      text.push_back(static_cast<char16_t>(0xDC00 + lead));
      ++at;
      continue;
    }
    if (code >= 0x10000) {
      text.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
      text.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      text.push_back(static_cast<char16_t>(code));
    }
    at += length;
  }
  return text;
}

/// The bytes cut at each `separator` (a line feed unless said), each part
/// through `textOf`: one input gives several texts (a path and what is joined
/// to it, a list of arguments).
inline std::vector<std::u16string> textsOf(const std::uint8_t* data, std::size_t size,
                                           char separator = '\n') {
  std::vector<std::u16string> texts;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  for (;;) {
    const std::size_t cut = bytes.find(separator, start);
    texts.push_back(textOf(bytes.substr(start, cut == std::string_view::npos ? cut : cut - start)));
    if (cut == std::string_view::npos) return texts;
    start = cut + 1;
  }
}

/// ASCII as itself, everything else as \uXXXX, for reports.
inline std::string printable(std::u16string_view text) {
  std::string out;
  for (const char16_t unit : text) {
    if (unit >= 0x20 && unit < 0x7F) {
      out.push_back(static_cast<char>(unit));
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(unit));
      out += escaped;
    }
  }
  return out;
}

[[noreturn]] inline void fail(const char* what, const char* file, int line, const std::string& detail = {}) {
  std::fprintf(stderr, "\n%s:%d: property does not hold: %s\n%s\n", file, line, what, detail.c_str());
  std::abort();
}

/// A failure that no rule lets this operation raise.
[[noreturn]] inline void unexpected(const Failure& failure, const char* during) {
  std::fprintf(stderr, "\nunexpected %s during %s: %s\n", failure.kindName(), during,
               failure.message() ? printable(*failure.message()).c_str() : "(no message)");
  std::abort();
}

}  // namespace tessfold::fuzz

/// Stops the run with the condition, its place and `detail` when `condition` is false.
#define FUZZ_CHECK(condition, ...) \
  ((condition) ? void() : ::tessfold::fuzz::fail(#condition, __FILE__, __LINE__ __VA_OPT__(, ) __VA_ARGS__))
