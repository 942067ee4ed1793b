#include "platform/posix/posix_system.h"

#include <signal.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/failure.h"
#include "base/text.h"

namespace tessfold::posix {
namespace {

// Only async-signal-safe calls, so that the crash handler can use it.
void writeToStandardError(std::string_view bytes) noexcept {
  while (!bytes.empty()) {
    const ssize_t written = ::write(STDERR_FILENO, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return;  // no stream, or a closed one: nothing to report to
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void onCrash(int) {
  writeToStandardError(kCrashReport);
  ::_exit(998);
}

}  // namespace

void PosixSystem::writeStandardError(std::string_view bytes) noexcept { writeToStandardError(bytes); }

void PosixSystem::exitProcess(int code) { ::_exit(code); }

void PosixSystem::installCrashHandler() noexcept {
  // An own stack for the handler, so that a stack overflow can be reported too.
  static char alternateStack[64 * 1024];
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  ::sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_handler = onCrash;
  action.sa_flags = SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) ::sigaction(signal, &action, nullptr);
}

std::uint64_t PosixSystem::strongRandom() {
  std::uint64_t value = 0;
  auto* out = reinterpret_cast<unsigned char*>(&value);
  std::size_t filled = 0;
  while (filled < sizeof value) {
    const ssize_t got = ::getrandom(out + filled, sizeof value - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw IoFailure(ascii(std::strerror(errno)));
    }
    filled += static_cast<std::size_t>(got);
  }
  return value;
}

}  // namespace tessfold::posix
