// Launcher.log that no program reads: a named pipe in the log folder, or in
// the folder named by TEMP that stands in for an unusable log folder. A plain
// open would wait for a reader for ever; the start ends at once with 998
// instead, naming the file. Windows has no such files in a folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/text.h"
#include "hostile_start.h"
#include "installation.h"

namespace tessfold::testkit {
namespace {

TEST(HostileLogFile, NamedPipeAsLauncherLogEndsTheStartAtOnceNamingIt) {
  const struct {
    const char* label;
    bool logFolderUnusable;
    std::string log;
  } cases[] = {
      {"in the log folder", false, "local/QUORVANE/Tessfold/log/Launcher.log"},
      {"in TEMP", true, "temp/Launcher.log"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Installation installation;
    layOutRunnableInstallation(installation);
    installation.writeSettings(
        "com.quorvane.tessfold.root=..\\inst\r\ncom.quorvane.tessfold.java.dir=..\\rt\r\n"
        "com.quorvane.tessfold.log.level=\r\n");
    if (c.logFolderUnusable) {
      installation.write("local/QUORVANE", "a file where the log folder's parent belongs");
    } else {
      installation.folder().mkdir("local/QUORVANE/Tessfold/log");
    }
    makeNamedPipe(installation.path(c.log));

    const WatchedStart start = startWatched(installation, std::chrono::seconds(10));
    const std::string program = encodeUtf8(installation.text("rt") + u"\\jdk-17\\bin\\javaw.exe");
    EXPECT_TRUE(endedWith(start.result, 998,
                          "IoFailure: Cannot run program \"" + program + "\" (in directory \"" +
                              encodeUtf8(installation.text("app")) + "\"): " +
                              encodeUtf8(installation.text(c.log)) + ": No such device or address\r\n"));
    EXPECT_LT(start.result.elapsed, kAtOnce);
    EXPECT_EQ(start.changes, "");
    EXPECT_FALSE(std::filesystem::exists(installation.path("record.txt"))) << "the child was started";
    const std::vector<std::filesystem::path> logs = installation.exitLogs();
    EXPECT_EQ(logs.size(), 1u);
    for (const std::filesystem::path& log : logs) {
      EXPECT_NE(readFile(log).find("Exit code: '998'!\n"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace tessfold::testkit
