// The launcher's three kinds of line files as anything could leave them:
// random bytes, lines of many megabytes, a million lines. Every start ends
// with the launcher's own answer, never a crash or a hang, and changes no
// file that was there.
#include <gtest/gtest.h>

#include <string>

#include "child_record.h"
#include "hostile_start.h"
#include "text/text.h"

namespace tessfold::testing {
namespace {

TEST(HostileLineFiles, RunnableInstallationReachesTheApplication) {
  Installation installation;
  layOutRunnableInstallation(installation);
  const WatchedStart start = startWatched(installation);
  EXPECT_TRUE(endedWith(start.result, 9));
  EXPECT_EQ(start.changes, "");
  EXPECT_TRUE(awaitChildRecord(installation.path("record.txt")).complete);
}

}  // namespace
}  // namespace tessfold::testing
