// The settings file as the started launcher reads it: read failures, a
// missing path key, and the encoding's signature.
#include <gtest/gtest.h>

#include "base/text.h"
#include "installation.h"

namespace tessfold::testkit {
namespace {

const std::string kErrorLine = "Could not start launcher (error='998'!\r\n";

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(SettingsFile, MalformedUtf8EndsWith998NamingTheFileAndTheCause) {
  Installation installation;
  installation.writeSettings("com.quorvane.tessfold.root=C:\\M\xE4x\n");
  const ProgramResult result = installation.run();
  EXPECT_EQ(result.exitCode, observedExitCode(998));
  const std::string settingsFile = encodeUtf8(installation.text("app/QuorvaneTessfold.ini"));
  EXPECT_EQ(
      result.standardError.rfind("StateFailure: Could not read ini file '" + settingsFile + "'!\r\n", 0), 0u)
      << result.standardError;
  EXPECT_NE(result.standardError.find("\r\nCaused by: IoFailure: "), std::string::npos)
      << result.standardError;
  EXPECT_TRUE(endsWith(result.standardError, kErrorLine)) << result.standardError;
}

TEST(SettingsFile, WithoutTheRootKeyEndsWith998AndAMissingValue) {
  Installation installation;
  installation.folder().mkdir("app/recovery");
  installation.writeSettings("com.quorvane.tessfold.java.dir=runtimes\n");
  const ProgramResult result = installation.run();
  EXPECT_EQ(result.exitCode, observedExitCode(998));
  EXPECT_EQ(result.standardError.rfind("MissingValueFailure\r\n\tat tessfold.Exec.resolvePropertyPath(", 0),
            0u)
      << result.standardError;
  EXPECT_NE(result.standardError.find("\tat tessfold.Exec.getRootDir("), std::string::npos)
      << result.standardError;
  EXPECT_TRUE(endsWith(result.standardError, kErrorLine)) << result.standardError;
}

TEST(SettingsFile, SignatureDoesNotHideTheFirstKey) {
  Installation installation;
  installation.folder().mkdir("app/recovery");
  installation.writeSettings(
      "\xEF\xBB\xBF"
      "com.quorvane.tessfold.root=inst\r\n");
  const ProgramResult result = installation.run();
  // The root is found: recovery makes the launcher folder below it before the
  // missing runtimes folder ends the start.
  EXPECT_EQ(result.exitCode, observedExitCode(998));
  EXPECT_TRUE(std::filesystem::is_directory(installation.path("app/inst/QUORVANE/Tessfold/launcher")))
      << result.standardError;
  EXPECT_EQ(result.standardError.find("getRootDir"), std::string::npos) << result.standardError;
}

}  // namespace
}  // namespace tessfold::testkit
