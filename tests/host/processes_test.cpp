// The host platform's process starter, over the real recording child.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/failure.h"
#include "base/text.h"
#include "child_record.h"
#include "platform/command_line_text.h"
#include "platform/environment_block.h"
#include "platform/platform.h"
#include "program_run.h"
#include "temp_folder.h"

#ifdef _WIN32
#include "platform/win32/windows_api.h"
#else
#include <unistd.h>
#endif

namespace tessfold {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testkit::ChildRecord;
using testkit::kWindows;
using testkit::TempFolder;

// A path as the child's own system names it (what it records and opens).
std::u16string nativeText(const fs::path& path) {
  return kWindows ? TempFolder::textOf(path) : decodeUtf8(path.string());
}

std::string utf8(const std::u16string& text) { return encodeUtf8Lenient(text); }

class ProcessesTest : public ::testing::Test {
 protected:
  ProcessesTest() {
    const fs::path built = testkit::testProgramFolder() / testkit::programFileName("recording_child");
    // A blank in the program's folder, as in "C:\Program Files".
    const fs::path bin = temp.native() / "jre home" / "bin";
    fs::create_directories(bin);
    program = bin / (kWindows ? "javaw.exe" : "javaw");
    fs::copy_file(built, program);
    work = temp.mkdir("work folder");
    record = temp.native() / "record.txt";
    description.command = {TempFolder::textOf(program)};
    description.workingFolder = TempFolder::textOf(work);
    description.environment[u"TESSFOLD_RECORD"] = nativeText(record);
  }

  ~ProcessesTest() override {
    for (auto& child : children) finish(*child);
    // A child that has just ended may hold its folders a moment longer on Windows.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::error_code error;
    while (fs::remove_all(temp.native(), error), error && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(50ms);
    }
  }

  Child& start() {
    children.push_back(hostPlatform().processes.start(description));
    return *children.back();
  }

  // Waits until the child has ended, so that nothing outlives the test.
  static void finish(Child& child) {
    for (int i = 0; i < 30 && child.isAlive(); ++i) child.waitUpTo(1000ms);
    EXPECT_FALSE(child.isAlive());
  }

  ChildRecord completeRecord() {
    ChildRecord result = testkit::awaitChildRecord(record);
    EXPECT_TRUE(result.complete);
    return result;
  }

  TempFolder temp;
  fs::path program;
  fs::path work;
  fs::path record;
  ChildDescription description;
  std::vector<std::unique_ptr<Child>> children;
};

// What the child's C runtime makes of each element. A POSIX child gets the
// elements themselves; on Windows, elements that carry their own quotes lose
// them, as existing configuration files expect.
struct Element {
  std::u16string element;
  std::u16string onWindows;
};

const std::vector<Element> kElements = {
    {u"-Xmx512m", u"-Xmx512m"},
    {u"a b", u"a b"},
    {u"", u""},
    {u"  ", u"  "},
    {u"C:\\dir with blank\\", u"C:\\dir with blank\\"},
    {u"C:\\dir\\", u"C:\\dir\\"},
    {u"\"quoted arg\"", u"quoted arg"},
    {u"-Dp=\u00FC\u20AC \u4E2D", u"-Dp=\u00FC\u20AC \u4E2D"},
    {u"no\u00A0break", u"no\u00A0break"},
    {u"a\\\\b", u"a\\\\b"},
    // Last: an unmatched quote swallows the rest of the line on Windows.
    {u"x\"y", u"xy"},
};

TEST_F(ProcessesTest, ChildReceivesTheCommandEnvironmentAndWorkingFolder) {
  // Slashes and doubled separators in the program path are normalised.
  std::u16string folder = TempFolder::textOf(program.parent_path());
  for (char16_t& c : folder) c = c == u'\\' ? u'/' : c;
  description.command = {folder + u"//" + ascii(program.filename().string())};
  for (const Element& e : kElements) description.command.push_back(e.element);
  description.environment[u"Path"] = u"C:\\Windows";
  description.environment[u"_UNDER"] = u"a=b c";
  description.environment[u"zeta"] = u"";
  description.environment[u"\u00DCmlaut"] = u"\u20AC \u00FC";
  description.environment[u"=C:"] = u"C:\\";

  start();
  const ChildRecord got = completeRecord();

  ASSERT_EQ(got.arguments.size(), kElements.size() + 1);
  for (std::size_t i = 0; i < kElements.size(); ++i) {
    const std::u16string& expected = kWindows ? kElements[i].onWindows : kElements[i].element;
    EXPECT_EQ(utf8(got.arguments[i + 1]), utf8(expected)) << "element " << i;
  }
  if (kWindows) {
    EXPECT_EQ(got.commandLineKind, "raw");
    EXPECT_EQ(utf8(got.commandLine), utf8(commandLineText(description.command)));
    EXPECT_EQ(utf8(got.arguments[0]), utf8(TempFolder::textOf(program)));
  } else {
    EXPECT_EQ(utf8(got.arguments[0]), program.string());
  }

  // Wine moves SystemRoot behind the block and appends variables of its own;
  // the block's placing of SystemRoot is a pure rule with tests of its own.
  auto withoutSystemRoot = [](std::vector<std::pair<std::u16string, std::u16string>> entries) {
    std::erase_if(entries, [](const auto& entry) { return entry.first == u"SystemRoot"; });
    return entries;
  };
  const auto expected = withoutSystemRoot(environmentBlockEntries(description.environment, std::nullopt));
  const auto received = withoutSystemRoot(got.environment);
  ASSERT_GE(received.size(), expected.size());
  if (!kWindows) {
    EXPECT_EQ(received.size(), expected.size());
  }
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(utf8(received[i].first + u"=" + received[i].second),
              utf8(expected[i].first + u"=" + expected[i].second));
  }
  if (kWindows) {
    // The description has none: the child gets the launcher's.
    const auto systemRoot = std::find_if(got.environment.begin(), got.environment.end(),
                                         [](const auto& entry) { return entry.first == u"SystemRoot"; });
    ASSERT_NE(systemRoot, got.environment.end());
    EXPECT_EQ(utf8(systemRoot->second), utf8(hostPlatform().environment.get(u"SystemRoot").value_or(u"")));
  }

