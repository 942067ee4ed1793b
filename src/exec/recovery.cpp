// Recovery of missing files: the recovery folder beside the executable is
// mirrored into the launcher folder wherever something is missing.
#include "base/frames.h"
#include "exec/exec.h"
#include "exec/recovery_visitor.h"
#include "exec/recovery_walk.h"

namespace tessfold {

void Exec::recoverMissingFiles() {
  TESSFOLD_FRAME(kExecType, "recoverMissingFiles");
  // Its existence is not tested first: a missing folder fails the walk with a
  // no-such-file failure naming it.
  const Path recoveryFolder = getExecDir().resolve(u"recovery");
  RecoveryVisitor visitor(files(), recoveryFolder, *this);
  walkFileTree(files(), recoveryFolder, visitor);
}

}  // namespace tessfold
