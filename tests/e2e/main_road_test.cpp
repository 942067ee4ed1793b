// The whole main road as a user starts it: settings, recovery, the runtime,
// and a real child (the recording program standing in for javaw.exe) that
// receives exactly the command line, environment, folder and streams.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "base/text.h"
#include "child_record.h"
#include "installation.h"
#include "program_run.h"

namespace tessfold::testkit {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::u16string>;

class MainRoad : public ::testing::Test {
 protected:
  MainRoad() {
    settings("");
    installation.folder().mkdir("app/recovery");
    installation.write("inst/QUORVANE/Tessfold/launcher/config/launch4j.ini",
                       "# JVM arguments\r\n-Xmx64m\r\n-Dcom.quorvane.tessfold.java.vm.id=hotspot\r\n"
                       "-Dcom.quorvane.tessfold.java.version=17.0.2\r\n\"-Dquoted=a b\"\r\n");
    installation.write("rt/jdk-17/release", "JAVA_VERSION=\"17.0.9\"\r\nJVM_VARIANT=\"Hotspot\"\r\n");
    fs::create_directories(installation.path("rt/jdk-17/bin"));
    fs::copy_file(testProgramFolder() / programFileName("recording_child"),
                  installation.path("rt/jdk-17/bin/javaw.exe"));
    installation.setVariable(u"TESSFOLD_RECORD", hostText(installation.path("record.txt")));
  }

  void settings(const std::string& extra) {
    installation.writeSettings(
        "com.quorvane.tessfold.root=..\\inst\r\ncom.quorvane.tessfold.java.dir=../rt\r\n" + extra);
  }

  // A path as the child's own system names it.
  static std::u16string hostText(const fs::path& path) {
#ifdef _WIN32
    return TempFolder::textOf(path);
#else
    return decodeUtf8(path.string());
#endif
  }

  ChildRecord received() { return awaitChildRecord(installation.path("record.txt")); }

  std::u16string home() const { return installation.text("rt") + u"\\jdk-17"; }