  EXPECT_EQ(utf8(got.workingFolder), utf8(nativeText(work)));
  EXPECT_EQ(got.standardInput, "pipe");
}

TEST_F(ProcessesTest, WaitEndsAsSoonAsTheChildEnds) {
  Child& child = start();
  const auto begin = std::chrono::steady_clock::now();
  child.waitUpTo(2000ms);
  const auto waited = std::chrono::steady_clock::now() - begin;
  EXPECT_FALSE(child.isAlive());
  EXPECT_LT(waited, 1500ms);
  EXPECT_TRUE(completeRecord().complete);
}

TEST_F(ProcessesTest, ChildThatSleepsIsStillAliveAfterTheWholeWait) {
  description.environment[u"TESSFOLD_SLEEP_MS"] = u"5000";
  Child& child = start();
  const auto begin = std::chrono::steady_clock::now();
  child.waitUpTo(2000ms);
  const auto waited = std::chrono::steady_clock::now() - begin;
  EXPECT_TRUE(child.isAlive());
  EXPECT_GE(waited, 1990ms);
  EXPECT_LT(waited, 3000ms);
  finish(child);
  EXPECT_TRUE(completeRecord().complete);
}

TEST_F(ProcessesTest, OutputFileIsEmptiedAndTakesOutputAndErrorInTheOrderWritten) {
  const fs::path log = temp.write("logs/Launcher.log", "an older run's output, longer than the new one\n");
  description.outputFile = TempFolder::textOf(log);
  description.environment[u"TESSFOLD_STDOUT"] = u"out 1\n|out 2\n|out \u00FC\n";
  description.environment[u"TESSFOLD_STDERR"] = u"err 1\n|err 2\n";
  Child& child = start();
  const ChildRecord got = completeRecord();
  finish(child);
  EXPECT_EQ(got.standardOutput, "file");
  EXPECT_EQ(got.standardError, "file");
  EXPECT_EQ(temp.read("logs/Launcher.log"), "out 1\nerr 1\nout 2\nerr 2\nout \xC3\xBC\n");
}

TEST_F(ProcessesTest, InputReachesItsEndOnlyWhenTheLauncherLetsGoOfThePipe) {
  description.environment[u"TESSFOLD_READ_STDIN"] = u"1";
  std::unique_ptr<Child> child = hostPlatform().processes.start(description);
  child->waitUpTo(700ms);
  EXPECT_TRUE(child->isAlive());
  const ChildRecord reading = testkit::parseChildRecord(temp.read("record.txt"));
  EXPECT_EQ(reading.standardInput, "pipe");
  EXPECT_FALSE(reading.inputRead.has_value());

  child.reset();  // what the end of the launcher does
  const ChildRecord got = completeRecord();
  EXPECT_EQ(got.inputRead, "eof:0");
}

