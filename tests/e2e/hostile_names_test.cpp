// Installations whose paths a user's system lets them make, but few programs
// expect: the launcher's own path at the 260-unit edge of Windows, other paths
// beyond that edge, and names with characters outside the Basic Multilingual
// Plane, which take two UTF-16 units each. Every start ends with the
// launcher's own answer and leaves what was there as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/kept_bytes.h"
#include "base/text.h"
#include "child_record.h"
#include "hostile_start.h"
#include "program_run.h"
#include "tree_snapshot.h"

namespace tessfold::testkit {
namespace {

namespace fs = std::filesystem;

std::string utf8Text(const Installation& installation, std::string_view relative) {
  return encodeUtf8(installation.text(relative));
}

/// A chain of folders below `base` (created) whose Windows path text, with
/// `tail` more units after it, is exactly `units` long; it must add at least
/// two units, a separator and a name.
fs::path paddedFolder(const fs::path& base, std::size_t units, std::size_t tail) {
  std::size_t rest = units - TempFolder::textOf(base).size() - tail;
  if (rest < 2 || rest > units) throw std::invalid_argument("no folder chain fits");
  fs::path folder = base;
  // Each step adds a separator and a name; names stay well below the 255
  // units that file systems allow, and no step may be left with a separator
  // alone.
  while (rest > 0) {
    std::size_t step = rest > 201 ? 201 : rest;
    if (rest - step == 1) step -= 1;
    folder /= std::string(step - 1, 'p');
    rest -= step;
  }
  fs::create_directories(folder);
  return folder;
}

void writeBytes(const fs::path& file, std::string_view bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// Settings that name the installation root and runtimes folder of
/// layOutRunnableInstallation by their full paths, so that they hold for a
/// launcher in any folder.
std::string absoluteSettings(const Installation& installation) {
  return "com.quorvane.tessfold.root=" + utf8Text(installation, "inst") +
         "\r\ncom.quorvane.tessfold.java.dir=" + utf8Text(installation, "rt") + "\r\n";
}

/// Copies the built launcher into `folder` with these settings and an empty
/// recovery folder beside it; answers the copy's path.
fs::path placeLauncher(const Installation& installation, const fs::path& folder, std::string_view settings) {
  const std::string name = programFileName("QuorvaneTessfold");
  fs::create_directories(folder / "recovery");
  fs::copy_file(installation.appDir() / name, folder / name);
  writeBytes(folder / "QuorvaneTessfold.ini", settings);
  return folder / name;
}

/// startWatched for a copy of the launcher outside app/.
WatchedStart startWatchedAt(const Installation& installation, const fs::path& program) {
  ProgramRun run;
  run.program = program;
  run.environment = installation.environment;
  run.workingFolder = installation.folder().native();
  run.timeout = kHostileBound;
  run.byOwnName = true;
  return startWatched(installation, run);
}

/// The value of JAVA_HOME that the recording child received.
std::optional<std::u16string> recordedJavaHome(const Installation& installation) {
  const ChildRecord record = awaitChildRecord(installation.path("record.txt"));
  EXPECT_TRUE(record.complete);
  return record.variable(u"JAVA_HOME");
}

// Windows reports the launcher's own path in a buffer of 260 units, so a path
// that fills it counts as absent; the POSIX host has no such buffer.
TEST(HostileNames, LauncherPathAtTheEdgeOfTheOwnPathBuffer) {
  const std::string name = programFileName("QuorvaneTessfold");
  for (const std::size_t units : {259u, 260u, 261u}) {
    SCOPED_TRACE(units);
    Installation installation;
    layOutRunnableInstallation(installation);
    const fs::path folder = paddedFolder(installation.path("deep"), units, 1 + name.size());
    const fs::path program = placeLauncher(installation, folder, absoluteSettings(installation));
    ASSERT_EQ(TempFolder::textOf(program).size(), units);

    const WatchedStart start = startWatchedAt(installation, program);
    if (kWindows && units >= 260) {
      EXPECT_TRUE(endedWith(start.result, 998, "MissingValueFailure\r\n"));
      EXPECT_FALSE(fs::exists(installation.path("record.txt")));
    } else {
      EXPECT_TRUE(endedWith(start.result, 9));
      EXPECT_TRUE(awaitChildRecord(installation.path("record.txt")).complete);
    }
    EXPECT_EQ(start.changes, "");
  }
}

// Paths of 300 units, beyond the classic Windows limit, wherever an
// installation may put them. Linux takes them all. Wine takes them in its
// file calls but not in CreateProcessW; Windows without long-path support
// would refuse more, so the Windows expectations are Wine's.
constexpr std::size_t kLongPath = 300;

#define SKIP_ON_WINDOWS_ITSELF() \
  if (kWindows && !runsUnderWine()) GTEST_SKIP() << "the expectations are Wine's"

TEST(HostileNames, InstallationRootBeyondTheClassicPathLimit) {
  SKIP_ON_WINDOWS_ITSELF();
  Installation installation;
  layOutRunnableInstallation(installation);
  const fs::path root = paddedFolder(installation.path("long"), kLongPath, 0);
  installation.writeSettings("com.quorvane.tessfold.root=" + encodeUtf8(TempFolder::textOf(root)) +
                             "\r\ncom.quorvane.tessfold.java.dir=..\\rt\r\n");
  writeBytes(root / "QUORVANE/Tessfold/launcher/config/launch4j.ini", kFittingLauncherLines);
  const std::string shipped = randomBytes(3000, 1);
  installation.write("app/recovery/lib/a.bin", shipped);

  const WatchedStart start = startWatched(installation);
  EXPECT_TRUE(endedWith(start.result, 9));
  EXPECT_EQ(start.changes, "");
  EXPECT_EQ(readFile(root / "QUORVANE/Tessfold/launcher/lib/a.bin"), shipped);
}

TEST(HostileNames, RuntimeHomeBeyondTheClassicPathLimit) {
  SKIP_ON_WINDOWS_ITSELF();
  Installation installation;
  layOutRunnableInstallation(installation);
  const fs::path home = paddedFolder(installation.path("rt"), kLongPath, 0);
  fs::remove(home);
  fs::rename(installation.path("rt/jdk-17"), home);

  const WatchedStart start = startWatched(installation);
  if (kWindows) {
    // The program path is too long for CreateProcessW, which answers "file not found".
    const std::string program = encodeUtf8(TempFolder::textOf(home)) + "\\bin\\javaw.exe";
    EXPECT_TRUE(endedWith(start.result, 998,
                          "IoFailure: Cannot run program \"" + program + "\" (in directory \"" +
                              utf8Text(installation, "app") + "\"): CreateProcess error=2, "));
  } else {
    EXPECT_TRUE(endedWith(start.result, 9));
    EXPECT_EQ(recordedJavaHome(installation), TempFolder::textOf(home));
  }
  EXPECT_EQ(start.changes, "");
}

TEST(HostileNames, RecoveryTargetBeyondTheClassicPathLimit) {
  SKIP_ON_WINDOWS_ITSELF();
  Installation installation;
  layOutRunnableInstallation(installation);
  // The target lies deeper than its source: only the target crosses the limit.
  constexpr std::size_t kTargetLength = 270;
  const fs::path launcherFolder = installation.path(kLauncherFolder);
  const fs::path recoveryFolder = installation.path("app/recovery");
  const std::size_t deeper =
      TempFolder::textOf(launcherFolder).size() - TempFolder::textOf(recoveryFolder).size();
  const fs::path source = paddedFolder(recoveryFolder, kTargetLength - deeper, 6) / "f.bin";
  const std::string shipped = randomBytes(3000, 2);
  writeBytes(source, shipped);
  const fs::path target = launcherFolder / source.lexically_relative(recoveryFolder);
  ASSERT_EQ(TempFolder::textOf(target).size(), kTargetLength);
  ASSERT_LT(TempFolder::textOf(source).size(), 260u);

  const WatchedStart start = startWatched(installation);
  EXPECT_TRUE(endedWith(start.result, 9));
  EXPECT_EQ(start.changes, "");
  EXPECT_EQ(readFile(target), shipped);
}

// Each of these characters takes two UTF-16 units, which code that counts or
// cuts units can split, and four bytes of UTF-8.
TEST(HostileNames, NamesOutsideTheBasicMultilingualPlane) {
  const struct {
    const char* label;
    std::string name;
  } cases[] = {
      {"U+1D11E", "\U0001D11E"},
      {"U+1F600", "\U0001F600"},
      {"mixed with ASCII", "a\U0001D11Eb\U0001F600c.1"},
  };
  for (const auto& [label, name] : cases) {
    SCOPED_TRACE(label);
    Installation installation;
    layOutRunnableInstallation(installation);
    const fs::path program = placeLauncher(
        installation, installation.path("app-" + name),
        "com.quorvane.tessfold.root=..\\inst-" + name + "\r\ncom.quorvane.tessfold.java.dir=..\\rt\r\n");
    fs::rename(installation.path("rt/jdk-17"), installation.path("rt/jdk-17-" + name));
    installation.write("inst-" + name + "/QUORVANE/Tessfold/launcher/config/launch4j.ini",
                       std::string(kFittingLauncherLines));
    const std::vector<std::string> shipped = {name + ".bin", name + "/" + name + ".txt",
                                              "dir-" + name + "/plain"};
    for (std::size_t i = 0; i < shipped.size(); ++i) {
      installation.write("app-" + name + "/recovery/" + shipped[i], randomBytes(100 + i, i));
    }

    const WatchedStart start = startWatchedAt(installation, program);
    EXPECT_TRUE(endedWith(start.result, 9));
    EXPECT_EQ(start.changes, "");
    EXPECT_EQ(recordedJavaHome(installation), installation.text("rt/jdk-17-" + name));
    const std::string launcher = "inst-" + name + "/QUORVANE/Tessfold/launcher/";
    for (std::size_t i = 0; i < shipped.size(); ++i) {
      EXPECT_EQ(installation.folder().read(launcher + shipped[i]), randomBytes(100 + i, i)) << shipped[i];
    }
    // Exactly these names, and nothing under a mangled one.
    std::set<std::string> expected = {"config", "config/launch4j.ini", "dir-" + name, name};
    expected.insert(shipped.begin(), shipped.end());
    EXPECT_EQ(namesBelow(installation.path(launcher)), expected);
  }
}

// One stray entry beside the runtime that fits, whose name is no plain name:
// it is passed over, whatever it is. Each folder holds a runtime that would
// rank first and cannot start, so entering it shows. Windows keeps a trailing
// blank or dot only in the long path form, and Wine lists such names as they
// are; "z:jdk-17" read as a path would be the drive-relative "jdk-17".
TEST(HostileNames, StrayOddNameBesideAFittingRuntimeIsPassedOver) {
  constexpr std::string_view kBetterRelease =
      "JAVA_VERSION=\"17.0.9\"\r\nJVM_VARIANT=\"Hotspot\"\r\nOS_ARCH=\"x86_64\"\r\n";
  const struct {
    std::string name;
    bool folder;
  } cases[] = {
      {"jdk-17 ", true},     {"jdk-17.", true}, {"notes.", false},
#ifndef _WIN32
      {"notes?.txt", false}, {"a|b", true},     {"z:jdk-17", true},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Installation installation;
    layOutRunnableInstallation(installation);
    if (c.folder) {
      installation.folder().writeExact("rt/" + c.name + "/release", kBetterRelease);
    } else {
      installation.folder().writeExact("rt/" + c.name, "");
    }
    const WatchedStart start = startWatched(installation);
    EXPECT_TRUE(endedWith(start.result, 9));
    EXPECT_EQ(start.changes, "");
    EXPECT_EQ(recordedJavaHome(installation), installation.text("rt/jdk-17"));
  }
}

#ifndef _WIN32
/// The bytes that the launcher gets as `text` and hands on.
std::string bytesOf(const std::optional<std::u16string>& text) {
  return text ? encodeRestoringBytes(*text) : "<none>";
}

// Latin-1 bytes are no UTF-8. They reach the application as they came, and
// as the launcher logs every element of the child's command line, they reach
// the exit log too: a lone surrogate there cannot be written as UTF-8, so
// the log of a start that reaches the application stays empty.
TEST(HostileNames, BytesThatAreNotUtf8ReachTheApplicationUnchanged) {
  Installation installation;
  layOutRunnableInstallation(installation);
  installation.setVariable(u"TESSFOLD_LATIN", u"caf\xDCE9");
  installation.setVariable(u"LATIN_\xDCC9", u"1");
  ProgramRun run;
  run.program = installation.appDir() / programFileName("QuorvaneTessfold");
  run.arguments = {u"caf\xDCE9.txt"};
  run.environment = installation.environment;
  run.workingFolder = installation.folder().native();
  run.timeout = kHostileBound;
  const WatchedStart start = startWatched(installation, run);
  EXPECT_TRUE(endedWith(start.result, 9));
  EXPECT_EQ(start.result.standardError, "Could not start launcher (error='9'!\r\n");
  EXPECT_EQ(start.changes, "");
  const ChildRecord record = awaitChildRecord(installation.path("record.txt"));
  ASSERT_TRUE(record.complete);
  ASSERT_FALSE(record.arguments.empty());
  EXPECT_EQ(bytesOf(record.arguments.back()), "caf\xE9.txt");
  EXPECT_EQ(bytesOf(record.variable(u"TESSFOLD_LATIN")), "caf\xE9");
  EXPECT_EQ(bytesOf(record.variable(u"LATIN_\xDCC9")), "1");
  const std::vector<fs::path> logs = installation.exitLogs();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(fs::file_size(logs.front()), 0u);
}

// A "\\" inside a host name is no separator, and no Windows path can hold
// it: a launcher in the folder a\\b must not take a/b for its own folder,
// with another installation's settings and recovery folder.
TEST(HostileNames, LauncherInAFolderWhoseNameHoldsABackslashFailsAndTouchesNothing) {
  Installation installation;
  layOutRunnableInstallation(installation);
  const std::string name = programFileName("QuorvaneTessfold");
  placeLauncher(installation, installation.path("a/b"),
                "com.quorvane.tessfold.root=" + utf8Text(installation, "other") +
                    "\r\ncom.quorvane.tessfold.java.dir=" + utf8Text(installation, "rt") + "\r\n");
  installation.write("a/b/recovery/shipped.txt", "another installation's file");
  fs::create_directories(installation.path("a\\b"));
  fs::copy_file(installation.appDir() / name, installation.path("a\\b") / name);
  const std::set<std::string> before = namesBelow(installation.path("a/b"));

  const WatchedStart start = startWatchedAt(installation, installation.path("a\\b") / name);
  EXPECT_TRUE(endedWith(start.result, 998, "StateFailure: Could not detect executable directory!\r\n"));
  const std::string program = installation.path("a\\b").string() + "/" + name;
  EXPECT_NE(start.result.standardError.find("Caused by: PathSyntaxFailure: Illegal char <\\> at index " +
                                            std::to_string(program.find('\\')) + ": " + program + "\r\n"),
            std::string::npos)
      << start.result.standardError;
  EXPECT_EQ(start.changes, "");
  EXPECT_EQ(namesBelow(installation.path("a/b")), before);
  EXPECT_FALSE(fs::exists(installation.path("other")));
  EXPECT_FALSE(fs::exists(installation.path("record.txt")));
}

// The same for the working folder, which the launcher reads to complete a
// relative TEMP when the log folder cannot be made: c\\d is not c/d.
TEST(HostileNames, WorkingFolderWhoseNameHoldsABackslashCannotBeRead) {
  Installation installation;
  layOutRunnableInstallation(installation);
  installation.writeSettings(
      "com.quorvane.tessfold.root=..\\inst\r\ncom.quorvane.tessfold.java.dir=..\\rt\r\n"
      "com.quorvane.tessfold.log.level=\r\n");
  installation.write("local/QUORVANE", "a file where the log folder's parent belongs");
  installation.setVariable(u"TEMP", u"logs");
  installation.folder().mkdir("c/d/logs");
  installation.folder().mkdir("c\\d");
  ProgramRun run;
  run.program = installation.appDir() / programFileName("QuorvaneTessfold");
  run.environment = installation.environment;
  run.workingFolder = installation.path("c\\d");
  run.timeout = kHostileBound;

  const WatchedStart start = startWatched(installation, run);
  EXPECT_TRUE(
      endedWith(start.result, 998,
                "IoFailure: " + installation.path("c\\d").string() + ": the folder has no Windows path\r\n"));
  EXPECT_EQ(start.changes, "");
  EXPECT_TRUE(fs::is_empty(installation.path("c/d/logs")));
  EXPECT_FALSE(fs::exists(installation.path("record.txt")));
}

TEST(HostileNames, RuntimeHomeWithALatin1NameIsFoundAndStarted) {
  Installation installation;
  layOutRunnableInstallation(installation);
  fs::rename(installation.path("rt/jdk-17"), installation.path("rt/jdk-17-caf\xE9"));
  const WatchedStart start = startWatched(installation);
  EXPECT_TRUE(endedWith(start.result, 9));
  EXPECT_EQ(start.changes, "");
  const ChildRecord record = awaitChildRecord(installation.path("record.txt"));
  ASSERT_TRUE(record.complete);
  const std::string home = installation.path("rt").string() + "/jdk-17-caf\xE9";
  ASSERT_FALSE(record.arguments.empty());
  EXPECT_EQ(bytesOf(record.arguments.front()), home + "/bin/javaw.exe");
  std::string windowsHome = "Z:" + home;
  std::replace(windowsHome.begin(), windowsHome.end(), '/', '\\');
  EXPECT_EQ(bytesOf(record.variable(u"JAVA_HOME")), windowsHome);
}
#endif

}  // namespace
}  // namespace tessfold::testkit
