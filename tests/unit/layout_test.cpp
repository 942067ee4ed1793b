#include <gtest/gtest.h>

#include <filesystem>

#include "base/text.h"
#include "core/exec.h"
#include "core/run_state.h"
#include "path/path.h"
#include "platform_fixtures.h"
#include "temp_folder.h"

namespace tessfold {
namespace {

using Lines = std::vector<std::optional<Text>>;

class LayoutTest : public testkit::FakePlatformTest {
 protected:
  void settings(std::string content) {
    files.addFile(u"C:\\app\\bin\\QuorvaneTessfold.ini", std::move(content));
  }
  const Lines& lines() { return run.messages; }
};

TEST_F(LayoutTest, FoldersBelowTheInstallationRoot) {
  settings("com.quorvane.tessfold.root=C:/inst\n");
  Exec exec(run, {});
  EXPECT_EQ(exec.getTessfoldDir().text(), u"C:\\inst\\QUORVANE\\Tessfold");
  EXPECT_EQ(exec.getLauncherDir().text(), u"C:\\inst\\QUORVANE\\Tessfold\\launcher");
  EXPECT_EQ(exec.getLauncherJar(), u"C:\\inst\\QUORVANE\\Tessfold\\launcher\\quorvane-tessfold.jar");
}

TEST_F(LayoutTest, ProductFolderBelowADriveRoot) {
  settings("com.quorvane.tessfold.root=D:\\\n");
  EXPECT_EQ(Exec(run, {}).getTessfoldDir().text(), u"D:\\QUORVANE\\Tessfold");
}

TEST_F(LayoutTest, EachFolderIsLoggedOnceInTheOrderOfFirstUse) {
  settings("com.quorvane.tessfold.root=C:\\inst\ncom.quorvane.tessfold.java.dir=%E%\\rt\n");
  env.set(u"E", u"D:\\java");
  Exec exec(run, {});
  exec.getLauncherDir();
  exec.getJavaDir();
  exec.getRootDir();
  exec.getTessfoldDir();
  exec.getLauncherDir();
  exec.getJavaDir();
  exec.getLauncherJar();
  EXPECT_EQ(lines(), (Lines{u"rootDir=C:\\inst", u"tessfoldDir=C:\\inst\\QUORVANE\\Tessfold",
                            u"launcherDir=C:\\inst\\QUORVANE\\Tessfold\\launcher", u"javaDir=D:\\java\\rt"}));
  EXPECT_EQ(&exec.getRootDir(), &exec.getRootDir());
}

TEST_F(LayoutTest, MissingKeyFailsAndLogsNothing) {
  settings("com.quorvane.tessfold.java.dir=C:\\rt\n");
  Exec exec(run, {});
  EXPECT_THROW(exec.getLauncherDir(), MissingValueFailure);
  EXPECT_THROW(exec.getRootDir(), MissingValueFailure);
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(exec.getJavaDir().text(), u"C:\\rt");
  EXPECT_EQ(lines(), (Lines{u"javaDir=C:\\rt"}));
}

class LogDirTest : public LayoutTest {
 protected:
  LogDirTest() {
    settings("a=1\n");
    env.set(u"TEMP", u"C:\\Users\\u\\AppData\\Local\\Temp");
  }
  Text logDir() { return Exec(run, {}).getLogDir().text(); }
};

TEST_F(LogDirTest, IsCreatedBelowLocalAppData) {
  files.addFolder(u"C:\\Users\\u\\AppData\\Local");
  for (const Text localAppData : {u"C:\\Users\\u\\AppData\\Local", u"C:\\Users\\u\\AppData\\Local\\"}) {
    env.set(u"LOCALAPPDATA", localAppData);
    EXPECT_EQ(logDir(), u"C:\\Users\\u\\AppData\\Local\\QUORVANE\\Tessfold\\log");
    EXPECT_TRUE(files.exists(u"C:\\Users\\u\\AppData\\Local\\QUORVANE\\Tessfold\\log"));
  }
  EXPECT_TRUE(lines().empty());
}

TEST_F(LogDirTest, IsNeitherNormalisedNorMadeAbsolute) {
  env.set(u"LOCALAPPDATA", u"C:\\Users\\u\\.\\Local");
  EXPECT_EQ(logDir(), u"C:\\Users\\u\\.\\Local\\QUORVANE\\Tessfold\\log");
}

TEST_F(LogDirTest, FallsBackToTempWhenTheFolderCannotBeMade) {
  env.set(u"LOCALAPPDATA", u"C:\\Users\\u\\AppData\\Local");
  files.addFile(u"C:\\Users\\u\\AppData\\Local\\QUORVANE\\Tessfold\\log");
  EXPECT_EQ(logDir(), u"C:\\Users\\u\\AppData\\Local\\Temp");
  EXPECT_FALSE(files.exists(u"C:\\Users\\u\\AppData\\Local\\Temp"));

  files.remove(u"C:\\Users\\u\\AppData\\Local\\QUORVANE\\Tessfold\\log");
  files.inject(u"C:\\Users\\u\\AppData\\Local\\QUORVANE\\Tessfold\\log", testkit::FakeOperation::CreateFolder,
               testkit::FakeError::AccessDenied);
  env.set(u"TEMP", u"temp");
  EXPECT_EQ(logDir(), u"C:\\work\\temp");
}

TEST_F(LogDirTest, AbsentVariablesAreMissingValues) {
  env.unset(u"LOCALAPPDATA");
  EXPECT_THROW(logDir(), MissingValueFailure);

  env.set(u"LOCALAPPDATA", u"Q:\\nowhere");  // no such drive: the folder cannot be made
  env.unset(u"TEMP");
  EXPECT_THROW(logDir(), MissingValueFailure);
}

TEST_F(LogDirTest, InvalidLocalAppDataIsAPathSyntaxFailure) {
  env.set(u"LOCALAPPDATA", u"C:\\a|b");
  EXPECT_THROW(logDir(), PathSyntaxFailure);
}

// An empty LOCALAPPDATA names a relative folder: the system creates it below
// the process's working folder, and the launcher hands it on relative.
TEST(LogDirOnHost, EmptyLocalAppDataIsMadeBelowTheWorkingFolderAndStaysRelative) {
  testkit::TempFolder folder;
  folder.write("QuorvaneTessfold.ini", "a=1\n");
  testkit::FakeEnvironment environment;
  environment.executable = folder.text() + u"\\QuorvaneTessfold.exe";
  environment.working = folder.text();
  environment.set(u"LOCALAPPDATA", u"");
  environment.set(u"TEMP", folder.text() + u"\\temp");
  Platform mixed = testkit::mixedPlatform(hostPlatform(), {.environment = &environment});
  RunState run{mixed};
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.native());
  Text logDir;
  try {
    logDir = Exec(run, {}).getLogDir().text();
  } catch (...) {
    logDir = u"failed";
  }
  std::filesystem::current_path(previous);
  EXPECT_EQ(logDir, u"QUORVANE\\Tessfold\\log");
  EXPECT_TRUE(std::filesystem::is_directory(folder.native() / "QUORVANE" / "Tessfold" / "log"));
}

}  // namespace
}  // namespace tessfold
