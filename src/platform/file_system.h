// The file-system operations of the platform seam. Paths are Windows path
// texts (the text form of `Path`); each backend maps them to its own system.
// Every operation reports trouble with the I/O failure kinds of failure.h:
// NoSuchFileFailure (message: the path), FileExistsFailure,
// AccessDeniedFailure, or IoFailure with the system's message.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/text.h"

namespace tessfold {

/// Windows file attribute bits that the launcher tests.
inline constexpr std::uint32_t kAttributeDirectory = 0x10;
inline constexpr std::uint32_t kAttributeDevice = 0x40;
inline constexpr std::uint32_t kAttributeReparsePoint = 0x400;
/// Reparse tags: a symbolic link, and a junction (mount point).
inline constexpr std::uint32_t kReparseTagSymlink = 0xA000000C;
inline constexpr std::uint32_t kReparseTagMountPoint = 0xA0000003;

/// What an attribute read tells of an entry.
struct FileAttributes {
  std::uint32_t attributes = 0;  // FILE_ATTRIBUTE_* bits
  std::uint32_t reparseTag = 0;  // the reparse tag when kAttributeReparsePoint is set, else 0

  bool isDirectory() const { return (attributes & kAttributeDirectory) != 0; }
  bool isReparsePoint() const { return (attributes & kAttributeReparsePoint) != 0; }
  bool isSymbolicLink() const { return isReparsePoint() && reparseTag == kReparseTagSymlink; }
  /// A folder by its own attributes: a junction counts, a symbolic link to a
  /// folder does not.
  bool isDirectoryNotSymbolicLink() const { return isDirectory() && !isSymbolicLink(); }
  /// No folder, no device and no reparse point.
  bool isRegularFile() const {
    return (attributes & (kAttributeDirectory | kAttributeDevice | kAttributeReparsePoint)) == 0;
  }
};

/// Which file an entry is, links followed: the same value means the same file
/// where the volume gives unique ids, which not every volume does.
/// Windows: volume serial number and file id; POSIX: device and inode.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  /// The upper half of a 128-bit file id (ReFS); 0 elsewhere.
  std::uint64_t indexHigh = 0;
  bool operator==(const FileIdentity&) const = default;
};

/// An open folder listing. The destructor closes it, so a listing is closed
/// on every way out.
class Listing {
 public:
  virtual ~Listing() = default;
  /// The next entry's name as the platform stores it, in the platform's order
  /// ("." and ".." never appear); nothing at the end. An I/O failure while
  /// reading is thrown as such.
  virtual std::optional<Text> next() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  /// The entry's attributes; with `followLinks`, those of what a link at the
  /// path leads to.
  virtual FileAttributes attributes(const Text& path, bool followLinks) = 0;
  /// The same read for a caller to whom any I/O failure means "no": nothing
  /// where `attributes` fails with an I/O failure. Other failures pass.
  std::optional<FileAttributes> tryAttributes(const Text& path, bool followLinks);
  /// The identity of what the path leads to, links followed.
  virtual FileIdentity identity(const Text& path) = 0;
  /// The target stored in a symbolic link, with the system's internal prefix
  /// ("\??\") removed, as a Windows path text.
  virtual Text linkTarget(const Text& path) = 0;
  /// Opens the folder's listing.
  virtual std::unique_ptr<Listing> openListing(const Text& folder) = 0;

  /// The file's whole content.
  virtual std::string readFile(const Text& path) = 0;
  /// Writes the whole content: the file is created when missing and emptied
  /// when present.
  virtual void writeFile(const Text& path, std::string_view bytes) = 0;
  /// Creates a new, empty file; FileExistsFailure when any entry of that name
  /// exists.
  virtual void createNewFile(const Text& path) = 0;
  /// Copies a file's content to a new path, following a link at the source.
  /// Never replaces: an existing target (a dangling link included) gives
  /// FileExistsFailure, also when the entry appears while the content is
  /// written. The content goes, in the target's folder, into a file that no
  /// name shows or that the system removes when the process ends; it is
  /// flushed to the disk and only then given the target's name. So the name
  /// leads to the whole content or to nothing, whenever the process is
  /// killed or the machine loses power. Temporary names never grow with the
  /// target's.
  virtual void copyNoReplace(const Text& source, const Text& target) = 0;
  /// Creates the folder with all missing parents. An existing folder (or a
  /// link to one) is no failure; any other entry of that name gives
  /// FileExistsFailure.
  virtual void createDirectories(const Text& path) = 0;
  /// The system's temporary folder.
  virtual Text tempFolder() = 0;
};

}  // namespace tessfold
