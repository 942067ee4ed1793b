#pragma once

#include "platform/environment.h"

namespace tessfold::posix {

class PosixEnvironment final : public Environment {
 public:
  std::optional<Text> get(std::u16string_view name) override;
  std::vector<std::pair<Text, Text>> all() override;
  Text workingFolder() override;
  std::optional<Text> driveCurrentFolder(char16_t driveLetter) override;
  std::optional<Text> ownExecutablePath() override;
};

}  // namespace tessfold::posix
