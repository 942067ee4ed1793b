// Walking folders: reading one listing's entries for the runtime search's own
// walks, and the whole-tree walk that recovery is driven by (folders before
// their entries, entries in the platform's listing order, links not followed:
// a junction is a folder and is walked into, a symbolic link is an entry like
// a file).
#pragma once

#include <optional>
#include <string>

#include "path/path.h"
#include "platform/file_system.h"

namespace tessfold {

/// The listing's next entry name, or nothing at the end. An I/O failure while
/// reading is rethrown as an UncheckedIoFailure with it as the cause, so that
/// callers which wrap I/O failures of opening a folder let it pass unchanged.
std::optional<Text> nextEntry(Listing& listing);

/// What the walk calls for each entry.
class TreeVisitor {
 public:
  virtual ~TreeVisitor() = default;
  /// Called for a folder, once its listing is open, before its entries.
  virtual void preVisitDirectory(const Path& folder) = 0;
  /// Called for every entry that is not walked into as a folder, with its
  /// attributes as read without following a link at it.
  virtual void visitFile(const Path& entry, const FileAttributes& attributes) = 0;
};

/// Walks the tree rooted at `start` on `files`. When `start` is no folder it is the only
/// entry. The first failure of the platform or of the visitor ends the walk;
/// a folder link that leads back to a folder on the current path ends it with
/// a StateFailure naming that link. The walk keeps its own stack, so the
/// depth of the tree never threatens the call stack.
void walkFileTree(FileSystem& files, const Path& start, TreeVisitor& visitor);

}  // namespace tessfold
