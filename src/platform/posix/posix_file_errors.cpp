#include "platform/posix/posix_file_errors.h"

#include <cerrno>
#include <cstring>

#include "base/failure.h"
#include "base/text.h"
#include "platform/posix/posix_paths.h"

namespace tessfold::posix {

std::string hostPath(const std::u16string& path) {
  std::optional<std::string> host = toPosixPath(path);
  if (!host) throw NoSuchFileFailure(path);
  return *host;
}

void throwIoFailure(int error, const std::u16string& path) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      throw NoSuchFileFailure(path);
    case EEXIST:
      throw FileExistsFailure(path);
    case EACCES:
    case EPERM:
      throw AccessDeniedFailure(path);
    default:
      break;
  }
  // The launcher never sets a locale, so the system's texts are ASCII.
  throw IoFailure(path + u": " + ascii(std::strerror(error)));
}

}  // namespace tessfold::posix
