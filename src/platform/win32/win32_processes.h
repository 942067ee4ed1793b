#pragma once

#include "platform/process.h"

namespace tessfold::win32 {

/// Starts children with CreateProcessW.
class Win32Processes final : public Processes {
 public:
  std::unique_ptr<Child> start(const ChildDescription& description) override;
};

}  // namespace tessfold::win32
