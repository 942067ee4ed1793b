#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <new>
#include <regex>
#include <set>

#include "base/text.h"
#include "core/exec.h"
#include "core/run_state.h"
#include "platform_fixtures.h"
#include "temp_folder.h"

namespace tessfold {
namespace {

using testkit::FakeError;
using testkit::FakeOperation;

constexpr char16_t kLocal[] = u"C:\\Users\\u\\AppData\\Local";
constexpr char16_t kLogFolder[] = u"C:\\Users\\u\\AppData\\Local\\QUORVANE\\Tessfold\\log";
constexpr char16_t kTemp[] = u"C:\\Temp";
constexpr char kDashes[] = "-----------------------------------------------------------";

StateFailure raisedInTwoOperations(std::optional<Text> message) {
  TESSFOLD_FRAME(kExecType, "getLauncherDir");
  auto inner = [&] {
    TESSFOLD_FRAME(kExecType, "recoverMissingFiles");
    return StateFailure(std::move(message));
  };
  return inner();
}

// The failure's block as the log must show it: message line, then each frame
// indented by five blanks.
std::string frameLines(const Failure& failure) {
  std::string lines;
  for (const Frame& frame : failure.frames()) lines += "     " + encodeUtf8(frameText(frame)) + "\n";
  return lines;
}

class ExitLogTest : public testkit::FakePlatformTest {
 protected:
  ExitLogTest() {
    env.set(u"LOCALAPPDATA", kLocal);
    files.addFolder(kLocal);
    files.addFolder(kTemp);
  }

