// The exit log and the recovery of missing files as a user meets them: a
// failed start leaves a log that tells the run, and a start puts back what
// was deleted from the launcher folder without touching the rest.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/text.h"
#include "installation.h"

namespace tessfold::testkit {
namespace {

namespace fs = std::filesystem;

/// 998 as the test sees it: a POSIX exit status keeps only the low 8 bits.
constexpr std::int64_t kFailedStart = observedExitCode(998);

/// The launcher's folder as its own paths begin.
std::string appText(const Installation& installation) { return encodeUtf8(installation.text("app")); }

std::vector<std::string> splitLines(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t cut = text.find(end); cut != std::string::npos; cut = text.find(end, start)) {
    lines.push_back(text.substr(start, cut - start));
    start = cut + end.size();
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

/// The frames of the outer failure in a standard-error report, as the exit
/// log writes them: "     " and the frame's text.
std::vector<std::string> outerFramesOfReport(const std::string& report) {
  std::vector<std::string> frames;
  const std::vector<std::string> lines = splitLines(report, "\r\n");
  for (std::size_t i = 1; i < lines.size() && lines[i].rfind("\tat ", 0) == 0; ++i) {
    frames.push_back("     " + lines[i].substr(4));
  }
  return frames;
}

std::string onlyExitLog(const Installation& installation) {
  const std::vector<fs::path> logs = installation.exitLogs();
  EXPECT_EQ(logs.size(), 1u);
  return logs.empty() ? std::string() : readFile(logs.front());
}

TEST(ExitLog, FailedStartLeavesALogOfItsFailureAndCode) {
  Installation installation;
  const ProgramResult result = installation.run();
  ASSERT_EQ(result.exitCode, kFailedStart) << result.standardError;
  const std::vector<fs::path> logs = installation.exitLogs();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs.front().parent_path(), installation.path("local/QUORVANE/Tessfold/log"));

  // No diagnostic lines yet: the message, the outer failure's frames as the
  // report shows them, and the code. The cause is not written.
  const std::string settingsFile = appText(installation) + "\\QuorvaneTessfold.ini";
  std::vector<std::string> expected{"Could not read ini file '" + settingsFile + "'!"};
  const std::vector<std::string> frames = outerFramesOfReport(result.standardError);
  ASSERT_FALSE(frames.empty()) << result.standardError;
  expected.insert(expected.end(), frames.begin(), frames.end());
  expected.push_back("Exit code: '998'!");
  const std::string log = readFile(logs.front());
  EXPECT_EQ(splitLines(log, "\n"), expected) << log;
  EXPECT_EQ(log.back(), '\n');
  EXPECT_EQ(log.find('\r'), std::string::npos);
}

TEST(ExitLog, GoesToTheTemporaryFolderWithoutLocalAppData) {
  Installation installation;
  installation.unsetVariable(u"LOCALAPPDATA");
  const ProgramResult result = installation.run();
  EXPECT_EQ(result.exitCode, kFailedStart);
  const std::vector<fs::path> logs = installation.exitLogs();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs.front().parent_path(), installation.path("temp"));
  EXPECT_FALSE(fs::exists(installation.path("local/QUORVANE")));
}

TEST(ExitLog, TwoFailedStartsLeaveTwoLogs) {
  Installation installation;
  installation.run();
  installation.run();
  EXPECT_EQ(installation.exitLogs().size(), 2u);
}

// An installation whose runtimes folder is missing, so that every start ends
// with 998 right after recovery, whatever the runtime search finds.
class Recovery : public ::testing::Test {
 protected:
  Recovery() {
    installation.writeSettings(
        "com.quorvane.tessfold.root=inst\ncom.quorvane.tessfold.java.dir=no-runtimes\n");
    installation.write("app/recovery/quorvane-tessfold.jar", "shipped jar");
    installation.write("app/recovery/config/launch4j.ini", "-Xmx1g\n");
    installation.write("app/recovery/lib/a.jar", "shipped a");
  }

  fs::path launcher(std::string_view relative) const {
    return installation.path("app/inst/QUORVANE/Tessfold/launcher") / fs::u8path(relative);
  }

  Installation installation;
};

TEST_F(Recovery, StartPutsBackDeletedFilesAndKeepsTheRest) {
  installation.write("app/inst/QUORVANE/Tessfold/launcher/config/launch4j.ini", "-Xmx4g\n");
  installation.write("app/inst/QUORVANE/Tessfold/launcher/own.txt", "mine");

  const ProgramResult result = installation.run();
  EXPECT_EQ(result.exitCode, kFailedStart) << result.standardError;
  EXPECT_EQ(readFile(launcher("quorvane-tessfold.jar")), "shipped jar");
  EXPECT_EQ(readFile(launcher("lib/a.jar")), "shipped a");
  EXPECT_EQ(readFile(launcher("config/launch4j.ini")), "-Xmx4g\n");
  EXPECT_EQ(readFile(launcher("own.txt")), "mine");

  // The folders computed on the way are the log's first lines.
  const std::string root = appText(installation) + "\\inst";
  const std::vector<std::string> lines = splitLines(onlyExitLog(installation), "\n");
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
            (std::vector<std::string>{"rootDir=" + root, "tessfoldDir=" + root + "\\QUORVANE\\Tessfold",
                                      "launcherDir=" + root + "\\QUORVANE\\Tessfold\\launcher"}));
}

TEST_F(Recovery, MissingRecoveryFolderEndsTheStartNamingIt) {
  fs::remove_all(installation.path("app/recovery"));
  const ProgramResult result = installation.run();
  EXPECT_EQ(result.exitCode, kFailedStart);
  const std::string recovery = appText(installation) + "\\recovery";
  EXPECT_EQ(result.standardError.rfind("NoSuchFileFailure: " + recovery + "\r\n", 0), 0u)
      << result.standardError;
  EXPECT_EQ(onlyExitLog(installation).rfind(recovery + "\n", 0), 0u);
  EXPECT_FALSE(fs::exists(installation.path("app/inst")));
}

}  // namespace
}  // namespace tessfold::testkit
