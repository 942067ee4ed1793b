#include <gtest/gtest.h>

#include <filesystem>

#include "core/exec.h"
#include "platform_fixtures.h"
#include "temp_folder.h"

namespace tessfold {
namespace {

// The executable folder is computed before anything else: these tests ask
// for it directly, on a launcher object made without its constructor's read.
class ExecDirTest : public testkit::FakePlatformTest {
 protected:
  // The link tests replace the folder C:\app\bin by a link or junction.
  ExecDirTest() { files.addFile(u"C:\\app\\bin\\QuorvaneTessfold.ini", "k=v\n"); }
  Text execDir() { return Exec(run, {}).getExecDir().text(); }
};

TEST_F(ExecDirTest, IsTheFolderOfTheExecutable) { EXPECT_EQ(execDir(), u"C:\\app\\bin"); }

TEST_F(ExecDirTest, FollowsOneSymbolicLinkAtTheFolderItself) {
  const struct {
    const char* what;
    Text target;
    Text folder;
  } cases[] = {
      {"absolute target", u"D:\\real\\bin", u"D:\\real\\bin"},
      {"relative target, against the folder that holds the link", u"..\\real", u"C:\\real"},
      {"relative target below the holder, normalised", u"real\\.\\bin", u"C:\\app\\real\\bin"},
      {"rooted target, on the link's drive", u"\\real\\bin", u"C:\\real\\bin"},
  };
  for (const Text folder : {u"D:\\real\\bin", u"C:\\real", u"C:\\app\\real\\bin", u"C:\\real\\bin"}) {
    files.addFile(folder + u"\\QuorvaneTessfold.ini", "k=v\n");
  }
  for (const auto& c : cases) {
    files.remove(u"C:\\app\\bin");
    files.addSymlink(u"C:\\app\\bin", c.target, true);
    EXPECT_EQ(execDir(), c.folder) << c.what;
  }
}

TEST_F(ExecDirTest, FollowsOnlyOneLevel) {
  files.remove(u"C:\\app\\bin");
  files.addSymlink(u"C:\\app\\bin", u"C:\\second", true);
  files.addSymlink(u"C:\\second", u"D:\\real", true);
  files.addFile(u"D:\\real\\QuorvaneTessfold.ini", "k=v\n");
  EXPECT_EQ(execDir(), u"C:\\second");
}

TEST_F(ExecDirTest, AJunctionIsNoLink) {
  files.remove(u"C:\\app\\bin");
  files.addJunction(u"C:\\app\\bin", u"D:\\real");
  files.addFile(u"D:\\real\\QuorvaneTessfold.ini", "k=v\n");
  EXPECT_EQ(execDir(), u"C:\\app\\bin");
}

TEST_F(ExecDirTest, UnreadableLinkLeavesTheFolderWithoutAWord) {
  files.remove(u"C:\\app\\bin");
  files.addSymlink(u"C:\\app\\bin", u"D:\\real", true);
  files.addFile(u"D:\\real\\QuorvaneTessfold.ini", "k=v\n");
  files.inject(u"C:\\app\\bin", testkit::FakeOperation::LinkTarget, testkit::FakeError::AccessDenied);
  EXPECT_EQ(execDir(), u"C:\\app\\bin");
  files.inject(u"C:\\app\\bin", testkit::FakeOperation::Attributes, testkit::FakeError::Other);
  EXPECT_EQ(execDir(), u"C:\\app\\bin");
}

TEST_F(ExecDirTest, AbsentLocationIsAMissingValue) {
  env.executable.reset();
  try {
    Exec exec(run, {});
    ADD_FAILURE() << "no failure";
  } catch (const MissingValueFailure& failure) {
    EXPECT_FALSE(failure.message());
    ASSERT_GE(failure.frames().size(), 1u);
    EXPECT_EQ(failure.frames().front().operation, "getExecDir");
  }
}

TEST_F(ExecDirTest, LocationThatIsNoPathIsAStateFailureWithItsCause) {
  env.executable = u"C:\\app\\b|n\\QuorvaneTessfold.exe";
  try {
    Exec exec(run, {});
    ADD_FAILURE() << "no failure";
  } catch (const StateFailure& failure) {
    EXPECT_EQ(failure.message(), u"Could not detect executable directory!");
    ASSERT_NE(failure.cause(), nullptr);
    EXPECT_STREQ(failure.cause()->kindName(), "PathSyntaxFailure");
  }
}

TEST_F(ExecDirTest, IsComputedOnce) {
  Exec exec(run, {});
  env.executable = u"D:\\other\\QuorvaneTessfold.exe";
  files.addSymlink(u"C:\\app\\bin2", u"D:\\x", true);
  EXPECT_EQ(exec.getExecDir().text(), u"C:\\app\\bin");
}

// Real links on the host's own file system, with the executable's location
// given by the test: the host reports its own executable with links resolved.
class ExecDirOnRealLinks : public ::testing::Test {
 protected:
  // Whether the host can make a folder link here (Wine cannot: it reports
  // success and makes nothing).
  bool link(const std::filesystem::path& target, std::string_view name) {
    const std::filesystem::path at = folder.native() / name;
    std::error_code error;
    std::filesystem::create_directory_symlink(target, at, error);
    return !error && std::filesystem::is_symlink(at);
  }
  Text execDirOf(std::string_view folderName) {
    environment.executable =
        testkit::TempFolder::textOf(folder.native() / folderName / "QuorvaneTessfold.exe");
    return Exec(run, {}).getExecDir().text();
  }

  testkit::TempFolder folder;
  testkit::FakeEnvironment environment;
  Platform mixed = testkit::mixedPlatform(hostPlatform(), {.environment = &environment});
  RunState run{mixed};
};

TEST_F(ExecDirOnRealLinks, FollowsAbsoluteAndRelativeLinksOneLevel) {
  folder.write("real/bin/QuorvaneTessfold.ini", "k=v\n");
  if (!link(folder.native() / "real" / "bin", "absolute") || !link("real/bin", "relative") ||
      !link(folder.native() / "absolute", "chain")) {
    GTEST_SKIP() << "this host cannot make symbolic links";
  }
  const Text real = folder.text() + u"\\real\\bin";
  EXPECT_EQ(execDirOf("absolute"), real);
  EXPECT_EQ(execDirOf("relative"), real);
  EXPECT_EQ(execDirOf("chain"), folder.text() + u"\\absolute");
}

}  // namespace
}  // namespace tessfold
