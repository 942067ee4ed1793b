#include "platform/posix/posix_listing.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "failure/failure.h"
#include "platform/posix/posix_file_errors.h"
#include "text/text.h"

namespace tessfold::posix {
namespace {

// The name as far as it can be shown: every byte outside ASCII becomes U+FFFD.
Text shownName(std::string_view name) {
  Text text;
  for (unsigned char c : name) text.push_back(c < 0x80 ? c : u'\uFFFD');
  return text;
}

}  // namespace

PosixListing::PosixListing(const Text& folder) : folder_(folder), stream_(nullptr) {
  const std::string host = hostPath(folder);
  stream_ = ::opendir(host.c_str());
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

PosixListing::~PosixListing() { ::closedir(stream_); }

std::optional<Text> PosixListing::next() {
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(stream_);
    if (entry == nullptr) {
      if (errno != 0) throwIoFailure(errno, folder_);
      return std::nullopt;
    }
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    try {
      return decodeUtf8(name);
    } catch (const IoFailure& failure) {
      throw IoFailure(folder_ + u": an entry's name is not UTF-8: " + shownName(name), failure);
    }
  }
}

}  // namespace tessfold::posix
