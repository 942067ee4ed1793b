// The launcher's three kinds of line files as anything could leave them:
// random bytes, lines of many megabytes, a million lines. Every start ends
// with the launcher's own answer, never a crash or a hang, and changes no
// file that was there.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "child_record.h"
#include "hostile_start.h"
#include "text/text.h"

namespace tessfold::testing {
namespace {

constexpr std::string_view kLauncherIni = "inst/QUORVANE/Tessfold/launcher/config/launch4j.ini";
constexpr std::string_view kRelease = "rt/jdk-17/release";
constexpr std::string_view kSettings = "app/QuorvaneTessfold.ini";
constexpr std::string_view kSettingsLines = "com.quorvane.tessfold.root=..\\inst\r\ncom.quorvane.tessfold.java.dir=..\\rt\r\n";

constexpr std::size_t kTenMegabytes = 10 * 1024 * 1024;
constexpr int kMillion = 1000000;

/// Random bytes that are certainly not UTF-8: a lone continuation byte sits in the middle.
std::string randomNonUtf8(std::uint64_t seed) {
  std::string bytes = randomBytes(64 * 1024, seed);
  bytes[bytes.size() / 2] = '\x80';
  bytes[bytes.size() / 2 - 1] = 'a';
  return bytes;
}

/// Random well-formed UTF-8 from all planes, with line breaks of every kind,
/// quotes, "=" and control characters, but no NUL.
std::string randomText(std::size_t codePoints, std::uint64_t seed) {
  std::mt19937_64 generator(seed);
  std::u16string text;
  for (std::size_t i = 0; i < codePoints; ++i) {
    const std::uint64_t pick = generator();
    char32_t c;
    switch (pick % 8) {
      case 0:
        c = U"\r\n\"=# \t\\"[(pick >> 8) % 8];
        break;
      case 1:
        c = static_cast<char32_t>(1 + (pick >> 8) % 0x7F);
        break;
      case 2:
        c = static_cast<char32_t>(0x10000 + (pick >> 8) % 0x100000);
        break;
      default:
        c = static_cast<char32_t>(0x80 + (pick >> 8) % 0xD780);  // below the surrogates
    }
    if (c > 0xFFFF) {
      text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      text.push_back(static_cast<char16_t>(c));
    }
  }
  return encodeUtf8(text);
}

/// `count` lines made by `line`, each ended with CR LF.
template <typename MakeLine>
std::string manyLines(int count, MakeLine line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line(i) + "\r\n";
  return text;
}

TEST(HostileLineFiles, RunnableInstallationReachesTheApplication) {
  Installation installation;
  layOutRunnableInstallation(installation);
  const WatchedStart start = startWatched(installation);
  EXPECT_TRUE(endedWith(start.result, 9));
  EXPECT_EQ(start.changes, "");
  EXPECT_TRUE(awaitChildRecord(installation.path("record.txt")).complete);
}

// Each of the three files replaced by bytes that are not UTF-8: the start
// fails with the reading failure that names the file.
TEST(HostileLineFiles, RandomBytesFailTheReadingOfEachFile) {
  const struct {
    std::string_view file;
    std::string report;  // "<file>" stands for the file's path as the launcher names it
  } cases[] = {
      {kSettings, "StateFailure: Could not read ini file '<file>'!\r\n"},
      {kLauncherIni, "StateFailure: Could not load ini file 'launch4j.ini'!\r\n"},
      {kRelease, "StateFailure: Could not read release file '<file>'!\r\n"},
  };
  std::uint64_t seed = 1;
  for (const auto& hostile : cases) {
    SCOPED_TRACE(hostile.file);
    Installation installation;
    layOutRunnableInstallation(installation);
    installation.write(hostile.file, randomNonUtf8(seed++));
    std::string report = hostile.report;
    const std::size_t at = report.find("<file>");
    if (at != std::string::npos) report.replace(at, 6, encodeUtf8(installation.text(hostile.file)));
    const WatchedStart start = startWatched(installation);
    EXPECT_TRUE(endedWith(start.result, 998, report));
    EXPECT_EQ(start.changes, "");
  }
}

// Random but well-formed text: the first line without "=" fails the split
// into key and value where a file needs it; launch4j.ini needs none, so its
// random lines all go to the application.
TEST(HostileLineFiles, RandomTextEndsWhereTheLineRulesSay) {
  const struct {
    std::string_view file;
    std::string content;
    int code;
    std::string report;
  } cases[] = {
      {kSettings, randomText(20000, 11), 998, "IndexFailure: Range [0, -1) out of bounds for length "},
      {kRelease, randomText(20000, 13) + "\r\n" + std::string(kFittingRelease), 998,
       "IndexFailure: Range [0, -1) out of bounds for length "},
      {kLauncherIni, randomText(2000, 12) + "\r\n" + std::string(kFittingLauncherLines), 9, ""},
  };
  for (const auto& hostile : cases) {
    SCOPED_TRACE(hostile.file);
    Installation installation;
    layOutRunnableInstallation(installation);
    installation.write(hostile.file, hostile.content);
    const WatchedStart start = startWatched(installation);
    EXPECT_TRUE(endedWith(start.result, hostile.code, hostile.report));
    EXPECT_EQ(start.changes, "");
    if (hostile.code == 9) {
      EXPECT_TRUE(awaitChildRecord(installation.path("record.txt")).complete);
    }
  }
}

// Lines of ten megabytes and files of a million lines are read whole and
// answered as any other content would be.
TEST(HostileLineFiles, HugeLinesAndFilesAreReadWhole) {
  const std::string tenMegabytes(kTenMegabytes, 'x');
  const struct {
    const char* what;
    std::string_view file;
    std::string content;
    int code;
    std::string report;
  } cases[] = {
      {"a comment of 10 MB", kSettings, "#" + tenMegabytes + "\r\n" + std::string(kSettingsLines), 9, ""},
      {"a value of 10 MB", kRelease, "IMPLEMENTOR=\"" + tenMegabytes + "\"\r\n" + std::string(kFittingRelease), 9,
       ""},
      // Still a 17: only the main version has to fit.
      {"a version of 10 MB", kRelease,
       "JAVA_VERSION=\"17.0." + std::string(kTenMegabytes, '9') + "\"\r\nJVM_VARIANT=\"Hotspot\"\r\n", 9, ""},
      // No launcher folder can be made below a root of that name, so the
      // application's configuration cannot be read.
      {"a root of 10 MB", kSettings,
       "com.quorvane.tessfold.root=" + tenMegabytes + "\r\ncom.quorvane.tessfold.java.dir=..\\rt\r\n", 998,
       "StateFailure: Could not load ini file 'launch4j.ini'!\r\n"},
      {"a million entries", kSettings,
       manyLines(kMillion, [](int i) { return "key" + std::to_string(i) + "=value"; }) + std::string(kSettingsLines),
       9, ""},
      {"a million entries", kRelease,
       manyLines(kMillion, [](int i) { return "K" + std::to_string(i) + "=\"v\""; }) + std::string(kFittingRelease),
       9, ""},
      // An empty line before an entry has no "=" to split at.
      {"a million empty lines", kSettings, std::string(kMillion, '\n') + std::string(kSettingsLines), 998,
       "IndexFailure: Range [0, -1) out of bounds for length 0\r\n"},
  };
  for (const auto& hostile : cases) {
    SCOPED_TRACE(std::string(hostile.what) + " in " + std::string(hostile.file));
    Installation installation;
    layOutRunnableInstallation(installation);
    installation.write(hostile.file, hostile.content);
    const WatchedStart start = startWatched(installation);
    EXPECT_TRUE(endedWith(start.result, hostile.code, hostile.report));
    EXPECT_EQ(start.changes, "");
    if (hostile.code == 9) {
      EXPECT_TRUE(awaitChildRecord(installation.path("record.txt")).complete);
    }
  }
}

// The application's arguments are handed on however long they are. Linux
// refuses an argument of 10 MB and a list of a million, and so does Windows
// beyond 32,767 units of command line: the start fails naming the program.
// Wine sets no limit: then the child must get every argument whole.
TEST(HostileLineFiles, OverlongCommandLinesFailOrArriveWhole) {
  const std::string longArgument = "-Dlong=" + std::string(kTenMegabytes, 'a');
  const struct {
    const char* what;
    std::string content;
  } cases[] = {
      {"an argument of 10 MB", longArgument + "\r\n" + std::string(kFittingLauncherLines)},
      {"a million arguments",
       manyLines(kMillion, [](int i) { return "-Dp" + std::to_string(i) + "=v"; }) + std::string(kFittingLauncherLines)},
  };
  for (const auto& hostile : cases) {
    SCOPED_TRACE(hostile.what);
    Installation installation;
    layOutRunnableInstallation(installation);
    installation.write(kLauncherIni, hostile.content);
    const WatchedStart start = startWatched(installation);
    EXPECT_EQ(start.changes, "");
    if (runsUnderWine()) {
      ASSERT_TRUE(endedWith(start.result, 9));
      const ChildRecord record = awaitChildRecord(installation.path("record.txt"), kHostileBound);
      ASSERT_TRUE(record.complete);
      // The JVM arguments come right after the program, in their order.
      const std::vector<std::u16string>& received = record.arguments;
      if (hostile.content.starts_with("-Dlong=")) {
        ASSERT_GE(received.size(), 2u);
        EXPECT_EQ(received[1], decodeUtf8(longArgument));
      } else {
        ASSERT_GE(received.size(), static_cast<std::size_t>(kMillion) + 1);
        EXPECT_EQ(received[1], u"-Dp0=v");
        EXPECT_EQ(received[kMillion], u"-Dp999999=v");
      }
      continue;
    }
    const std::string program = encodeUtf8(installation.text("rt/jdk-17/bin/javaw.exe"));
    EXPECT_TRUE(endedWith(start.result, 998,
                          "IoFailure: Cannot run program \"" + program + "\" (in directory \"" +
                              encodeUtf8(installation.text("app")) + "\"): " +
                              (observedExitCode(998) == 998 ? "CreateProcess error=206" : "error=7, Argument list too long")));
  }
}

}  // namespace
}  // namespace tessfold::testing