  /// The one log in `folder`; fails the test when there is not exactly one.
  std::string onlyLog(const Text& folder = kLogFolder) {
    const std::vector<Text> names = files.names(folder);
    EXPECT_EQ(names.size(), 1u) << "logs in " << encodeUtf8(folder);
    return names.empty() ? std::string() : files.content(folder + u"\\" + names.front());
  }
};

TEST_F(ExitLogTest, CodeAloneIsSixteenBytesInANewFileUnderLocalAppData) {
  system.randomValues = {18446744073709551615ULL};
  Exec::logfile(run, 9, nullptr);
  EXPECT_EQ(files.names(kLogFolder), std::vector<Text>{u"Exec18446744073709551615.log"});
  const std::string content = onlyLog();
  EXPECT_EQ(content, "Exit code: '9'!\n");
  EXPECT_EQ(content.size(), 16u);
}

TEST_F(ExitLogTest, DiagnosticLinesThenDashesAndOneEmptyLine) {
  Exec::log(run, u"rootDir=C:\\Apps");
  Exec::log(run, u"launcherDir=C:\\L");
  Exec::logfile(run, 9, nullptr);
  EXPECT_EQ(onlyLog(),
            std::string("rootDir=C:\\Apps\nlauncherDir=C:\\L\n") + kDashes + "\n\nExit code: '9'!\n");
}

TEST_F(ExitLogTest, FailureBlocks) {
  const StateFailure withMessage = raisedInTwoOperations(u"Could not read ini file 'x'!");
  const StateFailure withoutMessage = raisedInTwoOperations(std::nullopt);
  const StateFailure emptyMessage = raisedInTwoOperations(u"");
  const IoFailure withCause(u"outer", NoSuchFileFailure(u"C:\\inner"));
  const MissingValueFailure noFrames;
  ASSERT_EQ(withMessage.frames().size(), 2u);
  ASSERT_EQ(withMessage.frames().front().operation, "recoverMissingFiles");  // innermost first
  ASSERT_TRUE(noFrames.frames().empty());

  struct Case {
    const char* name;
    const Failure& failure;
    std::string expected;
  };
  const Case cases[] = {
      {"message", withMessage, "Could not read ini file 'x'!\n" + frameLines(withMessage)},
      {"absent message", withoutMessage, "null\n" + frameLines(withoutMessage)},
      {"empty message", emptyMessage, "\n" + frameLines(emptyMessage)},
      {"cause left out", withCause, "outer\n"},
      {"no frames", noFrames, "null\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Text text;
    Exec::appendException(text, &c.failure);
    EXPECT_EQ(encodeUtf8(text), c.expected);
  }
}

TEST_F(ExitLogTest, LinesFailureAndCodeInOrder) {
  Exec::log(run, u"rootDir=C:\\r");
  Exec::log(run, std::nullopt);
  Exec::log(run, u"a\tb\rc");
  const StateFailure failure = raisedInTwoOperations(u"Boom");
  Exec::logfile(run, 998, &failure);
  EXPECT_EQ(onlyLog(), std::string("rootDir=C:\\r\nnull\na\tb\rc\n") + kDashes + "\n\nBoom\n" +
                           frameLines(failure) + "Exit code: '998'!\n");
}

TEST_F(ExitLogTest, NegativeCodeKeepsItsSign) {
  Exec::logfile(run, -5, nullptr);
  EXPECT_EQ(onlyLog(), "Exit code: '-5'!\n");
}

TEST_F(ExitLogTest, Utf8WithoutByteOrderMark) {
  Exec::log(run, u"m\u00fc");
  Exec::logfile(run, 9, nullptr);
  EXPECT_EQ(onlyLog().substr(0, 4), "m\xC3\xBC\n");
}

TEST_F(ExitLogTest, UnpairedSurrogateLeavesTheEmptyFile) {
  Exec::log(run, Text(u"a") + char16_t(0xD800) + u"b");
  Exec::logfile(run, 9, nullptr);
  EXPECT_EQ(files.names(kLogFolder).size(), 1u);
  EXPECT_EQ(onlyLog(), "");
}

TEST_F(ExitLogTest, TakenNameIsLeftAloneAndAnotherNumberDrawn) {
  files.addFolder(kLogFolder);
  files.addFile(Text(kLogFolder) + u"\\Exec5.log", "someone else's");
  system.randomValues = {5, 5, 6};
  Exec::logfile(run, 9, nullptr);
  EXPECT_EQ(files.content(Text(kLogFolder) + u"\\Exec5.log"), "someone else's");
  EXPECT_EQ(files.content(Text(kLogFolder) + u"\\Exec6.log"), "Exit code: '9'!\n");
  EXPECT_EQ(files.names(kLogFolder).size(), 2u);
}

TEST_F(ExitLogTest, TwoLogsNeverShareAFile) {
  Exec::logfile(run, 9, nullptr);
  Exec::logfile(run, 998, nullptr);
  EXPECT_EQ(files.names(kLogFolder).size(), 2u);
}

struct FallbackCase {
  const char* name;
  std::function<void(testkit::FakeFileSystem&, testkit::FakeEnvironment&, testkit::FakeSystem&)> arrange;
};

class ExitLogFallbackTest : public ExitLogTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(ExitLogFallbackTest, GoesToTheTemporaryFolder) {
  GetParam().arrange(files, env, system);
  Exec::logfile(run, 9, nullptr);
  EXPECT_EQ(onlyLog(kTemp), "Exit code: '9'!\n");
}

INSTANTIATE_TEST_SUITE_P(
    LogFolderUnusable, ExitLogFallbackTest,
    ::testing::Values(
        FallbackCase{"LocalAppDataUnset", [](auto&, auto& env, auto&) { env.unset(u"LOCALAPPDATA"); }},
        FallbackCase{"LocalAppDataNamesAFile",
                     [](auto& files, auto&, auto&) {
                       files.remove(kLocal);
                       files.addFile(kLocal, "x");
                     }},
        FallbackCase{"NoValidPath", [](auto&, auto& env, auto&) { env.set(u"LOCALAPPDATA", u"C:\\a|b"); }},
        FallbackCase{"FolderCannotBeMade",
                     [](auto& files, auto&, auto&) {
                       files.inject(kLogFolder, FakeOperation::CreateFolder, FakeError::AccessDenied);
                     }},
        FallbackCase{"FileCannotBeMadeThere",
                     [](auto& files, auto&, auto& system) {
                       system.randomValues = {7};
                       files.inject(Text(kLogFolder) + u"\\Exec7.log", FakeOperation::Create,
                                    FakeError::AccessDenied);
                     }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ExitLogTest, TemporaryFolderIsAskedOnlyOnce) {
  env.unset(u"LOCALAPPDATA");
  Exec::logfile(run, 9, nullptr);
  files.addFolder(u"C:\\Other");
  files.setTempFolder(u"C:\\Other");
  Exec::logfile(run, 9, nullptr);
  EXPECT_EQ(files.names(kTemp).size(), 2u);
  EXPECT_TRUE(files.names(u"C:\\Other").empty());
}

// The fake's files, except that writing content fails as on a full disk.
class FullDisk final : public FileSystem {
 public:
  explicit FullDisk(FileSystem& files) : files_(files) {}
  FileAttributes attributes(const Text& path, bool followLinks) override {
    return files_.attributes(path, followLinks);
  }
  FileIdentity identity(const Text& path) override { return files_.identity(path); }
  Text linkTarget(const Text& path) override { return files_.linkTarget(path); }
  std::unique_ptr<Listing> openListing(const Text& folder) override { return files_.openListing(folder); }
  std::string readFile(const Text& path) override { return files_.readFile(path); }
  void writeFile(const Text& path, std::string_view) override {
    throw IoFailure(path + u": There is not enough space on the disk.");
  }
  void createNewFile(const Text& path) override { files_.createNewFile(path); }
  void copyNoReplace(const Text& source, const Text& target) override {
    files_.copyNoReplace(source, target);
  }
  void createDirectories(const Text& path) override { files_.createDirectories(path); }
  Text tempFolder() override { return files_.tempFolder(); }

 private:
  FileSystem& files_;
};

TEST_F(ExitLogTest, FailedWriteLeavesTheEmptyFileAndReturns) {
  FullDisk fullDisk(files);
  Platform full = testkit::mixedPlatform(fake.platform, {.files = &fullDisk});
  RunState fullRun{full};
  system.randomValues = {3};
  EXPECT_NO_THROW(Exec::logfile(fullRun, 9, nullptr));
  EXPECT_EQ(files.names(kLogFolder), std::vector<Text>{u"Exec3.log"});
  EXPECT_EQ(files.content(Text(kLogFolder) + u"\\Exec3.log"), "");
  EXPECT_TRUE(files.names(kTemp).empty());
}

TEST_F(ExitLogTest, ExitWritesTheLogBeforeTheErrorLine) {
  const StateFailure failure(u"Boom");
  EXPECT_EQ(exitWith(run, 998, &failure), 998);
  EXPECT_EQ(onlyLog().substr(0, 5), "Boom\n");
  EXPECT_TRUE(system.standardError.ends_with("Could not start launcher (error='998'!\r\n"));
}

TEST_F(ExitLogTest, ExitLogsCodeZeroOnlyWithLoggingOn) {
  EXPECT_EQ(exitWith(run, 0, nullptr), 0);
  EXPECT_TRUE(files.names(kLogFolder).empty());
  run.logEnabled = true;
  EXPECT_EQ(exitWith(run, 0, nullptr), 0);
  EXPECT_EQ(onlyLog(), "Exit code: '0'!\n");
}

TEST_F(ExitLogTest, NoUsableFolderChangesNeitherCodeNorErrorLine) {
  env.unset(u"LOCALAPPDATA");
  files.remove(kTemp);
  EXPECT_EQ(exitWith(run, 9, nullptr), 9);
  EXPECT_EQ(system.standardError, "Could not start launcher (error='9'!\r\n");
  system.randomFails = true;
  system.standardError.clear();
  env.set(u"LOCALAPPDATA", kLocal);
  EXPECT_EQ(exitWith(run, 9, nullptr), 9);
  EXPECT_EQ(system.standardError, "Could not start launcher (error='9'!\r\n");
  EXPECT_TRUE(files.names(kLogFolder).empty());
}

// Not only I/O failures: nothing at all that goes wrong while the log is made
// may keep exit from ending the process with its code.
class OutOfMemorySystem final : public System {
 public:
  void writeStandardError(std::string_view bytes) noexcept override { standardError.append(bytes); }
  [[noreturn]] void exitProcess(int code) override { throw testkit::FakeExit{code}; }
  void installCrashHandler() noexcept override {}
  std::uint64_t strongRandom() override { throw std::bad_alloc(); }
  std::string standardError;
};

TEST_F(ExitLogTest, ExitEndsWithItsCodeWhateverTheLogThrows) {
  OutOfMemorySystem outOfMemory;
  Platform broken = testkit::mixedPlatform(fake.platform, {.system = &outOfMemory});
  RunState brokenRun{broken};
  EXPECT_EQ(exitWith(brokenRun, 9, nullptr), 9);
  EXPECT_EQ(outOfMemory.standardError, "Could not start launcher (error='9'!\r\n");
}

// The same over a real disk: folders made with their parents, one file per
// log with the random name, the bytes as built.
class ExitLogOnDiskTest : public ::testing::Test {
 protected:
  std::vector<std::filesystem::path> logsIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> logs;
    if (!std::filesystem::is_directory(folder)) return logs;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) logs.push_back(entry.path());
    return logs;
  }

  testkit::TempFolder disk;
  testkit::FakeEnvironment env;
  Platform onDisk = testkit::mixedPlatform(hostPlatform(), {.environment = &env});
  RunState run{onDisk};
};

TEST_F(ExitLogOnDiskTest, CreatesTheFolderAndUniqueFiles) {
  env.set(u"LOCALAPPDATA", disk.text() + u"\\Local");
  Exec::log(run, u"rootDir=\u00fc");
  Exec::logfile(run, 9, nullptr);
  Exec::logfile(run, 998, nullptr);
  const auto logs = logsIn(disk.native() / "Local" / "QUORVANE" / "Tessfold" / "log");
  ASSERT_EQ(logs.size(), 2u);
  std::set<std::string> contents;
  for (const auto& log : logs) {
    EXPECT_TRUE(std::regex_match(log.filename().string(), std::regex("Exec(0|[1-9][0-9]{0,19})\\.log")))
        << log.filename();
    contents.insert(disk.read(std::filesystem::relative(log, disk.native()).string()));
  }
  const std::string lines = std::string("rootDir=\xC3\xBC\n") + kDashes + "\n\n";
  EXPECT_EQ(contents, (std::set<std::string>{lines + "Exit code: '9'!\n", lines + "Exit code: '998'!\n"}));
}

TEST_F(ExitLogOnDiskTest, LocalAppDataNamingAFileFallsBackToTheTemporaryFolder) {
  disk.write("Local", "a file");
  disk.mkdir("Temp");
  env.set(u"LOCALAPPDATA", disk.text() + u"\\Local");
  run.tempFolder = disk.text() + u"\\Temp";  // keep the host's own temporary folder clean
  Exec::logfile(run, 9, nullptr);
  const auto logs = logsIn(disk.native() / "Temp");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(disk.read("Temp/" + logs.front().filename().string()), "Exit code: '9'!\n");
  EXPECT_EQ(disk.read("Local"), "a file");
}

}  // namespace
}  // namespace tessfold
