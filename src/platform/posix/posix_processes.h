#pragma once

#include "platform/process.h"

namespace tessfold::posix {

/// Starts children with posix_spawn.
class PosixProcesses final : public Processes {
 public:
  std::unique_ptr<Child> start(const ChildDescription& description) override;
};

}  // namespace tessfold::posix
