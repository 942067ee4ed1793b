#include "read_gate.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <unistd.h>

namespace tessfold::testkit {

ReadGate::ReadGate(const std::filesystem::path& file) {
  const int group = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC | FAN_NONBLOCK, O_RDONLY | O_LARGEFILE);
  if (group < 0) return;
  if (fanotify_mark(group, FAN_MARK_ADD, FAN_ACCESS_PERM, AT_FDCWD, file.c_str()) != 0) {
    ::close(group);
    return;
  }
  group_ = group;
}

ReadGate::~ReadGate() { open(); }

void ReadGate::letGo(const HeldRead& read) {
  const fanotify_response response{read.fd, FAN_ALLOW};
  [[maybe_unused]] const ssize_t written = ::write(group_, &response, sizeof response);
  ::close(read.fd);
}

std::optional<pid_t> ReadGate::awaitRead(std::chrono::milliseconds timeout) {
  if (group_ < 0) return std::nullopt;
  if (!reads_.empty()) {
    letGo(reads_.front());
    reads_.pop_front();
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (reads_.empty()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd ready{group_, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    alignas(fanotify_event_metadata) char buffer[4096];
    ssize_t length = ::read(group_, buffer, sizeof buffer);
    if (length <= 0) continue;
    for (auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer); FAN_EVENT_OK(event, length);
         event = FAN_EVENT_NEXT(event, length)) {
      if (event->fd >= 0) reads_.push_back({event->fd, event->pid});
    }
  }
  return reads_.front().reader;
}

void ReadGate::open() {
  if (group_ < 0) return;
  for (const HeldRead& read : reads_) letGo(read);
  reads_.clear();
  // Closing the group answers every read that still waits with "allow".
  ::close(group_);
  group_ = -1;
}

}  // namespace tessfold::testkit
