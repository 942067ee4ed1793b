// Finding installed runtimes by their release files: a depth-first walk in the
// platform's listing order, ended by the first runtime home on each branch.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "base/text.h"
#include "core/exec.h"
#include "core/file_tree_walk.h"

namespace tessfold {
namespace {

// Levels below the searched folder at which the walk gives up. Runtime
// layouts are a handful of levels deep, and a path this deep is past the
// classic 260-character limit of Windows anyway; the bound keeps the stack
// small and leaves every level's call frame recorded in the failure.
constexpr std::size_t kMaxDepth = 128;

// What the walk carries from level to level.
struct Walk {
  FileSystem& files;
  std::vector<Path>& found;
  std::vector<const Path*> path;  // the folders being listed, outermost first
};

// A regular file reached with links followed. One read tells both whether it
// exists and what it is; any I/O failure means no.
bool isReleaseFile(FileSystem& files, const Path& file) {
  const std::optional<FileAttributes> attributes = files.tryAttributes(file.text(), true);
  return attributes && attributes->isRegularFile();
}

// A folder by its own attributes: a symbolic link to a folder is not entered,
// a junction is. Answers the attributes of a folder to enter, nothing for
// anything else; any I/O failure means no folder.
std::optional<FileAttributes> folderToEnter(FileSystem& files, const Path& entry) {
  const std::optional<FileAttributes> attributes = files.tryAttributes(entry.text(), false);
  if (!attributes || !attributes->isDirectoryNotSymbolicLink()) return std::nullopt;
  return attributes;
}

Text cannotDetect(const Path& folder) {
  return u"Could not detect jre release files in directory '" + folder.text() + u"'";
}

// Nothing when the identity cannot be read: the listing then reports a
// folder that cannot be read, and the depth bound still ends any loop.
std::optional<FileIdentity> identityOf(FileSystem& files, const Path& folder) {
  try {
    return files.identity(folder.text());
  } catch (const IoFailure&) {
    return std::nullopt;
  }
}

// Ends the walk when `folder` is one that it is already inside.
void refuseLoop(const Walk& walk, const Path& folder) {
  const std::optional<FileIdentity> identity = identityOf(walk.files, folder);
  if (!identity) return;
  for (const Path* ancestor : walk.path) {
    if (identityOf(walk.files, *ancestor) != identity) continue;
    throw StateFailure(cannotDetect(folder) + u": it leads back to '" + ancestor->text() + u"'!");
  }
}

// Junctions can lead back to a folder on the current path, and trees can be
// deep enough to exhaust the stack: either ends the walk with a failure
// naming the folder where it stopped, before that folder is listed.
// Identities are compared only for a folder entered through a reparse point
// (a junction), the only kind that can lead back, because they are not unique
// on every volume: a plain subfolder is a new folder whatever its identity
// says. Microsoft's BY_HANDLE_FILE_INFORMATION
// page has the 64-bit file index not unique on ReFS, whose ids have 128 bits,
// and network and user-mode file systems may report 0 for every file; Wine
// gives unique ids everywhere, so the fake file system shows this.
void checkWayDown(Walk& walk, const Path& folder, bool throughReparsePoint) {
  if (walk.path.size() > kMaxDepth) {
    throw StateFailure(cannotDetect(folder) + u": it lies more than " +
                       decimal(static_cast<long long>(kMaxDepth)) + u" levels deep!");
  }
  if (throughReparsePoint) refuseLoop(walk, folder);
  walk.path.push_back(&folder);
}

// `throughReparsePoint`: the folder is an entry whose own attributes show a
// reparse point (the searched folder itself is never checked).
void search(Walk& walk, const Path& folder, bool throughReparsePoint) {
  TESSFOLD_FRAME(kExecType, "detectJavaReleases");
  Path release = folder.resolve(u"release");
  if (isReleaseFile(walk.files, release)) {
    walk.found.push_back(std::move(release));
    return;
  }
  checkWayDown(walk, folder, throughReparsePoint);
  std::unique_ptr<Listing> listing;
  try {
    listing = walk.files.openListing(folder.text());
  } catch (const IoFailure& failure) {
    throw StateFailure(cannotDetect(folder) + u"!", failure);
  }
  while (const std::optional<Text> name = nextEntry(*listing)) {
    // A name that cannot be one element of a path is passed over, like an
    // entry whose attributes cannot be read.
    if (!Path::isPlainName(*name)) continue;
    const Path entry = folder.resolveName(*name);
    if (const std::optional<FileAttributes> attributes = folderToEnter(walk.files, entry)) {
      search(walk, entry, attributes->isReparsePoint());
    }
  }
  walk.path.pop_back();
}

}  // namespace

std::vector<Path> Exec::detectJavaReleases(const Path& folder) {
  std::vector<Path> found;
  Walk walk{run_.platform.files, found, {}};
  search(walk, folder, false);
  return found;
}

}  // namespace tessfold
