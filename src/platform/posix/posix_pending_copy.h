// A copy's content on its way to the copy's name. The file is written where
// no name shows it, flushed to the disk, and only then named, never in place
// of an existing entry: whatever moment the process is killed at, or the
// machine loses power, the name leads to the whole content or to nothing.
#pragma once

#include <sys/types.h>

#include <string>

#include "base/text.h"
#include "platform/posix/posix_scoped_fd.h"

namespace tessfold::posix {

class PendingCopy {
 public:
  /// A new, empty file in the host folder `folder` with the permission bits
  /// `mode`: one without a name (O_TMPFILE), which vanishes with the
  /// process; where the file system cannot make one, a file under a short
  /// temporary name, removed again on every way out but a kill, which POSIX
  /// gives no means to survive. Failures name `target`.
  PendingCopy(const std::string& folder, mode_t mode, const Text& target);
  ~PendingCopy();
  PendingCopy(const PendingCopy&) = delete;
  PendingCopy& operator=(const PendingCopy&) = delete;

  /// Where the content is written.
  int fd() const { return fd_.get(); }
  /// Flushes the content to the disk, then gives the file the host path `to`
  /// (in `folder`) unless an entry of that name exists: FileExistsFailure
  /// then, the entry left as it is. Other failures name `target`.
  void keepAs(const std::string& to, const Text& target);

 private:
  ScopedFd fd_;
  std::string temporaryName_;  // empty for a file without a name, or once named
};

}  // namespace tessfold::posix
