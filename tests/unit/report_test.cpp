#include <gtest/gtest.h>

#include "base/failure.h"
#include "base/report.h"
#include "base/text.h"

namespace tessfold {
namespace {

std::string report(const Failure& failure) { return encodeUtf8(failureReport(failure)); }

TEST(Report, KindAloneWhenThereIsNoMessageOrFrame) {
  EXPECT_EQ(report(MissingValueFailure()), "MissingValueFailure\r\n");
}

TEST(Report, KindMessageAndFramesInnermostFirst) {
  auto raise = [] {
    TESSFOLD_FRAME("tessfold.Exec", "main");
    {
      TESSFOLD_FRAME("tessfold.Exec", "getProperties");
      return StateFailure(u"Could not read ini file 'C:\\a\\QuorvaneTessfold.ini'!");
    }
  };
  const std::string text = report(raise());
  EXPECT_EQ(text.rfind("StateFailure: Could not read ini file 'C:\\a\\QuorvaneTessfold.ini'!\r\n", 0), 0u);
  const auto inner = text.find("\tat tessfold.Exec.getProperties(report_test.cpp:");
  const auto outer = text.find("\tat tessfold.Exec.main(report_test.cpp:");
  ASSERT_NE(inner, std::string::npos) << text;
  ASSERT_NE(outer, std::string::npos) << text;
  EXPECT_LT(inner, outer);
  EXPECT_EQ(text.substr(text.size() - 3), ")\r\n");
}

TEST(Report, CauseFoldsTheFramesItSharesWithItsCarrier) {
  auto raise = []() -> StateFailure {
    TESSFOLD_FRAME("tessfold.Exec", "main");
    TESSFOLD_FRAME("tessfold.Exec", "getProperties");
    try {
      TESSFOLD_FRAME("tessfold.Platform", "readFile");
      throw NoSuchFileFailure(u"C:\\a\\QuorvaneTessfold.ini");
    } catch (const IoFailure& cause) {
      return StateFailure(u"Could not read ini file 'C:\\a\\QuorvaneTessfold.ini'!", cause);
    }
  };
  const std::string text = report(raise());
  // The carrier's innermost frame stands at the line where it was made, so
  // only the frames below it are shared and folded.
  const auto caused = text.find("Caused by: NoSuchFileFailure: C:\\a\\QuorvaneTessfold.ini\r\n");
  ASSERT_NE(caused, std::string::npos) << text;
  const std::string tail = text.substr(caused);
  EXPECT_NE(tail.find("\tat tessfold.Platform.readFile(report_test.cpp:"), std::string::npos) << tail;
  EXPECT_NE(tail.find("\tat tessfold.Exec.getProperties(report_test.cpp:"), std::string::npos) << tail;
  EXPECT_EQ(tail.find("tessfold.Exec.main"), std::string::npos) << tail;
  EXPECT_EQ(tail.substr(tail.size() - 13), "\t... 1 more\r\n");
}

TEST(Report, CauseSharingNothingHasNoFoldLine) {
  const NoSuchFileFailure cause(u"x");
  const StateFailure failure(u"outer", cause);
  EXPECT_EQ(report(failure), "StateFailure: outer\r\nCaused by: NoSuchFileFailure: x\r\n");
}

TEST(Report, FrameTextFormsForUnknownSourceAndMissingLine) {
  EXPECT_EQ(frameText({"tessfold.Exec", "build", "command_line.cpp", 12}),
            u"tessfold.Exec.build(command_line.cpp:12)");
  EXPECT_EQ(frameText({"tessfold.Exec", "build", "command_line.cpp", 0}),
            u"tessfold.Exec.build(command_line.cpp)");
  EXPECT_EQ(frameText({"tessfold.Exec", "build", "", 0}), u"tessfold.Exec.build(Unknown Source)");
}

TEST(Report, ThrowSiteGivesTheInnermostFrameItsLine) {
  int throwLine = 0;
  auto raise = [&] {
    TESSFOLD_FRAME("tessfold.Exec", "op");
    throwLine = __LINE__ + 1;
    return IndexFailure(u"x");
  };
  const IndexFailure failure = raise();
  ASSERT_EQ(failure.frames().size(), 1u);
  EXPECT_EQ(failure.frames()[0].line, throwLine);
}

TEST(Report, RangeFailureMessage) {
  EXPECT_EQ(*rangeFailure(0, -1, 10).message(), u"Range [0, -1) out of bounds for length 10");
}

}  // namespace
}  // namespace tessfold
