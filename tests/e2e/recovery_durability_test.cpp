// Recovery that a kill or a long name cannot turn against the installation:
// a file of any valid name is restored, a start killed while it copies leaves
// nothing behind that a later start would have to live with, and a root of
// any depth ends with the launcher's own answer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "base/text.h"
#include "hostile_start.h"
#include "program_run.h"
#ifndef _WIN32
#include "read_gate.h"
#endif

namespace tessfold::testkit {
namespace {

namespace fs = std::filesystem;

/// The names in `folder`, as UTF-8.
std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.insert(encodeUtf8(entry.path().filename().u16string()));
  }
  return names;
}

/// `megabytes` MiB whose blocks of one MiB differ from each other, made fast
/// enough for hundreds of them.
std::string largeContent(std::size_t megabytes) {
  constexpr std::size_t kBlock = 1 << 20;
  const std::string block = randomBytes(kBlock, 11);
  std::string bytes;
  bytes.reserve(megabytes * kBlock);
  for (std::size_t index = 0; index < megabytes; ++index) {
    bytes += block;
    std::memcpy(&bytes[index * kBlock], &index, sizeof index);
  }
  return bytes;
}

// A name may have 255 units (255 bytes on Linux): such a file is restored,
// also inside a folder of such a name, whose path passes 260 units.
TEST(RecoveryDurability, NamesOf255UnitsAreRestored) {
  Installation installation;
  layOutRunnableInstallation(installation);
  const std::string file(255, 'f');
  const std::string folder(255, 'd');
  const std::map<std::string, std::string> shipped = {
      {file, randomBytes(70000, 1)},  // more than one copy buffer
      {folder + "/" + file, randomBytes(300, 2)},
  };
  for (const auto& [name, bytes] : shipped) installation.write("app/recovery/" + name, bytes);

  const WatchedStart start = startWatched(installation);
  EXPECT_TRUE(endedWith(start.result, 9));
  EXPECT_EQ(start.changes, "");
  for (const auto& [name, bytes] : shipped) {
    EXPECT_TRUE(readFile(installation.path(kLauncherFolder + "/" + name)) == bytes) << name.size();
  }
  EXPECT_EQ(namesIn(installation.path(kLauncherFolder)), (std::set<std::string>{"config", file, folder}));
}

// Users end starts that seem to hang, and machines shut down in the middle
// of one. A start killed while it copies a large file leaves nothing in the
// launcher folder: natively the copy has no name until it is complete, on
// Windows the system removes its temporary file with the process. The next
// start restores the file whole.
TEST(RecoveryDurability, StartKilledWhileCopyingLeavesNothingAndTheNextRestoresTheFile) {
  Installation installation;
  layOutRunnableInstallation(installation);
  // Under Wine the copy must last while the test sees it begin and kills it.
  const std::string shipped = largeContent(kWindows ? 200 : 4);
  installation.write("app/recovery/big.bin", shipped);
  const fs::path launcherFolder = installation.path(kLauncherFolder);

  ProgramRun run = installation.launcherRun({}, kHostileBound);
  std::atomic<std::int64_t> processId{0};
  run.started = [&](std::int64_t id) { processId = id; };
  ProgramResult killed;
  bool copying = false;
#ifdef _WIN32
  std::thread start([&] { killed = runProgram(run); });
  // The temporary file shows beside config/ once the copy has begun.
  const auto deadline = std::chrono::steady_clock::now() + kHostileBound;
  while (!copying && std::chrono::steady_clock::now() < deadline) {
    copying = processId != 0 && namesIn(launcherFolder).size() > 1;
  }
  if (copying) killProgram(processId);
  start.join();
#else
  ReadGate gate(installation.path("app/recovery/big.bin"));
  if (!gate.available()) GTEST_SKIP() << "holding reads takes fanotify, for root alone";
  std::thread start([&] { killed = runProgram(run); });
  // Sixteen reads of the source go through: a fourth of the file is copied.
  std::optional<pid_t> reader;
  for (int read = 0; read < 17; ++read) reader = gate.awaitRead(kHostileBound);
  copying = reader.has_value();
  if (copying) killProgram(*reader);
  gate.open();
  start.join();
#endif
  ASSERT_TRUE(copying) << "the copy was not seen under way";
  EXPECT_EQ(killed.exitCode, kKilledExitCode) << "the start was not killed while it copied";
  EXPECT_EQ(namesIn(launcherFolder), std::set<std::string>{"config"});

  const ProgramResult next = installation.run({}, kHostileBound);
  EXPECT_TRUE(endedWith(next, 9));
  EXPECT_TRUE(readFile(launcherFolder / "big.bin") == shipped);
  EXPECT_EQ(namesIn(launcherFolder), (std::set<std::string>{"big.bin", "config"}));
}

// A root of 16,000 levels, which nearly fills the 32,767 units of the long
// form, ends with 998 and the launcher's report, its exit log and its error
// line: folder creation walks the levels in a loop, where a call for each
// level would overflow the stack. Natively Linux's path limit refuses the
// path at once. A file stands where the root's first folder would be: the
// walk up still passes every level, while Wine, which would otherwise create
// levels until its host's path limit, would spend minutes there (each of its
// calls walks the whole path again).
TEST(RecoveryDurability, RootSixteenThousandLevelsDeepEndsWith998) {
  Installation installation;
  layOutRunnableInstallation(installation);
  installation.write("deep", "in the way");
  std::string root = "..\\deep";
  for (int level = 0; level < 16000; ++level) root += "\\a";
  installation.writeSettings("com.quorvane.tessfold.root=" + root +
                             "\r\ncom.quorvane.tessfold.java.dir=..\\rt\r\n");

  const WatchedStart start = startWatched(installation);
  EXPECT_TRUE(endedWith(start.result, 998,
                        "StateFailure: Could not load ini file 'launch4j.ini'!\r\n\tat tessfold."));
  EXPECT_EQ(start.changes, "");
  const std::vector<fs::path> logs = installation.exitLogs();
  ASSERT_EQ(logs.size(), 1u);
  const std::string log = readFile(logs.front());
  EXPECT_NE(log.find("\nCould not load ini file 'launch4j.ini'!\n"), std::string::npos);
  const std::string end = "Exit code: '998'!\n";
  EXPECT_TRUE(log.size() > end.size() && log.compare(log.size() - end.size(), end.size(), end) == 0);
}

}  // namespace
}  // namespace tessfold::testkit
