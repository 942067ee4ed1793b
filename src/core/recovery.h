// Recovery of missing files: the recovery folder beside the executable is
// mirrored into the launcher folder wherever something is missing. Nothing
// that exists is ever replaced or changed. `Exec::recoverMissingFiles` walks
// the recovery tree with a RecoveryVisitor.
#pragma once

#include <utility>

#include "core/exec.h"
#include "core/file_tree_walk.h"
#include "path/path.h"

namespace tessfold {

/// Puts back what is missing from the launcher folder, one entry of the
/// recovery tree at a time.
class RecoveryVisitor final : public TreeVisitor {
 public:
  /// One visitor per recovery: the file system it copies on, the folder
  /// walked and the launcher object that knows the launcher folder.
  RecoveryVisitor(FileSystem& files, Path recoveryFolder, Exec& exec)
      : files_(files), recoveryFolder_(std::move(recoveryFolder)), exec_(exec) {}

  /// Creates the folder's counterpart with its parents when it is missing;
  /// whether that worked shows only when a file is copied into it.
  void preVisitDirectory(const Path& folder) override;
  /// Copies the entry (following a link at it) when its counterpart is
  /// missing; a counterpart that appeared meanwhile is left alone. A link to
  /// a folder gives an empty folder, as a copy of a folder does.
  void visitFile(const Path& entry, const FileAttributes& attributes) override;

 private:
  /// The entry's counterpart below the launcher folder.
  Path targetOf(const Path& entry);

  FileSystem& files_;
  Path recoveryFolder_;
  Exec& exec_;
};

}  // namespace tessfold
