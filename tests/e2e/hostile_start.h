// What every start on a hostile installation must show: it ends by itself,
// in time and without a signal, with the code the launcher gives for that
// situation, a failure's report when it fails, and every file that was
// already there left as it was.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "installation.h"
#include "tree_snapshot.h"

namespace tessfold::testkit {

/// Long enough for a loaded machine and a sanitizer build; a start that needs
/// longer has hung as far as a user can tell.
inline constexpr std::chrono::seconds kHostileBound{90};
/// How soon a start that meets something it refuses outright ends.
inline constexpr std::chrono::seconds kAtOnce{1};

/// A start of the installation's launcher together with what it changed
/// among the entries that stood below the temporary folder before it.
struct WatchedStart {
  ProgramResult result;
  /// One line per pre-existing entry that is gone or different afterwards.
  std::string changes;
};

/// Starts the launcher with a timeout of `bound` and compares the temporary
/// folder's tree before and after.
WatchedStart startWatched(const Installation& installation, std::chrono::milliseconds bound = kHostileBound);
/// The same for a start of a program elsewhere in the installation's folder.
WatchedStart startWatched(const Installation& installation, const ProgramRun& run);

/// The start ended by itself with `code` (as the platform lets a parent see
/// it). For 9 and 998 its error stream ends with the error line; for 998 the
/// report begins with `reportStart` (a failure's kind and message), which
/// also tells a real failure from the crash safety net's fixed line.
::testing::AssertionResult endedWith(const ProgramResult& result, int code,
                                     std::string_view reportStart = {});

/// `count` bytes from a generator seeded with `seed`: the same bytes on every
/// machine, so a failing case can be rebuilt.
std::string randomBytes(std::size_t count, std::uint64_t seed);

/// Lays out an installation whose start reaches the application: settings
/// with the root inst/ and the runtimes folder rt/, an empty recovery
/// folder, a launch4j.ini asking for a HotSpot 17 and one such runtime at
/// rt/jdk-17 whose javaw.exe is the recording child, writing to record.txt.
/// The child ends at once, so such a start ends with 9.
void layOutRunnableInstallation(Installation& installation);

/// The launcher folder of layOutRunnableInstallation, below the temporary folder.
inline const std::string kLauncherFolder = "inst/QUORVANE/Tessfold/launcher";

/// The relative paths of every entry below `folder`, with "/" between names, as UTF-8.
std::set<std::string> namesBelow(const std::filesystem::path& folder);

/// Makes a named pipe at `file` (POSIX only). Nothing ever writes to it, so a
/// read that waited for its content would wait forever.
void makeNamedPipe(const std::filesystem::path& file);

/// The launch4j.ini lines that make the runtime of layOutRunnableInstallation fit.
inline constexpr std::string_view kFittingLauncherLines =
    "-Dcom.quorvane.tessfold.java.vm.id=hotspot\r\n-Dcom.quorvane.tessfold.java.version=17.0.2\r\n";

/// A release file describing a HotSpot 17 for x86-64.
inline constexpr std::string_view kFittingRelease =
    "JAVA_VERSION=\"17.0.2\"\r\nJVM_VARIANT=\"Hotspot\"\r\nOS_ARCH=\"x86_64\"\r\n";

}  // namespace tessfold::testkit
