#include "platform/posix/posix_open_for_writing.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/posix/posix_file_errors.h"

namespace tessfold::posix {

ScopedFd openForWriting(const std::u16string& path, int flags, mode_t mode) {
  const std::string host = hostPath(path);
  ScopedFd fd(::open(host.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | flags, mode));
  if (!fd.valid()) throwIoFailure(errno, path);
  return fd;
}

void makeBlocking(const ScopedFd& fd, const std::u16string& path) {
  const int status = ::fcntl(fd.get(), F_GETFL);
  if (status < 0 || ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) != 0) throwIoFailure(errno, path);
}

}  // namespace tessfold::posix
