// The standard error stream, the end of the process and strong randomness.
#pragma once

#include <cstdint>
#include <string_view>

namespace tessfold {

/// What a crash handler writes to the standard error stream before the
/// process ends with 998: the report of the crash and the error line for 998,
/// fixed bytes, so that nothing has to be built in a state where nothing can
/// be trusted.
inline constexpr std::string_view kCrashReport =
    "InternalFailure: the launcher crashed\r\nCould not start launcher (error='998'!\r\n";

class System {
 public:
  virtual ~System() = default;
  /// Writes bytes to the standard error stream; does nothing when the process
  /// has none, and never fails.
  virtual void writeStandardError(std::string_view bytes) noexcept = 0;
  /// Ends the process with the full 32-bit code.
  [[noreturn]] virtual void exitProcess(int code) = 0;
  /// Last resort for a crash that no C++ handler can see (an access
  /// violation, a stack overflow, a signal): the process writes
  /// `kCrashReport` to its standard error stream and ends with 998, without
  /// dialogs. Nothing more can safely be done in that state.
  virtual void installCrashHandler() noexcept = 0;
  /// A uniformly random 64-bit value from a cryptographically strong source;
  /// an IoFailure when the source fails.
  virtual std::uint64_t strongRandom() = 0;
};

}  // namespace tessfold
