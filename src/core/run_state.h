// The state of one run of the launcher: the platform it works on and what it
// keeps beside the launcher object until the process ends.
#pragma once

#include <optional>
#include <vector>

#include "base/text.h"
#include "exec/run_folders.h"
#include "path/path.h"
#include "platform/platform.h"

namespace tessfold {

/// The setup version compiled into the executable.
inline constexpr char16_t kSetupVersion[] = u"1.1.19_#4a6eb6d";
inline constexpr char16_t kSetupVersionKey[] = u"com.quorvane.tessfold.setup.version";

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
