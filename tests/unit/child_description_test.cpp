// The child's command line and description, and the launch sequence around
// them, over the in-memory platform.
#include <gtest/gtest.h>

#include "base/text.h"
#include "core/child.h"
#include "core/exec.h"
#include "core/launch.h"
#include "core/run_state.h"
#include "platform_fixtures.h"

namespace tessfold {
namespace {

using Texts = std::vector<Text>;

class ChildDescriptionTest : public testkit::FakePlatformTest {
 protected:
  ChildDescriptionTest() {
    files.addFile(u"C:\\app\\bin\\QuorvaneTessfold.ini",
                  "com.quorvane.tessfold.root=C:\\inst\ncom.quorvane.tessfold.java.dir=C:\\rt\n");
    files.addFolder(u"C:\\app\\bin\\recovery");
    launch4j(
        "-Xmx512m\n-Dcom.quorvane.tessfold.java.vm.id=hotspot\n-Dcom.quorvane.tessfold.java.version=17.0."
        "2\n");
    files.addFile(u"C:\\rt\\jdk-17\\release", "JAVA_VERSION=\"17.0.9\"\nJVM_VARIANT=\"Hotspot\"\n");
    env.set(u"LOCALAPPDATA", u"C:\\Users\\u\\AppData\\Local");
  }

  void launch4j(const std::string& content) {
    files.addFile(u"C:\\inst\\QUORVANE\\Tessfold\\launcher\\config\\launch4j.ini", content);
  }
  void settings(const std::string& content) { files.addFile(u"C:\\app\\bin\\QuorvaneTessfold.ini", content); }

