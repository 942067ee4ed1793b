// Installations whose folder trees are hostile by their shape: a recovery
// tree hundreds of levels deep or thousands of entries wide, a runtimes
// folder of ten thousand homes, links that loop. Every start ends by itself
// with the launcher's own answer and leaves what was there as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include "base/text.h"
#include "child_record.h"
#include "hostile_start.h"
#include "program_run.h"

namespace tessfold::testkit {
namespace {

namespace fs = std::filesystem;

/// Writes a file into an existing folder. Trees of thousands of entries are
/// built with this rather than with the helpers, which look up every parent.
void writeBytes(const fs::path& file, std::string_view content) {
  std::ofstream out(file, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  out.close();
  if (!out) throw std::runtime_error("could not write " + file.string());
}

/// The child started from the runtime home `home` (below the temporary
/// folder) and got it as JAVA_HOME.
void expectChildOf(const Installation& installation, const std::string& home) {
  const ChildRecord record = awaitChildRecord(installation.path("record.txt"));
  ASSERT_TRUE(record.complete);
  ASSERT_FALSE(record.arguments.empty());
  const fs::path program = installation.path(home + "/bin/javaw.exe");
  EXPECT_EQ(encodeUtf8(record.arguments.front()),
            kWindows ? encodeUtf8(TempFolder::textOf(program)) : program.string());
  EXPECT_EQ(record.variable(u"JAVA_HOME"), installation.text(home));
}

/// Every entry below `root` (links not followed), by its path relative to it.
std::set<std::string> entriesBelow(const fs::path& root) {
  std::set<std::string> entries;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    entries.insert(it->path().lexically_relative(root).generic_string());
  }
  return entries;
}

// ---------------------------------------------------------------------------
// Recovery trees

/// How many one-letter levels the deep chain gets. On Linux a path may hold
/// 4096 bytes, and the walk keeps one listing open per level, so the chain
/// stays well inside both that and a default limit of 1024 open files. A
/// Windows program without long path support stops at 260 units (folders at
/// 248), and each copy needs room for its temporary name beside the file.
std::size_t recoveryChainLevels(const Installation& installation) {
  if (!kWindows) return 900;
  const std::size_t prefix =
      std::max(installation.text("app/recovery").size(), installation.text(kLauncherFolder).size());
  return (230 - prefix) / 2;
}

TEST(HostileRecoveryTrees, DeepChainIsRestoredByteForByte) {
  Installation installation;
  layOutRunnableInstallation(installation);
  const std::size_t levels = recoveryChainLevels(installation);
  std::string chain = "d";
  for (std::size_t level = 1; level < levels; ++level) chain += "/d";
  installation.folder().mkdir("app/recovery/" + chain);
  const std::string shipped = randomBytes(70000, 1);  // more than one copy buffer
  writeBytes(installation.path("app/recovery/" + chain + "/bottom.bin"), shipped);

  const WatchedStart start = startWatched(installation);
  EXPECT_TRUE(endedWith(start.result, 9));
  EXPECT_EQ(start.changes, "");
  const std::string restored = readFile(installation.path(kLauncherFolder + "/" + chain + "/bottom.bin"));
  EXPECT_EQ(restored.size(), shipped.size()) << levels << " levels";
  EXPECT_TRUE(restored == shipped);
  expectChildOf(installation, "rt/jdk-17");
}

TEST(HostileRecoveryTrees, WideTreeIsRestoredWithoutReplacingWhatIsThere) {
  Installation installation;
  layOutRunnableInstallation(installation);
  // 2,000 files in one folder and 200 folders of two files each.
  std::map<std::string, std::string> shipped;
  for (int i = 0; i < 2000; ++i) shipped["flat/f" + std::to_string(i)] = randomBytes(i % 300, i);
  for (int i = 0; i < 200; ++i) {
    const std::string folder = "nest/n" + std::to_string(i);
    shipped[folder + "/a.jar"] = randomBytes(i, 10000 + i);
    shipped[folder + "/b.txt"] = "folder " + std::to_string(i);
  }
  const fs::path recovery = installation.path("app/recovery");
  fs::create_directory(recovery / "flat");
  fs::create_directory(recovery / "nest");
  for (int i = 0; i < 200; ++i) fs::create_directory(recovery / "nest" / ("n" + std::to_string(i)));
  for (const auto& [relative, content] : shipped) writeBytes(recovery / relative, content);

  // What the launcher folder already holds: files of other content, an empty
  // one, and a folder where the recovery tree has a file.
  const std::map<std::string, std::string> own = {
      {"flat/f7", "the user's own f7"},
      {"flat/f1999", ""},
      {"nest/n150/a.jar", "a patched a.jar"},
      {"flat/f42/inside.txt", "a folder in place of a file"},
  };
  for (const auto& [relative, content] : own) installation.write(kLauncherFolder + "/" + relative, content);

  const WatchedStart start = startWatched(installation);
  EXPECT_TRUE(endedWith(start.result, 9));
  EXPECT_EQ(start.changes, "");
  const fs::path launcher = installation.path(kLauncherFolder);
  std::string wrong;
  for (const auto& [relative, content] : shipped) {
    if (own.count(relative) != 0 || relative == "flat/f42") continue;
    if (readFile(launcher / relative) != content) wrong += relative + "\n";
  }
  EXPECT_EQ(wrong, "");
  // Nothing else is left behind, such as a copy under its temporary name.
  std::set<std::string> expected = entriesBelow(recovery);
  for (const auto& [relative, content] : own) expected.insert(relative);
  expected.insert({"config", "config/launch4j.ini"});
  EXPECT_EQ(entriesBelow(launcher), expected);
  expectChildOf(installation, "rt/jdk-17");
}

// ---------------------------------------------------------------------------
// Runtimes folders

std::string releaseOf(const std::string& variant, const std::string& version, const std::string& arch) {
  return "JAVA_VERSION=\"" + version + "\"\r\nFULL_VERSION=\"" + version + "+7\"\r\nJVM_VERSION=\"" +
         version + "+7\"\r\nJVM_VARIANT=\"" + variant + "\"\r\nOS_ARCH=\"" + arch + "\"\r\n";
}

TEST(HostileRuntimeTrees, TenThousandHomesStartTheOneThatFits) {
  Installation installation;
  layOutRunnableInstallation(installation);
  // Beside the fitting HotSpot 17.0.2 at rt/jdk-17, 9,999 homes, each
  // failing one test while ranking above it: a choice that skipped a test
  // would take one of them. They lie in 100 folders, which Wine builds far
  // faster than one wide folder (see below).
  const struct {
    const char* variant;
    const char* version;
    const char* arch;
  } unfitting[] = {
      {"Openj9", "17.0.99", "x86_64"},  {"hotspot", "17.0.99", "x86_64"}, {"Hotspot", "17.0.99", "aarch64"},
      {"Hotspot", "17.0.99", "amd64"},  {"Hotspot", "21.0.9", "x86_64"},  {"Hotspot", "17.1.9", "x86_64"},
      {"Hotspot", "170.0.1", "x86_64"},
  };
  const fs::path runtimes = installation.path("rt");
  for (int home = 0; home < 9999; ++home) {
    const fs::path group = runtimes / ("vendor" + std::to_string(home / 100));
    if (home % 100 == 0) fs::create_directory(group);
    const fs::path folder = group / ("jdk" + std::to_string(home));
    fs::create_directory(folder);
    const auto& kind = unfitting[home % std::size(unfitting)];
    writeBytes(folder / "release", releaseOf(kind.variant, kind.version, kind.arch));
  }

  const WatchedStart start = startWatched(installation);
  EXPECT_TRUE(endedWith(start.result, 9));
  EXPECT_EQ(start.changes, "");
  expectChildOf(installation, "rt/jdk-17");
}

// Runtimes folders of 10,000 folders without a single release file: the
// launcher turns to the fixed layout below the runtimes folder. Wine takes
// time in proportion to a folder's width for every entry made in it (it
// looks for a name that differs only in letter case), so there a folder of
// 10,000 takes 15 s to build; 2,000 show the same.
constexpr int kWideFolders = kWindows ? 2000 : 10000;

struct WideFallbackCase {
  const char* name;
  /// The folder that gets the wide set of subfolders.
  const char* wideFolder;
  /// Whether the runtime's bin folder lies among them.
  bool withBin;
  int code;
  const char* reportStart;
};

class HostileWideFallback : public ::testing::TestWithParam<WideFallbackCase> {};

TEST_P(HostileWideFallback, EndsWithTheFixedLayoutsAnswer) {
  const WideFallbackCase& wide = GetParam();
  Installation installation;
  layOutRunnableInstallation(installation);
  const fs::path folder = installation.folder().mkdir(wide.wideFolder);
  if (wide.withBin) fs::rename(installation.path("rt/jdk-17/bin"), folder / "bin");
  fs::remove_all(installation.path("rt/jdk-17"));
  for (int i = 0; i < kWideFolders; ++i) fs::create_directory(folder / ("d" + std::to_string(i)));

  const WatchedStart start = startWatched(installation);
  EXPECT_TRUE(endedWith(start.result, wide.code, wide.reportStart));
  EXPECT_EQ(start.changes, "");
  if (wide.withBin) expectChildOf(installation, wide.wideFolder);
}

INSTANTIATE_TEST_SUITE_P(
    HostileTrees, HostileWideFallback,
    ::testing::Values(
        // Neither a release file nor a version folder: no runtime home at all.
        WideFallbackCase{"InTheRuntimesFolder", "rt", false, 998, "MissingValueFailure\r\n"},
        WideFallbackCase{"InTheVersionFolder", "rt/hotspot/x64/17.0.2", false, 998,
                         "StateFailure: Jre version directory contains multiple directories!\r\n"},
        // A bin folder among them makes the version folder itself the home.
        WideFallbackCase{"InTheVersionFolderBesideBin", "rt/hotspot/x64/17.0.2", true, 9, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Link loops. Only the host can make them: Wine creates no symbolic links.

// Public, so that the cases of a table can lay out their links.
class HostileLinkLoops : public ::testing::Test {
 public:
  void SetUp() override {
    if (kWindows) GTEST_SKIP() << "Wine cannot create symbolic links, so no loop can be built there";
    layOutRunnableInstallation(installation);
  }
  void link(const std::string& target, const std::string& relative) const {
    fs::create_symlink(target, installation.path(relative));
  }
  std::string text(const std::string& relative) const { return encodeUtf8(installation.text(relative)); }

  Installation installation;
};

// How each link loop in or at the runtimes folder is met. Links inside the
// folder are never entered; a loop where a folder must be listed fails the
// start, naming the loop.
struct RuntimesLoopCase {
  const char* name;
  void (*layOut)(HostileLinkLoops&);
  int code;
  /// The runtime home started, or the folder the failure names.
  const char* named;
};

class HostileRuntimesFolderLoops : public HostileLinkLoops,
                                   public ::testing::WithParamInterface<RuntimesLoopCase> {};

TEST_P(HostileRuntimesFolderLoops, EndsWithTheLaunchersAnswer) {
  const RuntimesLoopCase& loop = GetParam();
  loop.layOut(*this);

  const WatchedStart start = startWatched(installation);
  if (loop.code == 9) {
    EXPECT_TRUE(endedWith(start.result, 9));
    expectChildOf(installation, loop.named);
  } else {
    const bool runtimesFolder = std::string(loop.named) == "rt";
    const std::string failure = runtimesFolder
                                    ? "StateFailure: Could not detect jre release files in directory '"
                                    : "StateFailure: Could not detect directories of path '";
    const std::string report = failure + text(loop.named) + "'!\r\n";
    EXPECT_TRUE(endedWith(start.result, loop.code, report));
  }
  EXPECT_EQ(start.changes, "");
}

INSTANTIATE_TEST_SUITE_P(
    HostileTrees, HostileRuntimesFolderLoops,
    ::testing::Values(RuntimesLoopCase{"LinkToItselfBesideTheRuntime",
                                       [](HostileLinkLoops& t) { t.link("loop", "rt/loop"); }, 9,
                                       "rt/jdk-17"},
                      RuntimesLoopCase{"LinkBackToTheRuntimesFolder",
                                       [](HostileLinkLoops& t) {
                                         t.installation.folder().mkdir("rt/vendor");
                                         t.link("..", "rt/vendor/up");
                                       },
                                       9, "rt/jdk-17"},
                      // The runtimes folder is the temporary folder itself, seen through
                      // the link; the runtime found below it keeps the link in its path.
                      RuntimesLoopCase{"RuntimesFolderLinksToItsParent",
                                       [](HostileLinkLoops& t) {
                                         fs::rename(t.installation.path("rt/jdk-17"),
                                                    t.installation.path("jdk-17"));
                                         fs::remove(t.installation.path("rt"));
                                         t.link(".", "rt");
                                       },
                                       9, "rt/jdk-17"},
                      RuntimesLoopCase{"RuntimesFolderLinksToItself",
                                       [](HostileLinkLoops& t) {
                                         fs::remove_all(t.installation.path("rt"));
                                         t.link("rt", "rt");
                                       },
                                       998, "rt"},
                      // Without a release file the fixed layout's version folder is listed.
                      RuntimesLoopCase{"VersionFolderLinksToItself",
                                       [](HostileLinkLoops& t) {
                                         fs::remove_all(t.installation.path("rt/jdk-17"));
                                         t.installation.folder().mkdir("rt/hotspot/x64");
                                         t.link("17.0.2", "rt/hotspot/x64/17.0.2");
                                       },
                                       998, "rt/hotspot/x64/17.0.2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HostileLinkLoops, FolderLinksInTheRecoveryTreeBecomeEmptyFolders) {
  installation.write("app/recovery/a/shipped.txt", "shipped");
  link("..", "app/recovery/a/up");
  link(installation.path("app/recovery").string(), "app/recovery/a/top");

  const WatchedStart start = startWatched(installation);
  EXPECT_TRUE(endedWith(start.result, 9));
  EXPECT_EQ(start.changes, "");
  const fs::path restored = installation.path(kLauncherFolder + "/a");
  EXPECT_EQ(entriesBelow(restored), (std::set<std::string>{"shipped.txt", "top", "up"}));
  EXPECT_EQ(readFile(restored / "shipped.txt"), "shipped");
  for (const char* name : {"up", "top"}) {
    EXPECT_EQ(fs::symlink_status(restored / name).type(), fs::file_type::directory) << name;
  }
}

TEST_F(HostileLinkLoops, LinkToItselfInTheRecoveryTreeEndsTheStart) {
  link("self", "app/recovery/self");
  const WatchedStart start = startWatched(installation);
  // The rest of the line is the host's own text for the loop.
  EXPECT_TRUE(endedWith(start.result, 998, "IoFailure: " + text("app/recovery/self") + ": "));
  EXPECT_EQ(start.changes, "");
}

TEST_F(HostileLinkLoops, SettingsFileThatLinksNowhereEndsTheStart) {
  for (const char* target : {"QuorvaneTessfold.ini", "missing.ini"}) {
    SCOPED_TRACE(target);
    fs::remove(installation.path("app/QuorvaneTessfold.ini"));
    link(target, "app/QuorvaneTessfold.ini");
    const WatchedStart start = startWatched(installation);
    const std::string report =
        "StateFailure: Could not read ini file '" + text("app/QuorvaneTessfold.ini") + "'!\r\n";
    EXPECT_TRUE(endedWith(start.result, 998, report));
    EXPECT_EQ(start.changes, "");
  }
}

}  // namespace
}  // namespace tessfold::testkit
