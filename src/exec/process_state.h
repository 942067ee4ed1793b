// What the launcher keeps once per process, outside the launcher object: the
// diagnostic lines, the logging switch and the setup-version property.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "exec/run_folders.h"
#include "path/path.h"
#include "base/text.h"

namespace tessfold {

/// The setup version compiled into the executable.
inline constexpr char16_t kSetupVersion[] = u"1.1.19_#4a6eb6d";
inline constexpr char16_t kSetupVersionKey[] = u"com.quorvane.tessfold.setup.version";

struct ProcessState {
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

/// The state of this process.
ProcessState& processState();
/// The current folders of this run.
RunFolders runFolders();
/// Back to the state at start (for tests only).
void resetProcessStateForTests();

}  // namespace tessfold
