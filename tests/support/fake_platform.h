// The in-memory platform for unit tests and fuzzers: a fake file system,
// environment, process starter and system. It needs no GoogleTest; the test
// fixtures over it are in platform_fixtures.h.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "fake_file_system.h"
#include "platform/platform.h"

namespace tessfold::testkit {

class FakeEnvironment final : public Environment {
 public:
  /// Sets a variable, replacing one whose name is equal ignoring case.
  void set(const Text& name, const Text& value);
  void unset(const Text& name);

  std::optional<Text> get(std::u16string_view name) override;
  std::vector<std::pair<Text, Text>> all() override { return variables; }
  Text workingFolder() override { return working; }
  std::optional<Text> driveCurrentFolder(char16_t driveLetter) override;
  std::optional<Text> ownExecutablePath() override { return executable; }

  std::vector<std::pair<Text, Text>> variables;
  Text working = u"C:\\work";
  /// Current folders of other drives, by upper-case letter.
  std::vector<std::pair<char16_t, Text>> driveFolders;
  std::optional<Text> executable = u"C:\\app\\bin\\QuorvaneTessfold.exe";
};

/// What `exitProcess` throws in tests, so that a test can see the code.
struct FakeExit {
  int code;
};

class FakeSystem final : public System {
 public:
  void writeStandardError(std::string_view bytes) noexcept override { standardError.append(bytes); }
  [[noreturn]] void exitProcess(int code) override { throw FakeExit{code}; }
  void installCrashHandler() noexcept override { crashHandlerInstalled = true; }
  std::uint64_t strongRandom() override;

  std::string standardError;
  /// Values drawn first, in order; then a fixed sequence.
  std::deque<std::uint64_t> randomValues;
  bool randomFails = false;
  bool crashHandlerInstalled = false;
  std::uint64_t counter = 0;
};

class FakeChild final : public Child {
 public:
  explicit FakeChild(bool alive) : alive_(alive) {}
  void waitUpTo(std::chrono::milliseconds limit) override { waited = limit; }
  bool isAlive() override { return alive_; }
  std::optional<std::chrono::milliseconds> waited;

 private:
  bool alive_;
};

class FakeProcesses final : public Processes {
 public:
  std::unique_ptr<Child> start(const ChildDescription& description) override;

  std::vector<ChildDescription> started;
  /// Whether the next child still runs after the wait.
  bool childAlive = true;
  /// When set, starting fails with this I/O failure message.
  std::optional<Text> failure;
};

struct FakePlatform {
  FakeFileSystem files;
  FakeEnvironment environment;
  FakeProcesses processes;
  FakeSystem system;
  Platform platform{files, environment, processes, system};
};

}  // namespace tessfold::testkit
