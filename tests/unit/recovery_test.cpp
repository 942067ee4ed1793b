#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "base/text.h"
#include "core/exec.h"
#include "core/file_tree_walk.h"
#include "core/run_state.h"
#include "platform_fixtures.h"
#include "temp_folder.h"

namespace tessfold {
namespace {

namespace fs = std::filesystem;
using testkit::FakeError;
using testkit::FakeOperation;

/// Every entry below a folder: files with their content, folders as "<dir>",
/// symbolic links as "-> target".
std::map<std::string, std::string> snapshot(const fs::path& root) {
  std::map<std::string, std::string> entries;
  if (!fs::exists(fs::symlink_status(root))) return entries;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string relative = fs::relative(it->path(), root).generic_string();
    if (it->is_symlink()) {
      entries[relative] = "-> " + fs::read_symlink(it->path()).generic_string();
    } else if (it->is_directory()) {
      entries[relative] = "<dir>";
    } else {
      std::ifstream in(it->path(), std::ios::binary);
      entries[relative] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return entries;
}

std::vector<std::string> diagnosticLines(const RunState& run) {
  std::vector<std::string> lines;
  for (const auto& line : run.messages) lines.push_back(line ? encodeUtf8(*line) : "null");
  return lines;
}

// A launcher in bin/ of a real temporary folder whose installation root is
// inst/, so that the launcher folder is inst/QUORVANE/Tessfold/launcher.
class RecoveryTest : public ::testing::Test {
 protected:
  RecoveryTest() {
    environment.executable = disk.text() + u"\\bin\\QuorvaneTessfold.exe";
    disk.write("bin/QuorvaneTessfold.ini",
               "com.quorvane.tessfold.root=" + encodeUtf8(disk.text()) + "\\inst\n");
  }

  void recover() { Exec(run, std::vector<Text>{}).recoverMissingFiles(); }

  fs::path recovery() const { return disk.native() / "bin" / "recovery"; }
  fs::path launcher() const { return disk.native() / "inst" / "QUORVANE" / "Tessfold" / "launcher"; }
  std::string launcherText() const {
    return encodeUtf8(disk.text()) + "\\inst\\QUORVANE\\Tessfold\\launcher";
  }

  testkit::TempFolder disk;
  testkit::FakeEnvironment environment;
  Platform onDisk = testkit::mixedPlatform(hostPlatform(), {.environment = &environment});
  RunState run{onDisk};
};

TEST_F(RecoveryTest, RestoresWhatIsMissingAndReplacesNothing) {
  disk.write("bin/recovery/quorvane-tessfold.jar", "jar");
  disk.write("bin/recovery/config/launch4j.ini", "shipped ini");
  disk.write("bin/recovery/lib/deep/a.jar", "a");
  disk.write("bin/recovery/lib/b.jar", "b");
  disk.mkdir("bin/recovery/plugins");
  disk.write("bin/recovery/data", "a file whose counterpart is a folder");
  disk.write("inst/QUORVANE/Tessfold/launcher/config/launch4j.ini", "edited by the user");
  disk.write("inst/QUORVANE/Tessfold/launcher/lib/b.jar", "newer b");
  disk.write("inst/QUORVANE/Tessfold/launcher/own.txt", "not in the recovery tree");
  disk.mkdir("inst/QUORVANE/Tessfold/launcher/data");
  const auto before = snapshot(launcher());
  const auto recoveryBefore = snapshot(recovery());

  recover();

  auto expected = before;
  expected["quorvane-tessfold.jar"] = "jar";
  expected["lib/deep"] = "<dir>";
  expected["lib/deep/a.jar"] = "a";
  expected["plugins"] = "<dir>";
  EXPECT_EQ(snapshot(launcher()), expected);
  EXPECT_EQ(snapshot(recovery()), recoveryBefore);
  EXPECT_EQ(diagnosticLines(run),
            (std::vector<std::string>{"rootDir=" + encodeUtf8(disk.text()) + "\\inst",
                                      "tessfoldDir=" + encodeUtf8(disk.text()) + "\\inst\\QUORVANE\\Tessfold",
                                      "launcherDir=" + launcherText()}));
}

TEST_F(RecoveryTest, MissingLauncherFolderIsRebuiltWithItsParents) {
  disk.write("bin/recovery/config/launch4j.ini", "ini");
  disk.mkdir("bin/recovery/empty");
  recover();
  EXPECT_EQ(snapshot(disk.native() / "inst"),
            (std::map<std::string, std::string>{{"QUORVANE", "<dir>"},
                                                {"QUORVANE/Tessfold", "<dir>"},
                                                {"QUORVANE/Tessfold/launcher", "<dir>"},
                                                {"QUORVANE/Tessfold/launcher/config", "<dir>"},
                                                {"QUORVANE/Tessfold/launcher/config/launch4j.ini", "ini"},
                                                {"QUORVANE/Tessfold/launcher/empty", "<dir>"}}));
}

TEST_F(RecoveryTest, EmptyRecoveryFolderMakesOnlyTheLauncherFolder) {
  disk.mkdir("bin/recovery");
  recover();
  EXPECT_TRUE(fs::is_directory(launcher()));
  EXPECT_TRUE(fs::is_empty(launcher()));
}

TEST_F(RecoveryTest, MissingRecoveryFolderFailsNamingIt) {
  try {
    recover();
    FAIL() << "no failure";
  } catch (const NoSuchFileFailure& failure) {
    EXPECT_EQ(failure.message(), disk.text() + u"\\bin\\recovery");
  }
  EXPECT_FALSE(fs::exists(disk.native() / "inst"));
}

// A name that cannot be one element of a path cannot be restored under that
// name: the walk fails, naming the entry, and makes nothing for it. Windows
// keeps a trailing blank only in the long path form, and Wine lists such a
// name as it is.
TEST_F(RecoveryTest, EntryThatIsNotOnePlainNameFailsNamingIt) {
  const struct {
    std::string name;  // below the recovery folder
    const char16_t* reason;
    char16_t refused;
  } cases[] = {
      {"lib/trailing ", u"Trailing char < >", u' '},
#ifndef _WIN32
      {"notes?.txt", u"Illegal char <?>", u'?'},
      {"z:jar", u"Illegal char <:>", u':'},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    disk.writeExact("bin/recovery/" + c.name, "shipped");
    Text entry = disk.text() + u"\\bin\\recovery\\" + decodeUtf8(c.name);
    std::replace(entry.begin(), entry.end(), u'/', u'\\');
    try {
      recover();
      ADD_FAILURE() << "no failure";
    } catch (const PathSyntaxFailure& failure) {
      EXPECT_EQ(failure.message(),
                Text(c.reason) + u" at index " + decimalUnsigned(entry.rfind(c.refused)) + u": " + entry);
    }
    for (const auto& [name, content] : snapshot(launcher())) EXPECT_EQ(content, "<dir>") << name;
    testkit::removeTree(recovery());
  }
}

TEST_F(RecoveryTest, RecoveryThatIsAFileIsCopiedOnlyToAMissingLauncherFolder) {
  disk.write("bin/recovery", "a lone file");
  disk.mkdir("inst/QUORVANE/Tessfold");
  recover();
  EXPECT_EQ(disk.read("inst/QUORVANE/Tessfold/launcher"), "a lone file");

  disk.write("bin/recovery", "changed");
  recover();
  EXPECT_EQ(disk.read("inst/QUORVANE/Tessfold/launcher"), "a lone file");
}

TEST_F(RecoveryTest, FolderWhoseCounterpartIsAFileFailsAtItsFirstFile) {
  disk.write("bin/recovery/config/launch4j.ini", "ini");
  disk.write("inst/QUORVANE/Tessfold/launcher/config", "a file named config");
  EXPECT_THROW(recover(), IoFailure);
  EXPECT_EQ(disk.read("inst/QUORVANE/Tessfold/launcher/config"), "a file named config");
}

#ifndef _WIN32
// Symbolic links on the real disk; Wine cannot make them.
TEST_F(RecoveryTest, LinksAreCopiedAsWhatTheyLeadTo) {
  disk.write("outside/file.txt", "linked content");
  disk.write("outside/folder/inner.txt", "never walked");
  disk.mkdir("bin/recovery");
  fs::create_symlink(disk.native() / "outside/file.txt", recovery() / "file-link");
  fs::create_directory_symlink(disk.native() / "outside/folder", recovery() / "folder-link");
  recover();
  EXPECT_EQ(disk.read("inst/QUORVANE/Tessfold/launcher/file-link"), "linked content");
  EXPECT_FALSE(fs::is_symlink(launcher() / "file-link"));
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(launcher() / "folder-link")));
  EXPECT_TRUE(fs::is_empty(launcher() / "folder-link"));
}

TEST_F(RecoveryTest, DanglingLinkInTheRecoveryTreeFails) {
  disk.mkdir("bin/recovery");
  fs::create_symlink(disk.native() / "nowhere", recovery() / "dangling");
  EXPECT_THROW(recover(), IoFailure);
  EXPECT_FALSE(fs::exists(fs::symlink_status(launcher() / "dangling")));
}

TEST_F(RecoveryTest, DanglingLinkAtTheTargetStays) {
  disk.write("bin/recovery/app.jar", "jar");
  disk.mkdir("inst/QUORVANE/Tessfold/launcher");
  fs::create_symlink(disk.native() / "nowhere", launcher() / "app.jar");
  EXPECT_NO_THROW(recover());
  EXPECT_EQ(fs::read_symlink(launcher() / "app.jar"), disk.native() / "nowhere");
  EXPECT_FALSE(fs::exists(disk.native() / "nowhere"));
}
#endif

// Junctions, denied access and failures at one path, which a Linux disk
// cannot show: the launcher at C:\app\bin, its launcher folder C:\inst\QUORVANE\Tessfold\launcher.
class RecoveryOnFakeTest : public testkit::FakePlatformTest {
 protected:
  static constexpr char16_t kRecovery[] = u"C:\\app\\bin\\recovery";
  static constexpr char16_t kLauncher[] = u"C:\\inst\\QUORVANE\\Tessfold\\launcher";

