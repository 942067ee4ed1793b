// The process's environment, working folder and own location.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/text.h"

namespace tessfold {

class Environment {
 public:
  virtual ~Environment() = default;

  /// The variable's value, its name compared ignoring case; nothing when unset.
  virtual std::optional<Text> get(std::u16string_view name) = 0;
  /// Every variable, names as stored (those beginning with "=" included).
  virtual std::vector<std::pair<Text, Text>> all() = 0;

  /// The process's current folder as a Windows path text; an IoFailure when
  /// it cannot be read or has no Windows path.
  virtual Text workingFolder() = 0;
  /// The current folder of another drive (the full path of "D:." as the
  /// platform resolves it); nothing when the platform cannot tell the drive's
  /// type or reports that it has no root folder.
  virtual std::optional<Text> driveCurrentFolder(char16_t driveLetter) = 0;

  /// The full path of the running executable as a Windows path text; nothing
  /// when the platform reports none or it fills the whole 260-unit buffer. A
  /// PathSyntaxFailure when the host's path has no Windows form.
  virtual std::optional<Text> ownExecutablePath() = 0;
};

}  // namespace tessfold