#ifndef _WIN32
TEST_F(ProcessesTest, LauncherWithoutStandardStreamsNeverWritesIntoTheChildsInput) {
  description.environment[u"TESSFOLD_READ_STDIN"] = u"1";
  // Without input and error streams, new descriptors would take their numbers.
  const int savedInput = ::dup(0);
  const int savedError = ::dup(2);
  ::close(0);
  ::close(2);
  std::unique_ptr<Child> child;
  try {
    child = hostPlatform().processes.start(description);
  } catch (...) {
  }
  hostPlatform().system.writeStandardError("a report\n");
  ::dup2(savedInput, 0);
  ::dup2(savedError, 2);
  ::close(savedInput);
  ::close(savedError);
  ASSERT_NE(child, nullptr);

  child.reset();
  const ChildRecord got = completeRecord();
  EXPECT_EQ(got.standardInput, "pipe");
  EXPECT_EQ(got.inputRead, "eof:0");
}
#endif

#ifdef _WIN32
TEST_F(ProcessesTest, LaunchersOwnHandlesKeepTheirInheritance) {
  const DWORD kinds[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  auto states = [&] {
    std::vector<DWORD> flags;
    for (DWORD kind : kinds) {
      DWORD state = 0xFFFF;
      GetHandleInformation(GetStdHandle(kind), &state);
      flags.push_back(state);
    }
    return flags;
  };
  const std::vector<DWORD> before = states();
  start();
  EXPECT_EQ(states(), before);
  description.outputFile = TempFolder::textOf(temp.native() / "out.log");
  start();
  EXPECT_EQ(states(), before);
}

// Windows refuses to create such a file anew over the old one; it is emptied
// and keeps its attributes.
TEST_F(ProcessesTest, HiddenSystemOutputFileIsEmptiedAndStaysHiddenSystem) {
  const fs::path log = temp.write("logs/Launcher.log", "an older run's output, longer than the new one\n");
  constexpr DWORD kHiddenSystem = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  ASSERT_TRUE(SetFileAttributesW(log.c_str(), kHiddenSystem));
  description.outputFile = TempFolder::textOf(log);
  description.environment[u"TESSFOLD_STDOUT"] = u"new\n";
  Child& child = start();
  EXPECT_TRUE(completeRecord().complete);
  finish(child);
  EXPECT_EQ(temp.read("logs/Launcher.log"), "new\n");
  EXPECT_EQ(GetFileAttributesW(log.c_str()) & kHiddenSystem, kHiddenSystem);
}
#endif

struct StartFailure {
  const char* name;
  /// Spoils the otherwise good start.
  void (*arrange)(TempFolder& temp, ChildDescription& description);
  int windowsError;
  int posixError;
};

void PrintTo(const StartFailure& failure, std::ostream* out) { *out << failure.name; }

class ProcessStartFailure : public ProcessesTest, public ::testing::WithParamInterface<StartFailure> {};

TEST_P(ProcessStartFailure, IsAnIoFailureWithTheSystemsCodeAndText) {
  GetParam().arrange(temp, description);
  try {
    start();
    ADD_FAILURE() << "started";
  } catch (const IoFailure& failure) {
    ASSERT_TRUE(failure.message().has_value());
    const std::string message = utf8(*failure.message());
    const std::string prefix = kWindows
                                   ? "CreateProcess error=" + std::to_string(GetParam().windowsError) + ", "
                                   : "error=" + std::to_string(GetParam().posixError) + ", ";
    EXPECT_EQ(message.rfind(prefix, 0), 0u) << message;
    EXPECT_GT(message.size(), prefix.size()) << message;
    EXPECT_NE(message.back(), '.') << message;
    EXPECT_NE(message.back(), '\n') << message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ProcessStartFailure,
    ::testing::Values(StartFailure{"MissingProgram",
                                   [](TempFolder& temp, ChildDescription& description) {
                                     description.command = {
                                         TempFolder::textOf(temp.native() / "no such folder" / "javaw.exe"),
                                         u"a"};
                                   },
                                   2, 2},
                      StartFailure{"NoProgram",
                                   [](TempFolder& temp, ChildDescription& description) {
                                     const fs::path text =
                                         temp.write("jre home/bin/text.exe", "this is no program\n");
                                     fs::permissions(text, fs::perms::owner_all);
                                     description.command = {TempFolder::textOf(text)};
                                   },
                                   193, 8},
                      StartFailure{"MissingWorkingFolder",
                                   [](TempFolder& temp, ChildDescription& description) {
                                     description.workingFolder = TempFolder::textOf(temp.native() / "gone");
                                   },
                                   267, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProcessesTest, OutputFileThatCannotBeOpenedFailsNamingIt) {
  const Text log = TempFolder::textOf(temp.native() / "no such folder" / "Launcher.log");
  description.outputFile = log;
  try {
    start();
    ADD_FAILURE() << "started";
  } catch (const IoFailure& failure) {
    ASSERT_TRUE(failure.message().has_value());
    EXPECT_NE(failure.message()->find(log), Text::npos) << utf8(*failure.message());
  }
  EXPECT_FALSE(fs::exists(record));
}

}  // namespace
}  // namespace tessfold
