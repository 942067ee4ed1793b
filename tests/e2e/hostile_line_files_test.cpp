// The launcher's three kinds of line files as anything could leave them:
// random bytes, lines of many megabytes, a million lines. Every start ends
// with the launcher's own answer, never a crash or a hang, and changes no
// file that was there.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/text.h"
#include "child_record.h"
#include "hostile_start.h"

namespace tessfold::testkit {
namespace {

constexpr std::string_view kLauncherIni = "inst/QUORVANE/Tessfold/launcher/config/launch4j.ini";
constexpr std::string_view kRelease = "rt/jdk-17/release";
constexpr std::string_view kSettings = "app/QuorvaneTessfold.ini";
constexpr std::string_view kSettingsLines =
    "com.quorvane.tessfold.root=..\\inst\r\ncom.quorvane.tessfold.java.dir=..\\rt\r\n";

#ifdef _WIN32
const std::string kTooLong = "CreateProcess error=206";
#else
const std::string kTooLong = "error=7, Argument list too long";
#endif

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

/// A runnable installation with `file` holding `content` ends with `code`
/// and a report beginning with `report`; where the application starts, it
/// gets to write its whole record.
void expectAnswerTo(std::string_view file, const std::string& content, int code, const std::string& report) {
  Installation installation;
  layOutRunnableInstallation(installation);
  installation.write(file, content);
  const WatchedStart start = startWatched(installation);
  EXPECT_TRUE(endedWith(start.result, code, report));
  EXPECT_EQ(start.changes, "");
  if (code == 9) {
    EXPECT_TRUE(awaitChildRecord(installation.path("record.txt")).complete);
  }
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

#ifndef _WIN32
// Nothing ever writes to a named pipe in place of the settings file: a read
// would wait forever. It is refused at once, naming it.
TEST(HostileLineFiles, NamedPipeAsTheSettingsFileEndsTheStartAtOnce) {
  Installation installation;
  layOutRunnableInstallation(installation);
  std::filesystem::remove(installation.path(kSettings));
  makeNamedPipe(installation.path(kSettings));
  const WatchedStart start = startWatched(installation);
  const std::string settings = encodeUtf8(installation.text(kSettings));
  EXPECT_TRUE(endedWith(start.result, 998, "StateFailure: Could not read ini file '" + settings + "'!\r\n"));
  EXPECT_NE(start.result.standardError.find("Caused by: IoFailure: " + settings + ": not a regular file\r\n"),
            std::string::npos)
      << start.result.standardError;
  EXPECT_LT(start.result.elapsed, kAtOnce);
  EXPECT_EQ(start.changes, "");
}
#endif

// Random but well-formed text: the first line without "=" fails the split
// into key and value where a file needs it; launch4j.ini needs none, so its
// random lines all go to the application unless one holds a NUL.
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
      // A NUL cannot be part of a command line.
      {kLauncherIni,
       randomText(2000, 14) + "\r\n-Dx=a" + std::string(1, '\0') + "b\r\n" +
           std::string(kFittingLauncherLines),
       998, "IoFailure: invalid null character in command\r\n"},
  };
  for (const auto& hostile : cases) {
    SCOPED_TRACE(hostile.file);
    expectAnswerTo(hostile.file, hostile.content, hostile.code, hostile.report);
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
      {"a value of 10 MB", kRelease,
       "IMPLEMENTOR=\"" + tenMegabytes + "\"\r\n" + std::string(kFittingRelease), 9, ""},
      // Still a 17: only the main version has to fit.
      {"a version of 10 MB", kRelease,
       "JAVA_VERSION=\"17.0." + std::string(kTenMegabytes, '9') + "\"\r\nJVM_VARIANT=\"Hotspot\"\r\n", 9, ""},
      // No launcher folder can be made below a root of that name, so the
      // application's configuration cannot be read.
      {"a root of 10 MB", kSettings,
       "com.quorvane.tessfold.root=" + tenMegabytes + "\r\ncom.quorvane.tessfold.java.dir=..\\rt\r\n", 998,
       "StateFailure: Could not load ini file 'launch4j.ini'!\r\n"},
      {"a million entries", kSettings,
       manyLines(kMillion, [](int i) { return "key" + std::to_string(i) + "=value"; }) +
           std::string(kSettingsLines),
       9, ""},
      {"a million entries", kRelease,
       manyLines(kMillion, [](int i) { return "K" + std::to_string(i) + "=\"v\""; }) +
           std::string(kFittingRelease),
       9, ""},
      // An empty line before an entry has no "=" to split at.
      {"a million empty lines", kSettings, std::string(kMillion, '\n') + std::string(kSettingsLines), 998,
       "IndexFailure: Range [0, -1) out of bounds for length 0\r\n"},
  };
  for (const auto& hostile : cases) {
    SCOPED_TRACE(std::string(hostile.what) + " in " + std::string(hostile.file));
    expectAnswerTo(hostile.file, hostile.content, hostile.code, hostile.report);
  }
}

// The system refuses command lines this long: Linux an argument of 10 MB and
// a list of a million, Windows anything beyond 32,766 units. The start fails
// naming the program, and no application starts with part of its arguments.
TEST(HostileLineFiles, OverlongCommandLinesFailTheStart) {
  const struct {
    const char* what;
    std::string content;
  } cases[] = {
      {"an argument of 10 MB",
       "-Dlong=" + std::string(kTenMegabytes, 'a') + "\r\n" + std::string(kFittingLauncherLines)},
      {"a million arguments", manyLines(kMillion, [](int i) { return "-Dp" + std::to_string(i) + "=v"; }) +
                                  std::string(kFittingLauncherLines)},
  };
  for (const auto& hostile : cases) {
    SCOPED_TRACE(hostile.what);
    Installation installation;
    layOutRunnableInstallation(installation);
    installation.write(kLauncherIni, hostile.content);
    const WatchedStart start = startWatched(installation);
    EXPECT_EQ(start.changes, "");
    EXPECT_TRUE(endedWith(
        start.result, 998,
        "IoFailure: Cannot run program \"" + encodeUtf8(installation.text("rt/jdk-17/bin/javaw.exe")) +
            "\" (in directory \"" + encodeUtf8(installation.text("app")) + "\"): " + kTooLong));
    EXPECT_FALSE(std::filesystem::exists(installation.path("record.txt")));
  }
}

#ifdef _WIN32
// The longest command line Windows takes arrives whole; one unit more is
// refused before anything starts.
TEST(HostileLineFiles, CommandLineOfTheLongestLengthArrivesWhole) {
  Installation installation;
  layOutRunnableInstallation(installation);
  const auto startWith = [&](std::size_t argumentLength, ChildRecord* record) {
    std::filesystem::remove(installation.path("record.txt"));
    installation.write(kLauncherIni, "-Dlong=" + std::string(argumentLength, 'a') + "\r\n" +
                                         std::string(kFittingLauncherLines));
    const WatchedStart start = startWatched(installation);
    EXPECT_EQ(start.changes, "");
    if (record != nullptr) *record = awaitChildRecord(installation.path("record.txt"));
    return start.result;
  };
  // The launcher's own part of the command line, measured with a short argument.
  ChildRecord measured;
  ASSERT_TRUE(endedWith(startWith(1, &measured), 9));
  ASSERT_TRUE(measured.complete);
  const std::size_t longest = 1 + (32766 - measured.commandLine.size());

  ChildRecord whole;
  EXPECT_TRUE(endedWith(startWith(longest, &whole), 9));
  ASSERT_TRUE(whole.complete);
  EXPECT_EQ(whole.commandLine.size(), 32766u);
  ASSERT_GE(whole.arguments.size(), 2u);
  EXPECT_EQ(whole.arguments[1], u"-Dlong=" + std::u16string(longest, u'a'));

  const ProgramResult refused = startWith(longest + 1, nullptr);
  EXPECT_TRUE(endedWith(refused, 998, "IoFailure: Cannot run program \""));
  EXPECT_NE(refused.standardError.find(kTooLong), std::string::npos) << refused.standardError.substr(0, 2000);
  EXPECT_FALSE(std::filesystem::exists(installation.path("record.txt")));
}
#endif

}  // namespace
}  // namespace tessfold::testkit
