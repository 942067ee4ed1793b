// The current folders of a run, as its environment tells them.
#pragma once

#include <optional>

#include "path/path.h"
#include "platform/environment.h"

namespace tessfold {

/// The working folder is read once, on first use, and then kept in `cache`
/// for the rest of the run, so that every path of a run is made absolute
/// against the same folder.
class RunFolders : public CurrentFolders {
 public:
  RunFolders(Environment& environment, std::optional<Path>& cache)
      : environment_(environment), cache_(cache) {}

  const Path& workingFolder() const override;
  std::optional<Text> driveCurrentFolder(char16_t driveLetter) const override;

 private:
  Environment& environment_;
  std::optional<Path>& cache_;
};

}  // namespace tessfold
