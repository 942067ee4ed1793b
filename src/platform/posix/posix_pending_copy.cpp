#include "platform/posix/posix_pending_copy.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/posix_file_errors.h"

namespace tessfold::posix {

PendingCopy::PendingCopy(const std::string& folder, mode_t mode, const Text& target) {
  // Without O_EXCL, so that linkat may give the file a name later.
  fd_.reset(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
  if (fd_.valid()) return;
  // open(2): EOPNOTSUPP where the file system has no such files, EISDIR
  // where the kernel does not know the flag at all.
  if (errno != EOPNOTSUPP && errno != EISDIR) throwIoFailure(errno, target);

  // The temporary name never grows with the target's name, so that a target
  // whose name has the full 255 bytes can still be copied.
  static unsigned long counter = 0;
  const std::string prefix = folder + "/.QuorvaneTessfold-" + std::to_string(::getpid()) + "-";
  for (;;) {
    std::string name = prefix + std::to_string(++counter) + ".tmp";
    fd_.reset(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    if (fd_.valid()) {
      temporaryName_ = std::move(name);
      return;
    }
    if (errno != EEXIST) throwIoFailure(errno, target);  // else not ours: another name
  }
}

PendingCopy::~PendingCopy() {
  if (!temporaryName_.empty()) ::unlink(temporaryName_.c_str());
}

void PendingCopy::keepAs(const std::string& to, const Text& target) {
  // The content reaches the disk before the name does: after a power cut the
  // name leads to the whole file or is missing, and a missing file is
  // restored by the next start. The name itself needs no flush.
  if (::fsync(fd_.get()) != 0) throwIoFailure(errno, target);

  if (temporaryName_.empty()) {
    // open(2) names a file made with O_TMPFILE through its /proc link;
    // linkat(2) fails with EEXIST when `to` exists, a dangling link included.
    const std::string link = "/proc/self/fd/" + std::to_string(fd_.get());
    if (::linkat(AT_FDCWD, link.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      throwIoFailure(errno, target);
    }
    return;
  }

  if (::renameat2(AT_FDCWD, temporaryName_.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    temporaryName_.clear();
    return;
  }
  if (errno != EINVAL && errno != ENOSYS) throwIoFailure(errno, target);
  // A file system without that rename: a new hard link never replaces
  // either, and the temporary name is removed on the way out.
  if (::link(temporaryName_.c_str(), to.c_str()) != 0) throwIoFailure(errno, target);
}

}  // namespace tessfold::posix
