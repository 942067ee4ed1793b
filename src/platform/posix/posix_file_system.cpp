#include "platform/posix/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "base/failure.h"
#include "path/path.h"
#include "platform/posix/posix_file_errors.h"
#include "platform/posix/posix_listing.h"
#include "platform/posix/posix_open_for_writing.h"
#include "platform/posix/posix_paths.h"
#include "platform/posix/posix_pending_copy.h"
#include "platform/posix/posix_scoped_fd.h"

namespace tessfold::posix {
namespace {

constexpr std::uint32_t kAttributeArchive = 0x20;

// Closes now, so that a failure of the close (a full disk on a network file
// system, say) is reported.
void closeReporting(ScopedFd& fd, const Text& path) {
  if (::close(fd.release()) != 0 && errno != EINTR) throwIoFailure(errno, path);
}

ScopedFd openOrThrow(const std::string& host, int flags, const Text& path, mode_t mode = 0666) {
  ScopedFd fd(::open(host.c_str(), flags | O_CLOEXEC, mode));
  if (!fd.valid()) throwIoFailure(errno, path);
  return fd;
}

// Opens a file to read it whole, refusing anything but a regular file (links
// followed) before a byte is read: a named pipe would block the read, or its
// open, forever, and a device such as /dev/zero never ends. The open does not
// wait for a pipe's writer and never makes a terminal the launcher's own.
// Answers the file's status, taken from the open descriptor itself, so that
// nothing can be put in the file's place between the test and the read.
ScopedFd openRegularFile(const Text& path, struct stat& status) {
  ScopedFd fd = openOrThrow(hostPath(path), O_RDONLY | O_NONBLOCK | O_NOCTTY, path);
  if (::fstat(fd.get(), &status) != 0) throwIoFailure(errno, path);
  if (!S_ISREG(status.st_mode)) throw IoFailure(path + u": not a regular file");
  return fd;
}

void writeAll(int fd, std::string_view bytes, const Text& path) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throwIoFailure(errno, path);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Reads up to `chunk` bytes; 0 at the end of the file.
std::size_t readSome(int fd, char* buffer, std::size_t chunk, const Text& path) {
  for (;;) {
    const ssize_t got = ::read(fd, buffer, chunk);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) throwIoFailure(errno, path);
  }
}

std::string parentOf(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const std::size_t slash = folder.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : folder.substr(0, slash);
}

bool isFolder(const std::string& host) {
  struct stat status;
  return ::stat(host.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Creates the host folder `at` when it is missing. True when it is a folder
// now; false when a folder above it is missing (ENOENT) or no folder
// (ENOTDIR), the answer left in errno. Any other answer throws.
bool makeFolder(const std::string& at, const Text& path) {
  if (::mkdir(at.c_str(), 0777) == 0) return true;
  const int error = errno;
  if (error == ENOENT || error == ENOTDIR) return false;
  if (error != EEXIST) throwIoFailure(error, path);
  // Made before, or meanwhile by someone else; or a dangling link.
  if (!isFolder(at)) throw FileExistsFailure(toWindowsPath(at));
  return true;
}

// Creates the host folder and its missing parents: a loop walks up to the
// first folder that it makes or finds, then makes the missing ones
// downwards. No recursion, so that a configured path of any depth ends with
// the system's own answer (a path too long, say), never with a stack
// overflow. Where only the folder itself is missing, that is one call.
void makeFolders(const std::string& folder, const Text& path) {
  // Each missing folder is a beginning of `folder`: its length is kept, the
  // deepest first, so that a deep path costs no copy of itself per level.
  std::vector<std::size_t> missing;
  std::string at = folder;
  while (!makeFolder(at, path)) {
    const int error = errno;
    const std::string parent = parentOf(at);
    if (parent.empty() || parent == at) throwIoFailure(error, path);
    missing.push_back(at.size());
    at.resize(parent.size());
  }
  for (auto length = missing.rbegin(); length != missing.rend(); ++length) {
    at.assign(folder, 0, *length);
    // A folder above that went meanwhile.
    if (!makeFolder(at, path)) throwIoFailure(errno, path);
  }
}

}  // namespace

FileAttributes PosixFileSystem::attributes(const Text& path, bool followLinks) {
  const std::string host = hostPath(path);
  struct stat status;
  if ((followLinks ? ::stat(host.c_str(), &status) : ::lstat(host.c_str(), &status)) != 0) {
    throwIoFailure(errno, path);
  }
  FileAttributes result;
  if (S_ISLNK(status.st_mode)) {
    // Windows marks a link made for a folder as a folder itself.
    result.attributes = kAttributeReparsePoint | (isFolder(host) ? kAttributeDirectory : 0);
    result.reparseTag = kReparseTagSymlink;
  } else if (S_ISDIR(status.st_mode)) {
    result.attributes = kAttributeDirectory;
  } else if (S_ISREG(status.st_mode)) {
    result.attributes = kAttributeArchive;
  } else {
    result.attributes = kAttributeDevice;  // character and block devices, FIFOs, sockets
  }
  return result;
}

FileIdentity PosixFileSystem::identity(const Text& path) {
  struct stat status;
  if (::stat(hostPath(path).c_str(), &status) != 0) throwIoFailure(errno, path);
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

Text PosixFileSystem::linkTarget(const Text& path) {
  const std::string host = hostPath(path);
  std::vector<char> buffer(256);
  std::size_t length = 0;
  for (;;) {
    const ssize_t got = ::readlink(host.c_str(), buffer.data(), buffer.size());
    if (got < 0) throwIoFailure(errno, path);
    length = static_cast<std::size_t>(got);
    if (length < buffer.size()) break;
    buffer.resize(buffer.size() * 2);  // the target may have been cut off
  }
  try {
    return toWindowsPath(std::string(buffer.data(), length));
  } catch (const PathSyntaxFailure& failure) {
    // A name holding a backslash would be read as two names and so lead elsewhere.
    throw IoFailure(path + u": the link's target has no Windows path", failure);
  }
}

std::unique_ptr<Listing> PosixFileSystem::openListing(const Text& folder) {
  return std::make_unique<PosixListing>(folder);
}

std::string PosixFileSystem::readFile(const Text& path) {
  struct stat status;
  const ScopedFd fd = openRegularFile(path, status);
  std::string content;
  if (status.st_size > 0) content.reserve(static_cast<std::size_t>(status.st_size));
  // Left uninitialised: zero-filling it cost more than reading a small file.
  constexpr std::size_t kChunk = 1 << 16;
  const std::unique_ptr<char[]> buffer(new char[kChunk]);
  while (const std::size_t got = readSome(fd.get(), buffer.get(), kChunk, path)) {
    content.append(buffer.get(), got);
  }
  return content;
}

void PosixFileSystem::writeFile(const Text& path, std::string_view bytes) {
  // The descriptor stays non-blocking: a pipe whose reader does not keep up
  // fails the write (EAGAIN) rather than holding the launcher.
  ScopedFd fd = openForWriting(path, O_CREAT | O_TRUNC);
  writeAll(fd.get(), bytes, path);
  closeReporting(fd, path);
}

void PosixFileSystem::createNewFile(const Text& path) {
  // O_EXCL also refuses a dangling link of that name.
  ScopedFd fd = openForWriting(path, O_CREAT | O_EXCL);
  closeReporting(fd, path);
}

void PosixFileSystem::copyNoReplace(const Text& source, const Text& target) {
  struct stat status;
  const ScopedFd input = openRegularFile(source, status);
  const std::string to = hostPath(target);
  struct stat existing;
  if (::lstat(to.c_str(), &existing) == 0) throw FileExistsFailure(target);

  // The copy keeps the source's permission bits, so a program stays runnable.
  PendingCopy copy(parentOf(to), status.st_mode & 0777, target);
  std::vector<char> buffer(1 << 16);
  while (const std::size_t got = readSome(input.get(), buffer.data(), buffer.size(), source)) {
    writeAll(copy.fd(), std::string_view(buffer.data(), got), target);
  }
  copy.keepAs(to, target);
}

void PosixFileSystem::createDirectories(const Text& path) { makeFolders(hostPath(path), path); }

Text PosixFileSystem::tempFolder() {
  const char* value = std::getenv("TMPDIR");
  return toWindowsPath(value != nullptr && *value != '\0' ? value : "/tmp");
}

}  // namespace tessfold::posix
