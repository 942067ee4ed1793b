// The fixed runtime layout used when no discovered runtime qualifies: a
// version folder that holds the runtime in its one subfolder, or is itself the
// runtime home with a `bin` folder beside others.

#include <memory>
#include <vector>

#include "core/exec.h"
#include "core/file_tree_walk.h"

namespace tessfold {
namespace {

// A folder with links followed: a link or junction to a folder counts, one
// whose target is gone does not. Any I/O failure means no folder.
bool isFolderFollowingLinks(FileSystem& files, const Path& entry) {
  const std::optional<FileAttributes> attributes = files.tryAttributes(entry.text(), true);
  return attributes && attributes->isDirectory();
}

bool isBinFolder(const Path& folder) {
  const std::optional<Path> name = folder.getFileName();
  return name && name->text() == u"bin";
}

// The subfolders in listing order; the whole listing is read before anything
// is decided, and it is closed before the caller decides.
std::vector<Path> subfolders(FileSystem& files, const Path& folder) {
  std::unique_ptr<Listing> listing;
  try {
    listing = files.openListing(folder.text());
  } catch (const IoFailure& failure) {
    throw StateFailure(u"Could not detect directories of path '" + folder.text() + u"'!", failure);
  }
  std::vector<Path> result;
  while (const std::optional<Text> name = nextEntry(*listing)) {
    // A name that cannot be one element of a path is no subfolder, like an
    // entry whose attributes cannot be read.
    if (!Path::isPlainName(*name)) continue;
    Path entry = folder.resolveName(*name);
    if (isFolderFollowingLinks(files, entry)) result.push_back(std::move(entry));
  }
  return result;
}

}  // namespace

std::optional<Path> Exec::detectJreDir(const Path& folder) {
  TESSFOLD_FRAME(kExecType, "detectJreDir");
  FileSystem& files = run_.platform.files;
  try {
    files.attributes(folder.text(), true);
  } catch (const NoSuchFileFailure&) {
    return std::nullopt;
  } catch (const IoFailure&) {
    // It may still be listable; the listing tells.
  }
  std::vector<Path> found = subfolders(files, folder);
  if (found.empty()) return std::nullopt;
  if (found.size() == 1) return std::move(found.front());
  for (const Path& subfolder : found) {
    if (isBinFolder(subfolder)) return folder;
  }
  throw StateFailure(u"Jre version directory contains multiple directories!");
}

}  // namespace tessfold
