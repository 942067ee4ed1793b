// The POSIX host opens every file it writes without waiting: a named pipe
// that nobody reads fails at once, naming it, where a plain open would wait
// for a reader for ever; a pipe with a reader and /dev/null take what is
// written, and the child's output stream blocks as a child expects.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "base/failure.h"
#include "base/text.h"
#include "child_record.h"
#include "platform/platform.h"
#include "program_run.h"
#include "temp_folder.h"

namespace tessfold {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testkit::TempFolder;

constexpr auto kAtOnce = 1s;

// Opens the pipe's reading end after a delay, unless destroyed first, and
// holds it until destroyed. An open that waits for a reader is set free by it
// and shows as late and successful instead of hanging the test.
class LateReader {
 public:
  explicit LateReader(const fs::path& pipe) : thread_([this, pipe] { openLate(pipe); }) {}
  ~LateReader() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    woken_.notify_one();
    thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  LateReader(const LateReader&) = delete;
  LateReader& operator=(const LateReader&) = delete;

 private:
  void openLate(const fs::path& pipe) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (woken_.wait_for(lock, 3s, [this] { return stopped_; })) return;
    fd_ = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }

  std::mutex mutex_;
  std::condition_variable woken_;
  bool stopped_ = false;
  int fd_ = -1;
  std::thread thread_;  // last: it starts once everything else is made
};

// The reading end of a named pipe, open from the start, so that a writer's
// open finds a reader.
class PipeReader {
 public:
  explicit PipeReader(const fs::path& pipe) : fd_(::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    EXPECT_GE(fd_, 0) << pipe;
  }
  ~PipeReader() { ::close(fd_); }
  PipeReader(const PipeReader&) = delete;
  PipeReader& operator=(const PipeReader&) = delete;

  // Everything written until the last writer has closed its end; a writer
  // must have opened it by now.
  std::string readToEnd() {
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    std::string content;
    char buffer[4096];
    for (;;) {
      const ssize_t got = ::read(fd_, buffer, sizeof buffer);
      if (got > 0) {
        content.append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        return content;
      }
    }
  }

 private:
  int fd_;
};

class WritesNeverWait : public ::testing::Test {
 protected:
  WritesNeverWait() {
    EXPECT_EQ(::mkfifo(pipe.c_str(), 0600), 0) << pipe;
    const fs::path program = temp.native() / "javaw";
    fs::copy_file(testkit::testProgramFolder() / "recording_child", program);
    child.command = {TempFolder::textOf(program)};
    child.workingFolder = temp.text();
    child.environment[u"TESSFOLD_RECORD"] = decodeUtf8(record.string());
  }

  // Starts the child and waits for its end.
  void startAndFinish() {
    std::unique_ptr<Child> started = hostPlatform().processes.start(child);
    for (int i = 0; i < 30 && started->isAlive(); ++i) started->waitUpTo(1000ms);
    EXPECT_FALSE(started->isAlive());
  }

  // Runs `write`, which must fail at once with the I/O failure of a pipe
  // without a reader, naming it.
  template <typename Write>
  void expectRefusedAtOnce(Write write) {
    const LateReader rescue(pipe);
    const auto begin = std::chrono::steady_clock::now();
    try {
      write();
      ADD_FAILURE() << "written";
    } catch (const IoFailure& failure) {
      EXPECT_STREQ(failure.kindName(), "IoFailure");
      EXPECT_EQ(encodeUtf8(failure.message().value_or(u"")),
                encodeUtf8(pipeText + u": No such device or address"));
    }
    EXPECT_LT(std::chrono::steady_clock::now() - begin, kAtOnce);
  }

  TempFolder temp;
  const fs::path pipe = temp.native() / "Launcher.log";
  const Text pipeText = TempFolder::textOf(pipe);
  const fs::path record = temp.native() / "record.txt";
  ChildDescription child;
};

TEST_F(WritesNeverWait, PipeWithoutReaderIsRefusedAtOnceNamingIt) {
  expectRefusedAtOnce([&] { hostPlatform().files.writeFile(pipeText, "an exit log\n"); });
  child.outputFile = pipeText;
  expectRefusedAtOnce([&] { startAndFinish(); });
  EXPECT_FALSE(fs::exists(record)) << "the child was started";
}

// The child writes more than a pipe holds while its reader is still away:
// its stream must block until the reader comes, not fail.
TEST_F(WritesNeverWait, PipeWithReaderTakesEverythingWritten) {
  {
    PipeReader reader(pipe);
    hostPlatform().files.writeFile(pipeText, "an exit log\n");
    EXPECT_EQ(reader.readToEnd(), "an exit log\n");
  }
  const std::string output(100000, 'x');
  child.outputFile = pipeText;
  child.environment[u"TESSFOLD_STDOUT"] = ascii(output);
  PipeReader reader(pipe);
  std::unique_ptr<Child> started = hostPlatform().processes.start(child);
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(reader.readToEnd().size(), output.size());
  started->waitUpTo(2000ms);
  EXPECT_TRUE(testkit::awaitChildRecord(record).complete);
}

TEST_F(WritesNeverWait, DevNullTakesEverythingWritten) {
  hostPlatform().files.writeFile(u"Z:\\dev\\null", "an exit log\n");
  child.outputFile = u"Z:\\dev\\null";
  child.environment[u"TESSFOLD_STDOUT"] = u"output";
  startAndFinish();
  const testkit::ChildRecord received = testkit::awaitChildRecord(record);
  EXPECT_TRUE(received.complete);
  EXPECT_EQ(received.standardOutput, "char");
}

}  // namespace
}  // namespace tessfold
