// Holds the reads of one file, by any process, until the test lets them go,
// so that a race the test must win is won every time: Linux's fanotify
// permission events (root only). Built on Linux alone.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <optional>

namespace tessfold::testkit {

class ReadGate {
 public:
  /// Starts holding every read of `file`, when the system lets it (see available).
  explicit ReadGate(const std::filesystem::path& file);
  /// Lets every held and later read go.
  ~ReadGate();
  ReadGate(const ReadGate&) = delete;
  ReadGate& operator=(const ReadGate&) = delete;

  /// Whether reads are held: fanotify permission events need root.
  bool available() const { return group_ >= 0; }
  /// Waits up to `timeout` for the next read of the file and keeps holding
  /// it; the reading process's id, or nothing after the timeout. The read
  /// held before is let go first.
  std::optional<pid_t> awaitRead(std::chrono::milliseconds timeout);
  /// Lets every held and later read go, for good.
  void open();

 private:
  struct HeldRead {
    int fd;
    pid_t reader;
  };
  void letGo(const HeldRead& read);

  int group_ = -1;
  std::deque<HeldRead> reads_;  // the first one is held for the test
};

}  // namespace tessfold::testkit
