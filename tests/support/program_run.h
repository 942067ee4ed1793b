// Runs a program as a child of the test and reports its full exit code and
// what it wrote to its standard error stream. On Windows the child is started
// with CreateProcessW, so that the whole 32-bit exit code is seen (998, not
// its low byte).
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tessfold::testkit {

struct ProgramRun {
  std::filesystem::path program;
  std::vector<std::u16string> arguments;
  /// The child's whole environment; nothing inherits the test's own.
  std::optional<std::vector<std::pair<std::u16string, std::u16string>>> environment;
  std::filesystem::path workingFolder;
  std::chrono::milliseconds timeout{20000};
  /// Windows only: names the program by its file name alone, with the test's
  /// current folder set to the program's folder for the start. Windows refuses
  /// a full program path of 260 units or more, and a launcher must still be
  /// able to meet one.
  bool byOwnName = false;
  /// Called with the child's process id right after its start, on the thread
  /// that then waits for it, so that another thread can end it (killProgram).
  std::function<void(std::int64_t processId)> started;
};

struct ProgramResult {
  std::int64_t exitCode = -1;  // -1 when it did not end in time or was killed by a signal
  std::string standardError;   // the bytes as written
  std::chrono::milliseconds elapsed{0};
};

/// Runs the program to its end (or the timeout) and collects its standard
/// error through a file, so that grandchildren that inherit the stream do not
/// keep the test waiting. Standard input and output are the null device.
ProgramResult runProgram(const ProgramRun& run);

#ifdef _WIN32
inline constexpr bool kWindows = true;
#else
inline constexpr bool kWindows = false;
#endif

/// The exit status a parent sees for `code`: the whole code on Windows, its
/// low 8 bits on POSIX.
constexpr std::int64_t observedExitCode(std::int64_t code) { return kWindows ? code : (code & 0xFF); }

/// Ends a running program at once, as a user ending a start that hangs, or
/// a shutdown, does: SIGKILL on POSIX, TerminateProcess on Windows.
void killProgram(std::int64_t processId);
/// The exit code runProgram reports for a program that killProgram ended.
inline constexpr std::int64_t kKilledExitCode = kWindows ? 0xDEAD : -1;

/// Whether the tests run on Wine rather than Windows, for the few places
/// where the two differ (e.g. Wine does not limit a command line's length).
bool runsUnderWine();

/// The folder of the running test executable (built programs lie beside it).
std::filesystem::path testProgramFolder();

/// A built program's file name on this platform ("name.exe" on Windows).
std::string programFileName(const std::string& name);

}  // namespace tessfold::testkit