  static Texts tail(const Texts& command) { return Texts(command.begin() + 4, command.end()); }
};

TEST_F(ChildDescriptionTest, CommandLineInItsOrder) {
  Exec exec(run, {u"--open", u"a b", u""});
  EXPECT_EQ(exec.build(), (Texts{
                              u"C:\\rt\\jdk-17\\bin\\javaw.exe",
                              u"-Xmx512m",
                              u"-Dcom.quorvane.tessfold.java.vm.id=hotspot",
                              u"-Dcom.quorvane.tessfold.java.version=17.0.2",
                              u"-Dcom.quorvane.tessfold.java.dir=C:\\rt",
                              u"-Dcom.quorvane.tessfold.root=C:\\inst",
                              u"-Dcom.quorvane.tessfold.setup.version=1.1.19_#4a6eb6d",
                              u"-cp",
                              u"C:\\inst\\QUORVANE\\Tessfold\\launcher\\quorvane-tessfold.jar",
                              u"com.quorvane.velcard.main.Launcher",
                              u"--open",
                              u"a b",
                              u"",
                          }));
}

TEST_F(ChildDescriptionTest, SetupVersionFromTheSettingsOrNoneWhenBlank) {
  struct Case {
    std::string line;
    Texts expected;
  };
  const Case cases[] = {
      {"com.quorvane.tessfold.setup.version=2.0\n", {u"-Dcom.quorvane.tessfold.setup.version=2.0", u"-cp"}},
      {"com.quorvane.tessfold.setup.version= 2.0 \n",
       {u"-Dcom.quorvane.tessfold.setup.version= 2.0 ", u"-cp"}},
      {"com.quorvane.tessfold.setup.version=\n", {u"-cp"}},
      {"com.quorvane.tessfold.setup.version= \t\u3000\n", {u"-cp"}},
      // A no-break space is no white space: the value is not blank.
      {"com.quorvane.tessfold.setup.version=\u00A0\n",
       {u"-Dcom.quorvane.tessfold.setup.version=\u00A0", u"-cp"}},
  };
  for (const Case& c : cases) {
    settings("com.quorvane.tessfold.root=C:\\inst\ncom.quorvane.tessfold.java.dir=C:\\rt\n" + c.line);
    RunState caseRun{fake.platform};
    Exec exec(caseRun, {});
    const Texts command = exec.build();
    const auto root = std::find(command.begin(), command.end(), u"-Dcom.quorvane.tessfold.root=C:\\inst");
    ASSERT_NE(root, command.end());
    EXPECT_EQ(Texts(root + 1, root + 1 + c.expected.size()), c.expected) << c.line;
    // The process property keeps the built-in version whatever the settings say.
    EXPECT_EQ(caseRun.setupVersion, Text(kSetupVersion));
  }
}

TEST_F(ChildDescriptionTest, EnvironmentCopiedWithJavaHomeAndPathOnlyWhenSpelledPath) {
  env.variables = {{u"=C:", u"C:\\x"},
                   {u"Path", u"C:\\Windows"},
                   {u"JAVA_HOME", u"C:\\old"},
                   {u"java_home", u"C:\\other"},
                   {u"SystemRoot", u"C:\\Windows"}};
  Exec exec(run, {});
  const ChildDescription child = exec.createProcessBuilder();
  EXPECT_EQ(child.environment.at(u"=C:"), u"C:\\x");
  EXPECT_EQ(child.environment.at(u"JAVA_HOME"), u"C:\\rt\\jdk-17");
  EXPECT_EQ(child.environment.at(u"java_home"), u"C:\\other");
  EXPECT_EQ(child.environment.at(u"Path"), u"C:\\rt\\jdk-17\\bin;C:\\Windows");
  EXPECT_EQ(child.workingFolder, u"C:\\app\\bin");
  EXPECT_FALSE(child.outputFile.has_value());
  // The launcher's own environment is unchanged.
  EXPECT_EQ(*env.get(u"JAVA_HOME"), u"C:\\old");

  for (const Text& path : {Text(u"PATH"), Text(u"path")}) {
    env.variables = {{path, u"C:\\Windows"}};
    EXPECT_EQ(Exec(run, {}).createProcessBuilder().environment.at(path), u"C:\\Windows");
  }
  // A blank Path stays as it is; the no-break spaces are no white space.
  const struct {
    Text value;
    bool extended;
  } paths[] = {
      {u"", false}, {u"  ", false}, {u"\t\u3000", false}, {u"\u00A0", true}, {u"\u2007\u202F", true},
  };
  for (const auto& path : paths) {
    env.variables = {{u"Path", path.value}};
    const Text extended = u"C:\\rt\\jdk-17\\bin;" + path.value;
    EXPECT_EQ(Exec(run, {}).createProcessBuilder().environment.at(u"Path"),
              path.extended ? extended : path.value)
        << encodeUtf8(path.value);
  }
}

TEST_F(ChildDescriptionTest, CommandLineIsLoggedLastAndOnlyWhenTheDescriptionIsComplete) {
  Exec exec(run, {u"x"});
  const ChildDescription child = exec.createProcessBuilder();
  const auto& messages = run.messages;
  ASSERT_GE(messages.size(), child.command.size());
  const std::vector<std::optional<Text>> logged(messages.end() - child.command.size(), messages.end());
  EXPECT_EQ(logged, std::vector<std::optional<Text>>(child.command.begin(), child.command.end()));
  EXPECT_EQ(messages.front(), Text(u"javaDir=C:\\rt"));

  // No runtime at all: the description fails and logs no element.
  files.remove(u"C:\\rt\\jdk-17");
  files.addFolder(u"C:\\rt");
  RunState failingRun{fake.platform};
  Exec failing(failingRun, {});
  EXPECT_THROW(failing.createProcessBuilder(), MissingValueFailure);
  for (const auto& line : failingRun.messages) EXPECT_NE(line, Text(u"-cp"));
}

TEST_F(ChildDescriptionTest, LoggingSendsOutputToLauncherLogInTheLogFolder) {
  settings(
      "com.quorvane.tessfold.root=C:\\inst\ncom.quorvane.tessfold.java.dir=C:\\rt\ncom.quorvane.tessfold.log."
      "level=\n");
  Exec exec(run, {});
  const ChildDescription child = exec.createProcessBuilder();
  EXPECT_EQ(child.outputFile, Text(u"C:\\Users\\u\\AppData\\Local\\QUORVANE\\Tessfold\\log\\Launcher.log"));
  EXPECT_TRUE(files.exists(u"C:\\Users\\u\\AppData\\Local\\QUORVANE\\Tessfold\\log"));
}

TEST_F(ChildDescriptionTest, StartFailuresNameProgramAndFolder) {
  ChildDescription child;
  child.command = {u"C:/rt/bin/javaw.exe", u"a"};
  child.workingFolder = u"C:\\app\\bin";
  fake.processes.failure = u"CreateProcess error=2, The system cannot find the file specified";
  try {
    startChild(fake.processes, child);
    FAIL() << "started";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(*failure.message(),
              u"Cannot run program \"C:/rt/bin/javaw.exe\" (in directory \"C:\\app\\bin\"): "
              u"CreateProcess error=2, The system cannot find the file specified");
    ASSERT_NE(failure.cause(), nullptr);
    EXPECT_EQ(*failure.cause()->message(),
              u"CreateProcess error=2, The system cannot find the file specified");
  }

  child.command.push_back(Text(u"nul\0l", 5));
  try {
    startChild(fake.processes, child);
    FAIL() << "started";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(*failure.message(), u"invalid null character in command");
    EXPECT_EQ(failure.cause(), nullptr);
  }
}

int runLaunch(Platform& platform, Texts args) {
  try {
    launch(platform, [&] { return args; });
  } catch (const testkit::FakeExit& exit) {
    return exit.code;
  }
  return -1;
}

TEST_F(ChildDescriptionTest, LaunchEndsWithZeroWhileTheChildRunsAndNineWhenItEnded) {
  EXPECT_EQ(runLaunch(fake.platform, {u"a"}), 0);
  ASSERT_EQ(fake.processes.started.size(), 1u);
  EXPECT_EQ(fake.processes.started[0].command.back(), u"a");
  EXPECT_EQ(system.standardError, "");

  fake.processes.childAlive = false;
  EXPECT_EQ(runLaunch(fake.platform, {}), 9);
  EXPECT_EQ(system.standardError, "Could not start launcher (error='9'!\r\n");
}

TEST_F(ChildDescriptionTest, LaunchEndsWith998WhenAStepFails) {
  files.remove(u"C:\\app\\bin\\recovery");
  EXPECT_EQ(runLaunch(fake.platform, {}), 998);
  EXPECT_TRUE(fake.processes.started.empty());
  EXPECT_EQ(system.standardError.rfind("NoSuchFileFailure: C:\\app\\bin\\recovery\r\n", 0), 0u)
      << system.standardError;
}

}  // namespace
}  // namespace tessfold
