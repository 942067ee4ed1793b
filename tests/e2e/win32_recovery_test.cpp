// Recovery under Wine, which enforces share modes as Windows does: a recovery
// file that another process holds open without sharing is the one that the
// failure names, not the launcher folder's target.
#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>

#include "base/text.h"
#include "hostile_start.h"
#include "installation.h"

namespace tessfold::testkit {
namespace {

namespace fs = std::filesystem;

TEST(Win32Recovery, RecoveryFileHeldWithoutSharingEndsTheStartNamingIt) {
  Installation installation;
  layOutRunnableInstallation(installation);
  installation.write("app/recovery/lib/a.bin", "shipped");
  const fs::path source = installation.path("app/recovery/lib/a.bin");
  const HANDLE held = CreateFileW(source.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  const WatchedStart start = startWatched(installation);
  CloseHandle(held);
  EXPECT_TRUE(endedWith(start.result, 998, "IoFailure: " + encodeUtf8(TempFolder::textOf(source)) + ": "));
  EXPECT_EQ(start.changes, "");
  // Nothing was copied, and no temporary file stayed.
  EXPECT_TRUE(fs::is_empty(installation.path("inst/QUORVANE/Tessfold/launcher/lib")));
}

}  // namespace
}  // namespace tessfold::testkit
