#include "exec/recovery_visitor.h"

#include "failure/failure.h"
#include "failure/frames.h"
#include "platform/platform.h"

namespace tessfold {
namespace {

constexpr char kVisitorType[] = "tessfold.RecoveryVisitor";

/// Whether anything can be read at the path, links followed: a dangling link
/// or an entry whose attributes are denied counts as missing.
bool exists(const Path& path) {
  try {
    platform().files.attributes(path.text(), true);
    return true;
  } catch (const IoFailure&) {
    return false;
  }
}

}  // namespace

Path RecoveryVisitor::targetOf(const Path& entry) {
  return exec_.getLauncherDir().resolve(recoveryFolder_.relativize(entry));
}

void RecoveryVisitor::preVisitDirectory(const Path& folder) {
  TESSFOLD_FRAME(kVisitorType, "preVisitDirectory");
  const Path target = targetOf(folder);
  if (exists(target)) return;
  try {
    platform().files.createDirectories(target.text());
  } catch (const IoFailure&) {
    // Not reported here: the first copy into the folder fails instead.
  }
}

void RecoveryVisitor::visitFile(const Path& entry) {
  TESSFOLD_FRAME(kVisitorType, "visitFile");
  const Path target = targetOf(entry);
  if (exists(target)) return;
  try {
    platform().files.copyNoReplace(entry.text(), target.text());
  } catch (const FileExistsFailure&) {
    // Another process (or a dangling link) got there first: its entry stays.
  }
}

}  // namespace tessfold
