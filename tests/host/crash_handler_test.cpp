// A crash that no C++ handler sees still ends the launcher with 998 and a
// report, never with a dialog or a signal.
#include <gtest/gtest.h>

#include "platform/platform.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <csignal>
#endif

namespace tessfold {
namespace {

[[noreturn]] void crash() {
  hostPlatform().system.installCrashHandler();
#ifdef _WIN32
  RaiseException(EXCEPTION_ACCESS_VIOLATION, 0, 0, nullptr);
#else
  std::raise(SIGSEGV);
#endif
  std::exit(1);
}

TEST(CrashHandlerDeathTest, CrashEndsWith998AndTheErrorLine) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
#ifdef _WIN32
  constexpr int kObserved = 998;
#else
  constexpr int kObserved = 998 & 0xFF;
#endif
  EXPECT_EXIT(crash(), ::testing::ExitedWithCode(kObserved),
              "InternalFailure: the launcher crashed\\s+Could not start launcher \\(error='998'!");
}

#ifdef _WIN32
// The launcher keeps dialogs away from its own thread only; the error mode
// of its process, which every child inherits, stays as it was.
TEST(CrashHandlerDeathTest, SetsTheThreadsErrorModeNotTheProcesss) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr DWORD kNoDialogs = SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX;
  const auto check = [] {
    const UINT before = GetErrorMode();
    hostPlatform().system.installCrashHandler();
    const bool processUnchanged = GetErrorMode() == before;
    const bool threadQuiet = (GetThreadErrorMode() & kNoDialogs) == kNoDialogs;
    std::exit((processUnchanged ? 0 : 1) + (threadQuiet ? 0 : 2));
  };
  EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
}  // namespace tessfold