  Installation installation;
};

TEST_F(MainRoad, ChildGetsTheCommandLineEnvironmentAndFolder) {
  installation.setVariable(u"Path", u"C:\\Windows");
  const ProgramResult result = installation.run({u"--open", u"a b", u""});
  ASSERT_EQ(result.exitCode, 9) << result.standardError;
  const ChildRecord child = received();
  ASSERT_TRUE(child.complete);

  const Texts expectedArguments = {
      u"-Xmx64m",
      u"-Dcom.quorvane.tessfold.java.vm.id=hotspot",
      u"-Dcom.quorvane.tessfold.java.version=17.0.2",
#ifdef _WIN32
      u"-Dquoted=a b",  // the line's own quotes reach the child's C runtime
#else
      u"\"-Dquoted=a b\"",
#endif
      u"-Dcom.quorvane.tessfold.java.dir=" + installation.text("rt"),
      u"-Dcom.quorvane.tessfold.root=" + installation.text("inst"),
      u"-Dcom.quorvane.tessfold.setup.version=1.1.19_#4a6eb6d",
      u"-cp",
      installation.text("inst") + u"\\QUORVANE\\Tessfold\\launcher\\quorvane-tessfold.jar",
      u"com.quorvane.velcard.main.Launcher",
      u"--open",
      u"a b",
      u"",
  };
  ASSERT_FALSE(child.arguments.empty());
  EXPECT_EQ(Texts(child.arguments.begin() + 1, child.arguments.end()), expectedArguments);
#ifdef _WIN32
  // Quoted where needed, and a line that carries its own quotes passes unchanged.
  EXPECT_NE(child.commandLine.find(u" \"-Dquoted=a b\" "), std::u16string::npos)
      << encodeUtf8(child.commandLine);
  EXPECT_NE(child.commandLine.find(u" --open \"a b\" \"\""), std::u16string::npos)
      << encodeUtf8(child.commandLine);
#endif

  EXPECT_EQ(child.variable(u"JAVA_HOME"), home());
  EXPECT_EQ(child.variable(u"Path"), home() + u"\\bin;C:\\Windows");
  EXPECT_EQ(child.workingFolder, hostText(installation.appDir()));
  EXPECT_EQ(child.standardInput, "pipe");

  // No logging: no log file of the child's output, the error line for 9, and
  // an exit log that shows the layout and every element of the command line.
  EXPECT_FALSE(fs::exists(installation.path("local/QUORVANE/Tessfold/log/Launcher.log")));
  EXPECT_EQ(result.standardError, "Could not start launcher (error='9'!\r\n");
  const auto logs = installation.exitLogs();
  ASSERT_EQ(logs.size(), 1u);
  const std::string log = readFile(logs.front());
  const std::string head = "rootDir=" + encodeUtf8(installation.text("inst")) + "\ntessfoldDir=";
  EXPECT_EQ(log.rfind(head, 0), 0u) << log;
  EXPECT_NE(log.find("\n--open\na b\n\n-----------------------------------------------------------\n\nExit "
                     "code: '9'!\n"),
            std::string::npos)
      << log;
}

TEST_F(MainRoad, RunningChildGivesZeroAndRunsOn) {
  installation.setVariable(u"TESSFOLD_SLEEP_MS", u"5000");
  const ProgramResult result = installation.run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  EXPECT_EQ(result.standardError, "");
  EXPECT_TRUE(installation.exitLogs().empty());
  // The whole wait, and not longer: the launcher ends well before 2.9 s while
  // its child sleeps on.
  EXPECT_GE(result.elapsed.count(), 1900);
  EXPECT_LT(result.elapsed.count(), 2900);
  // The child runs on after the launcher ended, and ends by itself.
  const ChildRecord child = received();
  EXPECT_TRUE(child.complete);
}

TEST_F(MainRoad, SettingsReferToAVariableWhateverTheCaseOfItsName) {
  // The value rt replaces the executable folder's last element: the runtimes
  // folder is rt beside app.
  installation.writeSettings(
      "com.quorvane.tessfold.root=..\\inst\r\ncom.quorvane.tessfold.java.dir=%tessfold_rt%\r\n");
  installation.setVariable(u"TESSFOLD_RT", u"rt");
  const ProgramResult result = installation.run();
  ASSERT_EQ(result.exitCode, 9) << result.standardError;
  const ChildRecord child = received();
  ASSERT_TRUE(child.complete);
  EXPECT_EQ(child.variable(u"JAVA_HOME"), home());
}

TEST_F(MainRoad, LoggingSendsTheChildsOutputToLauncherLog) {
  settings("com.quorvane.tessfold.log.level=\r\n");
  installation.write("local/QUORVANE/Tessfold/log/Launcher.log", "old content that must go\n");
  installation.setVariable(u"TESSFOLD_STDOUT", u"out1|out2");
  installation.setVariable(u"TESSFOLD_STDERR", u"err1|err2");
  installation.setVariable(u"TESSFOLD_SLEEP_MS", u"3000");
  const ProgramResult result = installation.run();
  EXPECT_EQ(result.exitCode, 0) << result.standardError;
  // Logging on: the error line and an exit log for code 0 too.
  EXPECT_EQ(result.standardError, "Could not start launcher (error='0'!\r\n");
  ASSERT_EQ(installation.exitLogs().size(), 1u);
  EXPECT_NE(readFile(installation.exitLogs().front()).find("Exit code: '0'!\n"), std::string::npos);

  ASSERT_TRUE(received().complete);
  const std::string output = readFile(installation.path("local/QUORVANE/Tessfold/log/Launcher.log"));
  EXPECT_EQ(output.find("old content"), std::string::npos) << output;
  const auto at = [&](const char* text) { return output.find(text); };
  ASSERT_NE(at("err2"), std::string::npos) << output;
  EXPECT_LT(at("out1"), at("err1"));
  EXPECT_LT(at("err1"), at("out2"));
  EXPECT_LT(at("out2"), at("err2"));
}

#ifndef _WIN32
// Windows keeps the current folder of each drive in variables such as "=C:";
// the launcher's copy of its environment keeps such names as they are.
TEST_F(MainRoad, VariablesWhoseNamesBeginWithEqualsReachTheChildUnchanged) {
  installation.setVariable(u"=A", u"1");
  installation.setVariable(u"=B", u"2");
  const ProgramResult result = installation.run();
  ASSERT_EQ(result.exitCode, 9) << result.standardError;
  const ChildRecord child = received();
  ASSERT_TRUE(child.complete);
  EXPECT_EQ(child.variable(u"=A"), u"1");
  EXPECT_EQ(child.variable(u"=B"), u"2");
}

// Drive letters compare without regard to case: "z:/..." is the host's root too.
TEST_F(MainRoad, LowerCaseDriveZInTheSettingsIsTheHostsRoot) {
  installation.writeSettings("com.quorvane.tessfold.root=z:" + installation.path("inst").string() +
                             "\r\ncom.quorvane.tessfold.java.dir=z:" + installation.path("rt").string() +
                             "\r\n");
  const ProgramResult result = installation.run();
  ASSERT_EQ(result.exitCode, 9) << result.standardError;
  const ChildRecord child = received();
  ASSERT_TRUE(child.complete);
  EXPECT_EQ(child.variable(u"JAVA_HOME"), u"z" + home().substr(1));
}
#endif

TEST_F(MainRoad, ProgramThatCannotStartEndsWith998NamingIt) {
  fs::remove(installation.path("rt/jdk-17/bin/javaw.exe"));
  const ProgramResult result = installation.run();
  EXPECT_EQ(result.exitCode, observedExitCode(998));
  const std::string program = encodeUtf8(home() + u"\\bin\\javaw.exe");
  EXPECT_EQ(result.standardError.rfind("IoFailure: Cannot run program \"" + program + "\" (in directory \"" +
                                           encodeUtf8(installation.text("app")) + "\"): ",
                                       0),
            0u)
      << result.standardError;
  EXPECT_NE(result.standardError.find("\r\nCaused by: IoFailure: "), std::string::npos)
      << result.standardError;
}

}  // namespace
}  // namespace tessfold::testkit
