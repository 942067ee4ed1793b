#include "core/recovery.h"

#include "base/failure.h"
#include "base/frames.h"

namespace tessfold {
namespace {

constexpr char kVisitorType[] = "tessfold.RecoveryVisitor";

/// Whether anything can be read at the path, links followed: a dangling link
/// or an entry whose attributes are denied counts as missing.
bool exists(FileSystem& files, const Path& path) {
  return files.tryAttributes(path.text(), true).has_value();
}

/// A copy of a folder is the folder alone.
void copyFolder(FileSystem& files, const Path& target) {
  try {
    files.createDirectories(target.text());
  } catch (const FileExistsFailure&) {
    // Something took the name meanwhile: it stays, as with any copy. When the
    // entry in the way is a file above the target instead, reading the target
    // fails, and that failure ends the walk as a failed copy would.
    files.attributes(target.text(), false);
  }
}

}  // namespace

void Exec::recoverMissingFiles() {
  TESSFOLD_FRAME(kExecType, "recoverMissingFiles");
  // Its existence is not tested first: a missing folder fails the walk with a
  // no-such-file failure naming it.
  const Path recoveryFolder = getExecDir().resolve(u"recovery");
  RecoveryVisitor visitor(files(), recoveryFolder, *this);
  walkFileTree(files(), recoveryFolder, visitor);
}

Path RecoveryVisitor::targetOf(const Path& entry) {
  return exec_.getLauncherDir().resolve(recoveryFolder_.relativize(entry));
}

void RecoveryVisitor::preVisitDirectory(const Path& folder) {
  TESSFOLD_FRAME(kVisitorType, "preVisitDirectory");
  const Path target = targetOf(folder);
  if (exists(files_, target)) return;
  try {
    files_.createDirectories(target.text());
  } catch (const IoFailure&) {
    // Not reported here: the first copy into the folder fails instead.
  }
}

void RecoveryVisitor::visitFile(const Path& entry, const FileAttributes& attributes) {
  TESSFOLD_FRAME(kVisitorType, "visitFile");
  const Path target = targetOf(entry);
  if (exists(files_, target)) return;
  // Only a symbolic link can lead to a folder here: folders themselves are
  // walked. A dangling link fails this read, as its copy would.
  if (attributes.isSymbolicLink() && files_.attributes(entry.text(), true).isDirectory()) {
    copyFolder(files_, target);
    return;
  }
  try {
    files_.copyNoReplace(entry.text(), target.text());
  } catch (const FileExistsFailure&) {
    // Another process (or a dangling link) got there first: its entry stays.
  }
}

}  // namespace tessfold
