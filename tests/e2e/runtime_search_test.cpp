// The launcher chooses among real runtimes on disk and starts the right one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/text.h"
#include "child_record.h"
#include "installation.h"
#include "program_run.h"

namespace tessfold::testkit {
namespace {

namespace fs = std::filesystem;

std::string release(const std::string& variant, const std::string& version, const std::string& full) {
  return "JAVA_VERSION=\"" + version + "\"\r\nFULL_VERSION=\"" + full + "\"\r\nJVM_VARIANT=\"" + variant +
         "\"\r\nOS_ARCH=\"x86_64\"\r\n";
}

/// 998 as the test sees it: a POSIX exit status keeps only the low 8 bits.
constexpr std::int64_t kFailedStart = observedExitCode(998);

// An installation whose runtimes folder is rt/ and whose application wants
// a HotSpot of `version`.
void prepare(const Installation& installation, const std::string& version = "17.0.2") {
  installation.writeSettings(
      "com.quorvane.tessfold.root=..\\inst\r\ncom.quorvane.tessfold.java.dir=..\\rt\r\n");
  installation.folder().mkdir("app/recovery");
  installation.write("inst/QUORVANE/Tessfold/launcher/config/launch4j.ini",
                     "-Dcom.quorvane.tessfold.java.vm.id=hotspot\r\n"
                     "-Dcom.quorvane.tessfold.java.version=" +
                         version + "\r\n");
}

// A runtime home that can run: its javaw.exe is the recording program, so a
// wrong choice shows as the wrong program.
void installRuntime(const Installation& installation, const std::string& home, const std::string& release) {
  installation.write(home + "/release", release);
  fs::create_directories(installation.path(home) / "bin");
  fs::copy_file(testProgramFolder() / programFileName("recording_child"),
                installation.path(home) / "bin" / "javaw.exe");
}

// Starts the launcher and gives what its child received (nothing when it
// started none).
ChildRecord startAndRecord(Installation& installation) {
  const fs::path record = installation.path("record.txt");
  installation.setVariable(u"TESSFOLD_RECORD",
                           kWindows ? TempFolder::textOf(record) : decodeUtf8(record.string()));
  const ProgramResult result = installation.run();
  if (result.exitCode != 0 && result.exitCode != 9) {
    ADD_FAILURE() << "no child started: " << result.exitCode << "\n" << result.standardError;
    return {};
  }
  ChildRecord received = awaitChildRecord(record);
  EXPECT_TRUE(received.complete) << result.standardError;
  return received;
}

TEST(RuntimeSearch, StartsTheLatestFittingRuntime) {
  Installation installation;
  prepare(installation);
  installRuntime(installation, "rt/hotspot/jdk-17.0.9", release("Hotspot", "17.0.9", "17.0.9+9"));
  installRuntime(installation, "rt/hotspot/jdk-17.0.10", release("Hotspot", "17.0.10", "17.0.10+7"));
  installRuntime(installation, "rt/openj9/jdk-17.0.11", release("Openj9", "17.0.11", "17.0.11+9"));
  installRuntime(installation, "rt/hotspot/jdk-21.0.2", release("Hotspot", "21.0.2", "21.0.2+13"));

  const ChildRecord received = startAndRecord(installation);
  const std::u16string home = installation.text("rt") + u"\\hotspot\\jdk-17.0.10";
  // The program as the child's own system names it.
  const fs::path program = installation.path("rt/hotspot/jdk-17.0.10/bin/javaw.exe");
  ASSERT_FALSE(received.arguments.empty());
  EXPECT_EQ(encodeUtf8(received.arguments.front()),
            kWindows ? encodeUtf8(home + u"\\bin\\javaw.exe") : program.string());
  EXPECT_EQ(received.variable(u"JAVA_HOME"), home);
}

TEST(RuntimeSearch, StartsTheFirstReleaseOfTheWantedVersion) {
  Installation installation;
  prepare(installation, "21.0.1");
  // A first release writes its version without the zero components.
  installRuntime(installation, "rt/hotspot/jdk-17", release("Hotspot", "17", "17+35"));
  installRuntime(installation, "rt/hotspot/jdk-21", release("Hotspot", "21", "21+35"));
  const std::u16string home = installation.text("rt") + u"\\hotspot\\jdk-21";
  EXPECT_EQ(startAndRecord(installation).variable(u"JAVA_HOME"), home);
}

// Only a first release is read with its zero components restored: "21.ea"
// is none and would rank first, and "17.x.5" begins with the prefix as written.
TEST(RuntimeSearch, OnlyAFirstReleaseIsPadded) {
  const struct {
    std::string wanted;
    std::string home;
  } cases[] = {{"21.0.1", "rt/hotspot/jdk-21.0.1"}, {"17.x.2", "rt/hotspot/jdk-17.x.5"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wanted);
    Installation installation;
    prepare(installation, c.wanted);
    installRuntime(installation, "rt/hotspot/jdk-21.ea", release("Hotspot", "21.ea", "21.ea+7"));
    installRuntime(installation, "rt/hotspot/jdk-21.0.1", release("Hotspot", "21.0.1", "21.0.1+12"));
    installRuntime(installation, "rt/hotspot/jdk-17.x.5", release("Hotspot", "17.x.5", "17.x.5+1"));
    EXPECT_EQ(startAndRecord(installation).variable(u"JAVA_HOME"), installation.text(c.home));
  }
}

TEST(RuntimeSearch, VeryDeepRuntimesFolderEndsTheStartWith998) {
  Installation installation;
  prepare(installation);
  std::string chain = "rt";
  for (int level = 0; level < 140; ++level) chain += "/d";
  installation.folder().mkdir(chain);
  const ProgramResult result = installation.run();
  EXPECT_EQ(result.exitCode, kFailedStart) << result.standardError;
  // Where a host limits the path length, the listing fails first; either way
  // the start ends with the failure of the search, not with a crash.
  const std::string named =
      "StateFailure: Could not detect jre release files in directory '" + encodeUtf8(installation.text("rt"));
  EXPECT_EQ(result.standardError.rfind(named, 0), 0u) << result.standardError;
}

}  // namespace
}  // namespace tessfold::testkit
