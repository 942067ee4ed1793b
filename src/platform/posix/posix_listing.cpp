#include "platform/posix/posix_listing.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "base/failure.h"
#include "base/kept_bytes.h"
#include "base/text.h"
#include "platform/posix/posix_file_errors.h"

namespace tessfold::posix {

PosixListing::PosixListing(const Text& folder) : folder_(folder) {
  const std::string host = hostPath(folder);
  stream_.reset(::opendir(host.c_str()));
  if (stream_ != nullptr) return;
  const int error = errno;
  // A file in place of the folder exists: Windows reports that as an invalid
  // folder name, not as a missing one.
  struct stat status;
  if (error == ENOTDIR && ::stat(host.c_str(), &status) == 0) {
    throw IoFailure(folder + u": " + ascii(std::strerror(ENOTDIR)));
  }
  throwIoFailure(error, folder);
}

std::optional<Text> PosixListing::next() {
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(stream_.get());
    if (entry == nullptr) {
      if (errno != 0) throwIoFailure(errno, folder_);
      return std::nullopt;
    }
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    return decodeKeepingBytes(name);
  }
}

}  // namespace tessfold::posix
