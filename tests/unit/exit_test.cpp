#include <gtest/gtest.h>

#include "core/exec.h"
#include "core/run_state.h"
#include "platform_fixtures.h"

namespace tessfold {
namespace {

using ExitTest = testkit::FakePlatformTest;

TEST_F(ExitTest, CodeZeroWithLoggingOffWritesNothing) {
  EXPECT_EQ(exitWith(run, 0, nullptr), 0);
  EXPECT_EQ(system.standardError, "");
}

TEST_F(ExitTest, CodeZeroWithLoggingOnWritesTheErrorLine) {
  run.logEnabled = true;
  EXPECT_EQ(exitWith(run, 0, nullptr), 0);
  EXPECT_EQ(system.standardError, "Could not start launcher (error='0'!\r\n");
}

TEST_F(ExitTest, CodeNineWritesTheErrorLineWhateverTheSwitch) {
  EXPECT_EQ(exitWith(run, 9, nullptr), 9);
  EXPECT_EQ(system.standardError, "Could not start launcher (error='9'!\r\n");
}

TEST_F(ExitTest, FailureReportComesBeforeTheErrorLine) {
  const MissingValueFailure failure;
  EXPECT_EQ(exitWith(run, 998, &failure), 998);
  EXPECT_EQ(system.standardError, "MissingValueFailure\r\nCould not start launcher (error='998'!\r\n");
}

TEST_F(ExitTest, ReportIsUtf8) {
  const StateFailure failure(u"Duplicate key \u00fc (attempted merging values 1 and 2)");
  exitWith(run, 998, &failure);
  EXPECT_EQ(system.standardError.rfind("StateFailure: Duplicate key \xC3\xBC (attempted", 0), 0u);
}

}  // namespace
}  // namespace tessfold
