// The state of one run of the launcher: the platform it works on, what it
// keeps beside the launcher object until the process ends, and the current
// folders as that state tells them.
#pragma once

#include <optional>
#include <vector>

#include "base/text.h"
#include "path/path.h"
#include "platform/environment.h"
#include "platform/platform.h"

namespace tessfold {

/// The setup version compiled into the executable.
inline constexpr char16_t kSetupVersion[] = u"1.1.19_#4a6eb6d";
inline constexpr char16_t kSetupVersionKey[] = u"com.quorvane.tessfold.setup.version";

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

/// One per run: `launch` makes it and hands it by reference to the launcher
/// object and to the operations that end the process, and it lives until the
/// process ends.
struct RunState {
  explicit RunState(Platform& on) noexcept : platform(on) {}
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

  /// The current folders of this start, the working folder kept in `workingFolder`.
  RunFolders folders() { return RunFolders(platform.environment, workingFolder); }

  Platform& platform;
  /// The diagnostic lines, only ever appended to; an absent line prints "null".
  std::vector<std::optional<Text>> messages;
  /// Whether the settings switch logging on.
  bool logEnabled = false;
  /// The process property com.quorvane.tessfold.setup.version, once set.
  std::optional<Text> setupVersion;
  /// The system's temporary folder, asked of the platform once, on first use.
  std::optional<Text> tempFolder;
  /// The working folder, asked of the platform once, on first use.
  std::optional<Path> workingFolder;
};

}  // namespace tessfold
