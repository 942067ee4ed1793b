#include "platform/posix/posix_processes.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/failure.h"
#include "base/kept_bytes.h"
#include "base/text.h"
#include "platform/command_line_text.h"
#include "platform/environment_block.h"
#include "platform/posix/posix_open_for_writing.h"
#include "platform/posix/posix_paths.h"
#include "platform/posix/posix_scoped_fd.h"

namespace tessfold::posix {
namespace {

// How long the wait sleeps between looks at the child.
constexpr std::chrono::milliseconds kPollInterval{5};

[[noreturn]] void throwStartFailure(int error) {
  throw IoFailure(u"error=" + decimal(error) + u", " + ascii(std::strerror(error)));
}

// A launcher started without standard streams gets its new descriptors as
// 0 to 2. Moved above them, the pipe's write end can never be taken for the
// launcher's own error stream, and no stream of the child is closed by exec.
ScopedFd aboveStandardStreams(int fd) {
  if (fd > STDERR_FILENO) return ScopedFd(fd);
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  const int error = errno;
  ::close(fd);
  if (moved < 0) throwStartFailure(error);
  return ScopedFd(moved);
}

class SpawnActions {
 public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* get() noexcept { return &actions_; }

  void check(int result) {
    if (result != 0) throwStartFailure(result);
  }

 private:
  posix_spawn_file_actions_t actions_;
};

std::string mappedPath(const Text& windowsPath) {
  std::optional<std::string> path = toPosixPath(windowsPath);
  if (!path) throwStartFailure(ENOENT);  // only drive Z: exists on this host
  return *path;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  result.reserve(texts.size() + 1);
  for (std::string& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

// The argument vector: the mapped program path, then the further elements
// with their kept bytes restored.
std::vector<std::string> spawnArguments(const std::string& program, const std::vector<Text>& command) {
  std::vector<std::string> arguments{program};
  for (std::size_t i = 1; i < command.size(); ++i) arguments.push_back(encodeRestoringBytes(command[i]));
  return arguments;
}

// "name=value" entries in the order of the Windows environment block.
std::vector<std::string> spawnEnvironment(const std::map<Text, Text>& environment) {
  std::vector<std::string> variables;
  for (const auto& [name, value] : environmentBlockEntries(environment, std::nullopt)) {
    variables.push_back(encodeRestoringBytes(name) + "=" + encodeRestoringBytes(value));
  }
  return variables;
}

// The child's standard streams: its input a new pipe, whose write end the
// launcher keeps; its output and error one file, or the launcher's own when
// `output` holds none.
struct ChildStreams {
  ScopedFd inputRead;
  ScopedFd inputWrite;
  ScopedFd output;
};

ChildStreams openChildStreams(const std::optional<Text>& outputFile) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) throwStartFailure(errno);
  ChildStreams streams{ScopedFd(ends[0]), ScopedFd(ends[1]), ScopedFd()};
  streams.inputRead = aboveStandardStreams(streams.inputRead.release());
  streams.inputWrite = aboveStandardStreams(streams.inputWrite.release());
  if (outputFile) {
    ScopedFd output = openForWriting(*outputFile, O_CREAT | O_TRUNC);
    makeBlocking(output, *outputFile);
    streams.output = aboveStandardStreams(output.release());
  }
  return streams;
}

// Starts the program with the streams laid on 0 to 2, in the working folder.
pid_t spawn(const std::string& program, const std::string& workingFolder, const ChildStreams& streams,
            std::vector<std::string> arguments, std::vector<std::string> variables) {
  SpawnActions actions;
  actions.check(posix_spawn_file_actions_adddup2(actions.get(), streams.inputRead.get(), STDIN_FILENO));
  if (streams.output.valid()) {
    actions.check(posix_spawn_file_actions_adddup2(actions.get(), streams.output.get(), STDOUT_FILENO));
    actions.check(posix_spawn_file_actions_adddup2(actions.get(), streams.output.get(), STDERR_FILENO));
  }
  actions.check(posix_spawn_file_actions_addchdir_np(actions.get(), workingFolder.c_str()));

  std::vector<char*> argv = pointers(arguments);
  std::vector<char*> envp = pointers(variables);
  pid_t pid = 0;
  const int result = ::posix_spawn(&pid, program.c_str(), actions.get(), nullptr, argv.data(), envp.data());
  if (result != 0) throwStartFailure(result);
  return pid;
}

class PosixChild final : public Child {
 public:
  PosixChild(pid_t pid, ScopedFd input) : pid_(pid), input_(std::move(input)) {}

  void waitUpTo(std::chrono::milliseconds limit) override {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // A process file descriptor wakes the wait the moment the child ends;
    // kernels without one get a short polling interval instead.
    const ScopedFd pidfd(static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0)));
    while (!hasEnded()) {
      const auto now = std::chrono::steady_clock::now();
      if (now >= deadline) return;
      const auto rest = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
      if (pidfd.get() >= 0) {
        pollfd ready{pidfd.get(), POLLIN, 0};
        ::poll(&ready, 1, static_cast<int>(rest.count()));
      } else {
        std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(kPollInterval, rest));
      }
    }
  }

  bool isAlive() override { return !hasEnded(); }

 private:
  // Reaps the child when it has ended.
  bool hasEnded() {
    while (!ended_) {
      int status = 0;
      const pid_t result = ::waitpid(pid_, &status, WNOHANG);
      if (result == 0) return false;
      if (result < 0 && errno == EINTR) continue;
      ended_ = true;  // reaped now, or no longer ours to wait for
    }
    return true;
  }

  pid_t pid_;
  bool ended_ = false;
  // The write end of the child's input: held, never written, closed with
  // this object or at the end of the launcher.
  ScopedFd input_;
};

}  // namespace

std::unique_ptr<Child> PosixProcesses::start(const ChildDescription& description) {
  if (description.command.empty()) throwStartFailure(ENOENT);
  const std::string program = mappedPath(normalizeProgramPath(description.command.front()));
  const std::string workingFolder = mappedPath(description.workingFolder);
  std::vector<std::string> arguments = spawnArguments(program, description.command);
  std::vector<std::string> variables = spawnEnvironment(description.environment);
  ChildStreams streams = openChildStreams(description.outputFile);
  const pid_t pid = spawn(program, workingFolder, streams, std::move(arguments), std::move(variables));
  return std::make_unique<PosixChild>(pid, std::move(streams.inputWrite));
}

}  // namespace tessfold::posix
