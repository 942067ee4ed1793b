#include "core/run_state.h"

namespace tessfold {

const Path& RunFolders::workingFolder() const {
  if (!cache_) cache_ = Path::parse(environment_.workingFolder());
  return *cache_;
}

std::optional<Text> RunFolders::driveCurrentFolder(char16_t driveLetter) const {
  return environment_.driveCurrentFolder(driveLetter);
}

}  // namespace tessfold