  RecoveryOnFakeTest() {
    files.addFile(u"C:\\app\\bin\\QuorvaneTessfold.ini", "com.quorvane.tessfold.root=C:\\inst\n");
  }

  void recover() { Exec(run, std::vector<Text>{}).recoverMissingFiles(); }
  static Text recovery(const Text& relative) { return Text(kRecovery) + u"\\" + relative; }
  static Text launcher(const Text& relative) { return Text(kLauncher) + u"\\" + relative; }
};

// Records what the walk calls, in order.
class RecordingVisitor final : public TreeVisitor {
 public:
  void preVisitDirectory(const Path& folder) override {
    calls.push_back("folder " + encodeUtf8(folder.text()));
  }
  void visitFile(const Path& entry, const FileAttributes&) override {
    calls.push_back("entry " + encodeUtf8(entry.text()));
  }
  std::vector<std::string> calls;
};

TEST_F(RecoveryOnFakeTest, WalkGoesDepthFirstInListingOrderAndFollowsNoSymbolicLink) {
  files.addFile(recovery(u"b.txt"));
  files.addFile(recovery(u"a\\x.txt"));
  files.addSymlink(recovery(u"folder-link"), u"C:\\shared", true);
  files.addJunction(recovery(u"junction"), u"C:\\shared");
  files.addFile(recovery(u"A.txt"));
  files.addFile(u"C:\\shared\\s.txt");
  RecordingVisitor visitor;
  walkFileTree(files, Path::parse(kRecovery), visitor);
  EXPECT_EQ(visitor.calls, (std::vector<std::string>{
                               "folder C:\\app\\bin\\recovery",
                               "entry C:\\app\\bin\\recovery\\b.txt",
                               "folder C:\\app\\bin\\recovery\\a",
                               "entry C:\\app\\bin\\recovery\\a\\x.txt",
                               "entry C:\\app\\bin\\recovery\\folder-link",
                               "folder C:\\app\\bin\\recovery\\junction",
                               "entry C:\\app\\bin\\recovery\\junction\\s.txt",
                               "entry C:\\app\\bin\\recovery\\A.txt",
                           }));
  EXPECT_EQ(files.openListings(), 0);
}

TEST_F(RecoveryOnFakeTest, JunctionIsWalkedIntoAndItsFilesRestored) {
  files.addFile(u"C:\\shared\\lib\\s.jar", "s");
  files.addJunction(recovery(u"lib"), u"C:\\shared\\lib");
  files.addJunction(recovery(u"again"), u"C:\\shared");  // reaches lib twice, but loops nowhere
  recover();
  EXPECT_EQ(files.content(launcher(u"lib\\s.jar")), "s");
  EXPECT_EQ(files.content(launcher(u"again\\lib\\s.jar")), "s");
}

// A volume that reports no file ids gives every folder the same identity: a
// plain subfolder is still a new folder, since only a reparse point can lead
// back, so the whole tree is restored.
TEST_F(RecoveryOnFakeTest, NestedFoldersAreRestoredWhereEveryIdentityIsZero) {
  files.setIdentitiesZero(true);
  files.addFile(recovery(u"config\\launch4j.ini"), "ini");
  files.addFile(recovery(u"lib\\deep\\deeper\\a.jar"), "a");
  files.addFolder(recovery(u"lib\\empty"));
  recover();
  EXPECT_EQ(files.content(launcher(u"config\\launch4j.ini")), "ini");
  EXPECT_EQ(files.content(launcher(u"lib\\deep\\deeper\\a.jar")), "a");
  EXPECT_EQ(files.names(launcher(u"lib\\empty")), std::vector<Text>{});
  EXPECT_TRUE(files.exists(launcher(u"lib\\empty")));
  EXPECT_EQ(files.openListings(), 0);
}

TEST_F(RecoveryOnFakeTest, SymbolicLinkToAFolderGivesAnEmptyFolder) {
  files.addFile(u"C:\\shared\\s.txt", "s");
  files.addSymlink(recovery(u"linked"), u"C:\\shared", true);
  files.addFile(launcher(u"blocked"), "a file where a folder would go");
  files.addSymlink(recovery(u"blocked\\linked"), u"C:\\shared", true);
  EXPECT_THROW(recover(), IoFailure);
  EXPECT_EQ(files.names(launcher(u"linked")), std::vector<Text>{});
  EXPECT_TRUE(files.exists(launcher(u"linked")));
}

TEST_F(RecoveryOnFakeTest, JunctionLoopEndsWithAStateFailureNamingIt) {
  files.addFile(recovery(u"sub\\f.txt"), "f");
  files.addJunction(recovery(u"sub\\loop"), kRecovery);
  try {
    recover();
    FAIL() << "no failure";
  } catch (const StateFailure& failure) {
    EXPECT_EQ(failure.message(),
              u"Folder link 'C:\\app\\bin\\recovery\\sub\\loop' leads back into 'C:\\app\\bin\\recovery'!");
  }
  EXPECT_EQ(files.openListings(), 0);
  EXPECT_EQ(files.content(launcher(u"sub\\f.txt")), "f");
}

TEST_F(RecoveryOnFakeTest, LoopThroughAParentFolderIsCaughtToo) {
  files.addFile(recovery(u"sub\\f.txt"), "f");
  files.addJunction(recovery(u"sub\\up"), u"C:\\app\\bin");
  EXPECT_THROW(recover(), StateFailure);
  EXPECT_EQ(files.openListings(), 0);
}

struct WalkFailureCase {
  const char* name;
  const char16_t* path;  // below the recovery folder
  FakeOperation operation;
};

class RecoveryFailureTest : public RecoveryOnFakeTest,
                            public ::testing::WithParamInterface<WalkFailureCase> {};

TEST_P(RecoveryFailureTest, EndsTheStartWithThePlatformsFailure) {
  files.addFile(recovery(u"sub\\f.txt"), "f");
  files.inject(recovery(GetParam().path), GetParam().operation, FakeError::AccessDenied);
  EXPECT_THROW(recover(), AccessDeniedFailure);
  EXPECT_EQ(files.openListings(), 0);
  EXPECT_FALSE(files.exists(launcher(u"sub\\f.txt")));
}

INSTANTIATE_TEST_SUITE_P(
    Walk, RecoveryFailureTest,
    ::testing::Values(WalkFailureCase{"EntryAttributes", u"sub\\f.txt", FakeOperation::Attributes},
                      WalkFailureCase{"Listing", u"sub", FakeOperation::OpenListing},
                      WalkFailureCase{"ReadingTheListing", u"sub", FakeOperation::ReadEntry},
                      WalkFailureCase{"Copy", u"sub\\f.txt", FakeOperation::Copy}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecoveryOnFakeTest, UnreadableTargetCountsAsMissingAndIsNotReplaced) {
  files.addFile(recovery(u"f.txt"), "shipped");
  files.addFile(launcher(u"f.txt"), "user's");
  files.inject(launcher(u"f.txt"), FakeOperation::Attributes, FakeError::AccessDenied);
  EXPECT_NO_THROW(recover());
  EXPECT_EQ(files.content(launcher(u"f.txt")), "user's");
}

TEST_F(RecoveryOnFakeTest, FolderThatCannotBeMadeIsNotReportedItself) {
  files.addFolder(recovery(u"empty"));
  files.inject(launcher(u"empty"), FakeOperation::CreateFolder, FakeError::AccessDenied);
  EXPECT_NO_THROW(recover());
  EXPECT_FALSE(files.exists(launcher(u"empty")));
}

TEST_F(RecoveryOnFakeTest, MissingRootSettingEndsTheStart) {
  files.addFile(u"C:\\app\\bin\\QuorvaneTessfold.ini", "other=1\n");
  files.addFile(recovery(u"f.txt"), "f");
  EXPECT_THROW(recover(), MissingValueFailure);
}

}  // namespace
}  // namespace tessfold
