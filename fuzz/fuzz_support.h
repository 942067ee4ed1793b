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
#include "base/kept_bytes.h"

namespace tessfold::fuzz {

/// The bytes cut at each `separator` (a line feed unless said), each part
/// read as the POSIX seam reads host names: well-formed UTF-8 sequences
/// become their characters (so that seeds stay readable and characters
/// outside the Basic Multilingual Plane arise), and every other byte b the
/// unpaired surrogate U+DC00 + b, so that texts no UTF-8 file could hold
/// arise too. One input gives several texts (a path and what is joined to
/// it, a list of arguments).
inline std::vector<std::u16string> textsOf(const std::uint8_t* data, std::size_t size,
                                           char separator = '\n') {
  std::vector<std::u16string> texts;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  for (;;) {
    const std::size_t cut = bytes.find(separator, start);
    texts.push_back(
        decodeKeepingBytes(bytes.substr(start, cut == std::string_view::npos ? cut : cut - start)));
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
