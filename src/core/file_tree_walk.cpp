#include "core/file_tree_walk.h"

#include <memory>
#include <optional>
#include <vector>

#include "base/failure.h"
#include "base/frames.h"

namespace tessfold {
namespace {

constexpr char kWalkerType[] = "tessfold.FileTreeWalker";

/// A folder on the current path of the walk, with its open listing.
struct OpenFolder {
  Path path;
  std::unique_ptr<Listing> listing;
  /// Asked only when a folder link is met below, since only links can loop.
  std::optional<FileIdentity> identity;
};

const FileIdentity& identityOf(FileSystem& files, OpenFolder& folder) {
  if (!folder.identity) folder.identity = files.identity(folder.path.text());
  return *folder.identity;
}

/// A junction that leads to a folder the walk is already inside would be
/// walked forever; it is refused instead.
void refuseLoop(FileSystem& files, const Path& link, std::vector<OpenFolder>& open) {
  const FileIdentity target = files.identity(link.text());
  for (OpenFolder& folder : open) {
    if (identityOf(files, folder) == target) {
      throw StateFailure(u"Folder link '" + link.text() + u"' leads back into '" + folder.path.text() +
                         u"'!");
    }
  }
}

void enter(FileSystem& files, const Path& folder, const FileAttributes& attributes,
           std::vector<OpenFolder>& open, TreeVisitor& visitor) {
  if (attributes.isReparsePoint() && !open.empty()) refuseLoop(files, folder, open);
  std::unique_ptr<Listing> listing = files.openListing(folder.text());
  visitor.preVisitDirectory(folder);
  open.push_back(OpenFolder{folder, std::move(listing), std::nullopt});
}

}  // namespace

std::optional<Text> nextEntry(Listing& listing) {
  try {
    return listing.next();
  } catch (const IoFailure& failure) {
    throw UncheckedIoFailure(failure.headline(), failure);
  }
}

void walkFileTree(FileSystem& files, const Path& start, TreeVisitor& visitor) {
  TESSFOLD_FRAME(kWalkerType, "walk");
  // Links are not followed: a symbolic link is no folder, a junction (or any
  // other folder reparse point) is one.
  const FileAttributes startAttributes = files.attributes(start.text(), false);
  if (!startAttributes.isDirectoryNotSymbolicLink()) {
    visitor.visitFile(start, startAttributes);
    return;
  }
  // Each open folder keeps its listing open until its last entry is done, as
  // a recursive walk would; the stack lives on the heap.
  std::vector<OpenFolder> open;
  enter(files, start, startAttributes, open, visitor);
  while (!open.empty()) {
    const std::optional<Text> name = open.back().listing->next();
    if (!name) {
      open.pop_back();
      continue;
    }
    // A name that cannot be one element of a path cannot be restored under
    // that name: the walk fails, naming it.
    const Path entry = open.back().path.resolveName(*name);
    const FileAttributes attributes = files.attributes(entry.text(), false);
    if (attributes.isDirectoryNotSymbolicLink()) {
      enter(files, entry, attributes, open, visitor);
    } else {
      visitor.visitFile(entry, attributes);
    }
  }
}

}  // namespace tessfold
