#include "hostile_start.h"

#include <random>

#include "base/text.h"
#include "program_run.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace tessfold::testkit {

namespace fs = std::filesystem;

namespace {

template <typename Start>
WatchedStart watch(const Installation& installation, Start start) {
  const TreeSnapshot before = TreeSnapshot::of(installation.folder().native());
  WatchedStart watched;
  watched.result = start();
  watched.changes = before.changesIn(TreeSnapshot::of(installation.folder().native()));
  return watched;
}

}  // namespace

WatchedStart startWatched(const Installation& installation, std::chrono::milliseconds bound) {
  return watch(installation, [&] { return installation.run({}, bound); });
}

WatchedStart startWatched(const Installation& installation, const ProgramRun& run) {
  return watch(installation, [&] { return runProgram(run); });
}

::testing::AssertionResult endedWith(const ProgramResult& result, int code, std::string_view reportStart) {
  // Reports can be megabytes long when a hostile value is part of the message.
  const std::string shown = result.standardError.substr(0, 2000);
  if (result.exitCode == -1) {
    return ::testing::AssertionFailure() << "did not end by itself within " << result.elapsed.count()
                                         << " ms, or ended by a signal; error stream:\n"
                                         << shown;
  }
  if (result.exitCode != observedExitCode(code)) {
    return ::testing::AssertionFailure()
           << "ended with " << result.exitCode << ", not " << code << "; error stream:\n"
           << shown;
  }
  if (code != 0) {
    const std::string errorLine = "Could not start launcher (error='" + std::to_string(code) + "'!\r\n";
    const std::string& error = result.standardError;
    if (error.size() < errorLine.size() ||
        error.compare(error.size() - errorLine.size(), errorLine.size(), errorLine) != 0) {
      return ::testing::AssertionFailure() << "the error stream does not end with the error line:\n" << shown;
    }
  }
  if (!reportStart.empty() && result.standardError.rfind(reportStart, 0) != 0) {
    return ::testing::AssertionFailure() << "the report does not begin with \"" << reportStart << "\":\n"
                                         << shown;
  }
  return ::testing::AssertionSuccess();
}

std::string randomBytes(std::size_t count, std::uint64_t seed) {
  std::mt19937_64 generator(seed);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
  return bytes;
}

std::set<std::string> namesBelow(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    names.insert(encodeUtf8(entry.path().lexically_relative(folder).generic_u16string()));
  }
  return names;
}

void makeNamedPipe(const fs::path& file) {
#ifdef _WIN32
  ADD_FAILURE() << "no named pipe in a folder on Windows: " << file.string();
#else
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0) << file;
#endif
}

void layOutRunnableInstallation(Installation& installation) {
  installation.writeSettings(
      "com.quorvane.tessfold.root=..\\inst\r\ncom.quorvane.tessfold.java.dir=..\\rt\r\n");
  installation.folder().mkdir("app/recovery");
  installation.write("inst/QUORVANE/Tessfold/launcher/config/launch4j.ini",
                     std::string(kFittingLauncherLines));
  installation.write("rt/jdk-17/release", std::string(kFittingRelease));
  fs::create_directories(installation.path("rt/jdk-17/bin"));
  fs::copy_file(testProgramFolder() / programFileName("recording_child"),
                installation.path("rt/jdk-17/bin/javaw.exe"));
  const fs::path record = installation.path("record.txt");
#ifdef _WIN32
  installation.setVariable(u"TESSFOLD_RECORD", TempFolder::textOf(record));
#else
  installation.setVariable(u"TESSFOLD_RECORD", decodeUtf8(record.string()));
#endif
}

}  // namespace tessfold::testkit
