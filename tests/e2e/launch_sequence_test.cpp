// The launcher as a user starts it: exit codes, the error report on the
// standard error stream and the exit log, on both builds.
#include <gtest/gtest.h>

#include "base/text.h"
#include "installation.h"

namespace tessfold::testkit {
namespace {

TEST(LaunchSequence, WithoutSettingsFileEndsWith998AndReportsTheFile) {
  Installation installation;
  const ProgramResult result = installation.run();
  EXPECT_EQ(result.exitCode, observedExitCode(998));
  const std::string& report = result.standardError;
  const std::string settingsFile = encodeUtf8(installation.text("app/QuorvaneTessfold.ini"));
  EXPECT_EQ(report.rfind("StateFailure: Could not read ini file '" + settingsFile + "'!\r\n", 0), 0u)
      << report;
  EXPECT_NE(report.find("QuorvaneTessfold.ini'!\r\n\tat tessfold.Exec.getProperties("), std::string::npos)
      << report;
  EXPECT_NE(report.find("\r\nCaused by: NoSuchFileFailure: "), std::string::npos) << report;
  const std::string errorLine = "Could not start launcher (error='998'!\r\n";
  ASSERT_GE(report.size(), errorLine.size());
  EXPECT_EQ(report.substr(report.size() - errorLine.size()), errorLine) << report;
}

}  // namespace
}  // namespace tessfold::testkit
