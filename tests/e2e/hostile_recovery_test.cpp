// Recovery of missing files where the recovery tree fights back: read-only
// files and folders, links and entries that cannot be read, and files that
// vanish while the launcher walks the tree.
// Whatever the outcome, no temporary or partial file stays in the launcher
// folder, and whatever was restored equals its source.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/text.h"
#include "hostile_start.h"
#include "program_run.h"
#include "tree_snapshot.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tessfold::testkit {
namespace {

namespace fs = std::filesystem;

/// The read-only attribute on Windows; no write permission for anyone on
/// POSIX. Answers whether the entry is read-only now.
bool makeReadOnly(const fs::path& entry) {
#ifdef _WIN32
  const DWORD attributes = GetFileAttributesW(entry.c_str());
  SetFileAttributesW(entry.c_str(), attributes | FILE_ATTRIBUTE_READONLY);
  return (GetFileAttributesW(entry.c_str()) & FILE_ATTRIBUTE_READONLY) != 0;
#else
  fs::permissions(entry, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  return (fs::status(entry).permissions() & fs::perms::owner_write) == fs::perms::none;
#endif
}

/// Every file of the launcher folder is one of `expected` (or the
/// launch4j.ini that layOutRunnableInstallation put there) with its bytes:
/// a temporary or partial copy shows as a stranger or as other bytes.
::testing::AssertionResult onlyExpectedFilesIn(const Installation& installation,
                                               const std::map<std::string, std::string>& expected) {
  const fs::path launcher = installation.path(kLauncherFolder);
  for (const std::string& name : namesBelow(launcher)) {
    const fs::path entry = launcher / fs::u8path(name);
    if (fs::is_directory(entry)) continue;
    if (name == "config/launch4j.ini") continue;
    const auto bytes = expected.find(name);
    if (bytes == expected.end())
      return ::testing::AssertionFailure() << "a stranger in the launcher folder: " << name;
    if (readFile(entry) != bytes->second) return ::testing::AssertionFailure() << "other bytes in " << name;
  }
  return ::testing::AssertionSuccess();
}

TEST(HostileRecovery, ReadOnlyEntriesAreRestoredAndLeftAsTheyWere) {
  Installation installation;
  layOutRunnableInstallation(installation);
  const std::map<std::string, std::string> shipped = {
      {"read-only.bin", randomBytes(5000, 1)},
      {"read-only folder/read-only.bin", randomBytes(70000, 2)},
      {"read-only folder/writable.bin", randomBytes(300, 3)},
      {"kept.txt", "shipped"},
      {"read-only target folder/missing.bin", randomBytes(400, 4)},
  };
  for (const auto& [name, bytes] : shipped) installation.write("app/recovery/" + name, bytes);
  // Already in the launcher folder, read-only: never replaced or changed.
  const std::string& launcher = kLauncherFolder;
  installation.write(launcher + "/kept.txt", "the user's own");
  installation.folder().mkdir(launcher + "/read-only target folder");
  for (const char* file : {"read-only.bin", "read-only folder/read-only.bin", "kept.txt"}) {
    ASSERT_TRUE(makeReadOnly(installation.path("app/recovery/" + std::string(file)))) << file;
  }
  ASSERT_TRUE(makeReadOnly(installation.path(launcher + "/kept.txt")));
  // Wine keeps no read-only attribute on a folder (on Windows it would not
  // guard the folder's content anyway); the POSIX host takes the folders'
  // write permission away.
  const bool foldersReadOnly = makeReadOnly(installation.path("app/recovery/read-only folder")) &&
                               makeReadOnly(installation.path(launcher + "/read-only target folder"));
  if (!kWindows) {
    ASSERT_TRUE(foldersReadOnly);
  }

  const WatchedStart start = startWatched(installation);
  EXPECT_TRUE(endedWith(start.result, 9));
  EXPECT_EQ(start.changes, "");
  std::map<std::string, std::string> expected = shipped;
  expected["kept.txt"] = "the user's own";
  for (const auto& [name, bytes] : expected) {
    EXPECT_EQ(installation.folder().read(launcher + "/" + name), bytes) << name;
  }
  EXPECT_TRUE(onlyExpectedFilesIn(installation, expected));
}

// A link whose target is gone is listed by the walk but cannot be opened: the
// same as a file deleted between the listing and the copy, without the race.
TEST(HostileRecovery, DanglingLinkInTheRecoveryTreeEndsTheStartNamingIt) {
  if (kWindows) GTEST_SKIP() << "Wine makes no links and lists a dangling Linux link as nothing";
  Installation installation;
  layOutRunnableInstallation(installation);
  std::map<std::string, std::string> shipped;
  for (int i = 0; i < 10; ++i) shipped["data/f" + std::to_string(i) + ".bin"] = randomBytes(1000 + i, i);
  for (const auto& [name, bytes] : shipped) installation.write("app/recovery/" + name, bytes);
  fs::create_symlink(installation.path("nowhere"), installation.path("app/recovery/data/vanished"));

  const WatchedStart start = startWatched(installation);
  EXPECT_TRUE(endedWith(
      start.result, 998,
      "NoSuchFileFailure: " + encodeUtf8(installation.text("app/recovery/data/vanished")) + "\r\n"));
  EXPECT_EQ(start.changes, "");
  // Which files came before the link depends on the listing's order.
  EXPECT_TRUE(onlyExpectedFilesIn(installation, shipped));
  EXPECT_FALSE(fs::exists(installation.path(kLauncherFolder + "/data/vanished")));
}

// A named pipe would block its copy forever, and a link to /dev/zero would
// fill the disk: either ends the start at once with a report naming it, and
// no temporary file is left behind.
TEST(HostileRecovery, SpecialFileInTheRecoveryTreeEndsTheStartAtOnce) {
  if (kWindows) GTEST_SKIP() << "POSIX special files";
  for (const bool pipe : {true, false}) {
    SCOPED_TRACE(pipe ? "named pipe" : "link to /dev/zero");
    Installation installation;
    layOutRunnableInstallation(installation);
    const std::map<std::string, std::string> shipped = {{"lib/a.bin", randomBytes(3000, 1)},
                                                        {"lib/z.bin", randomBytes(300, 2)}};
    for (const auto& [name, bytes] : shipped) installation.write("app/recovery/" + name, bytes);
    const fs::path special = installation.path("app/recovery/lib/special");
    if (pipe) {
      makeNamedPipe(special);
    } else {
      fs::create_symlink("/dev/zero", special);
    }

    const WatchedStart start = startWatched(installation);
    EXPECT_TRUE(endedWith(start.result, 998,
                          "IoFailure: " + encodeUtf8(installation.text("app/recovery/lib/special")) +
                              ": not a regular file\r\n"));
    EXPECT_LT(start.result.elapsed, kAtOnce);
    EXPECT_EQ(start.changes, "");
    // Which files came before it depends on the listing's order.
    EXPECT_TRUE(onlyExpectedFilesIn(installation, shipped));
    const fs::path target = installation.path(kLauncherFolder + "/lib/special");
    EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
  }
}

// Only a missing target is copied, so an entry that cannot be read is never
// opened while its target exists. A dangling link at the target leads
// nowhere and so is missing: the copy is tried, and the entry that cannot be
// read ends the start.
TEST(HostileRecovery, EntryThatCannotBeReadMattersOnlyWhenItsTargetIsMissing) {
  if (kWindows) GTEST_SKIP() << "Wine makes no links and no named pipes";
  enum class Kind { File, NamedPipe, DanglingLink };
  const struct {
    const char* name;
    Kind entry;   // app/recovery/lib/entry
    Kind target;  // its target in the launcher folder
    int code;
  } cases[] = {
      {"dangling link, target a file", Kind::DanglingLink, Kind::File, 9},
      {"named pipe, target a file", Kind::NamedPipe, Kind::File, 9},
      {"dangling link, target a dangling link", Kind::DanglingLink, Kind::DanglingLink, 998},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Installation installation;
    layOutRunnableInstallation(installation);
    const std::string shipped = randomBytes(2000, 1);
    installation.write("app/recovery/lib/shipped.bin", shipped);
    const std::string& launcher = kLauncherFolder;
    const auto make = [&](Kind kind, const std::string& place) {
      const fs::path path = installation.path(place);
      fs::create_directories(path.parent_path());
      if (kind == Kind::File) installation.write(place, "the user's own");
      if (kind == Kind::NamedPipe) makeNamedPipe(path);
      if (kind == Kind::DanglingLink) fs::create_symlink(installation.path("nowhere"), path);
    };
    make(c.entry, "app/recovery/lib/entry");
    make(c.target, launcher + "/lib/entry");

    const WatchedStart start = startWatched(installation);
    EXPECT_LT(start.result.elapsed, kAtOnce);
    EXPECT_EQ(start.changes, "");
    const std::set<std::string> all = {"config", "config/launch4j.ini", "lib", "lib/entry",
                                       "lib/shipped.bin"};
    const std::set<std::string> names = namesBelow(installation.path(launcher));
    if (c.code == 9) {
      EXPECT_TRUE(endedWith(start.result, 9));
      // The walk went on past the entry.
      EXPECT_EQ(names, all);
      EXPECT_EQ(installation.folder().read(launcher + "/lib/shipped.bin"), shipped);
    } else {
      EXPECT_TRUE(endedWith(
          start.result, 998,
          "NoSuchFileFailure: " + encodeUtf8(installation.text("app/recovery/lib/entry")) + "\r\n"));
      // Whether the other file came first depends on the listing's order.
      EXPECT_TRUE(std::includes(all.begin(), all.end(), names.begin(), names.end()));
    }
  }
}

// A recovery folder that is a symbolic link is no folder: it is the only
// entry, copied as what it leads to, and a link to a folder gives the
// launcher folder alone, empty, when it is missing. Nothing of the linked
// tree is restored, so a start without its launch4j.ini fails.
TEST(HostileRecovery, RecoveryThatIsALinkToAFolderRestoresNothingOfItsTree) {
  if (kWindows) GTEST_SKIP() << "Wine makes no links";
  for (const bool launcherFolderThere : {true, false}) {
    SCOPED_TRACE(launcherFolderThere ? "launcher folder there" : "launcher folder missing");
    Installation installation;
    layOutRunnableInstallation(installation);
    installation.write("shared/quorvane-tessfold.jar", randomBytes(3000, 1));
    installation.write("shared/config/launch4j.ini", std::string(kFittingLauncherLines));
    installation.write("shared/lib/a.jar", randomBytes(300, 2));
    fs::remove(installation.path("app/recovery"));
    fs::create_directory_symlink(installation.path("shared"), installation.path("app/recovery"));
    const fs::path launcher = installation.path(kLauncherFolder);
    if (!launcherFolderThere) fs::remove_all(launcher);

    const WatchedStart start = startWatched(installation);
    if (launcherFolderThere) {
      EXPECT_TRUE(endedWith(start.result, 9));
      EXPECT_EQ(namesBelow(launcher), (std::set<std::string>{"config", "config/launch4j.ini"}));
    } else {
      EXPECT_TRUE(endedWith(start.result, 998, "StateFailure: Could not load ini file 'launch4j.ini'!\r\n"));
      EXPECT_TRUE(fs::is_directory(fs::symlink_status(launcher)));
      EXPECT_TRUE(fs::is_empty(launcher));
    }
    EXPECT_EQ(start.changes, "");
  }
}

/// The change lines left when those that say a deleted entry (given by its
/// path below the recovery folder) is gone are taken out.
std::string changesBesides(const std::string& changes, const std::set<std::string>& deleted) {
  std::string rest;
  std::size_t start = 0;
  while (start < changes.size()) {
    const std::size_t end = changes.find('\n', start);
    const std::string line = changes.substr(start, end - start);
    start = end == std::string::npos ? changes.size() : end + 1;
    std::string name = line.substr(0, line.rfind(": gone"));
    std::replace(name.begin(), name.end(), '\\', '/');
    const bool gone = line.size() >= 6 && line.compare(line.size() - 6, 6, ": gone") == 0;
    if (gone && name.rfind("app/recovery/", 0) == 0 && deleted.count(name.substr(13)) != 0) continue;
    rest += line + "\n";
  }
  return rest;
}

// Truly racy: a test thread deletes files of the recovery tree while the
// launcher copies it. A file deleted before the walk lists it is simply not
// there, one deleted after its copy is restored: the start goes on to the
// application (9). One deleted between its listing and its copy ends the
// start with 998 and a report naming it. Which happens depends on the
// schedule, so both are accepted; everything else is pinned.
TEST(HostileRecovery, FilesVanishingWhileTheTreeIsCopied) {
  Installation installation;
  layOutRunnableInstallation(installation);
  constexpr int kFolders = 20;
  constexpr int kFilesEach = 100;
  std::map<std::string, std::string> shipped;
  std::vector<std::string> victims;
  for (int folder = 0; folder < kFolders; ++folder) {
    for (int file = 0; file < kFilesEach; ++file) {
      const int index = folder * kFilesEach + file;
      const std::string name = "data/d" + std::to_string(folder) + "/f" + std::to_string(file);
      shipped[name] = randomBytes(static_cast<std::size_t>(index % 300), static_cast<std::uint64_t>(index));
      installation.write("app/recovery/" + name, shipped[name]);
      if (index % 4 == 0) victims.push_back(name);
    }
  }
  std::shuffle(victims.begin(), victims.end(), std::mt19937(7));

  const TreeSnapshot before = TreeSnapshot::of(installation.folder().native());
  std::atomic<bool> ended{false};
  std::set<std::string> deleted;
  std::thread deleter([&] {
    // The launcher creates the data folder's target as it enters the folder.
    const fs::path started = installation.path(kLauncherFolder + "/data");
    while (!fs::exists(started)) {
      if (ended) return;
      std::this_thread::yield();
    }
    for (const std::string& name : victims) {
      std::error_code error;  // Windows refuses while the launcher has the file open
      if (fs::remove(installation.path("app/recovery/" + name), error)) deleted.insert(name);
    }
  });
  const ProgramResult result = installation.run({}, kHostileBound);
  ended = true;
  deleter.join();
  const std::string changes = before.changesIn(TreeSnapshot::of(installation.folder().native()));

  EXPECT_EQ(changesBesides(changes, deleted), "");
  EXPECT_TRUE(onlyExpectedFilesIn(installation, shipped));
  if (result.exitCode == observedExitCode(9)) {
    EXPECT_TRUE(endedWith(result, 9));
    for (const auto& [name, bytes] : shipped) {
      if (deleted.count(name) == 0) {
        EXPECT_TRUE(fs::exists(installation.path(kLauncherFolder + "/" + name))) << name;
      }
    }
  } else {
    EXPECT_TRUE(endedWith(result, 998, "NoSuchFileFailure: "));
    // A vanished file is named by its place in the recovery tree, also when
    // it vanished inside the copy call itself.
    std::set<std::string> namings;
    for (const std::string& name : deleted) {
      namings.insert("NoSuchFileFailure: " + encodeUtf8(installation.text("app/recovery/" + name)));
    }
    const std::string line = result.standardError.substr(0, result.standardError.find("\r\n"));
    EXPECT_EQ(namings.count(line), 1u) << line;
  }
}

}  // namespace
}  // namespace tessfold::testkit
