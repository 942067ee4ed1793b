#pragma once

#include "platform/process.h"

namespace tessfold::posix {

/// Starts children with posix_spawn. The program path and the working folder
/// are mapped from drive Z:; the argument vector is the command list with the
/// mapped program path as its first element; the environment is exactly the
/// description's, in the order of the Windows environment block.
///
/// A program that cannot be run fails the start itself: glibc's posix_spawn
/// reports a failed exec or working-folder change as its result, so the
/// inner IoFailure reads "error=", the errno value, ", " and its text.
///
/// The child is reaped by the wait or the alive test once they see it ended.
/// A child that ends after its `Child` object is gone stays a zombie of this
/// process until it ends too; the launcher ends within seconds, and then the
/// system reaps it.
class PosixProcesses final : public Processes {
 public:
  std::unique_ptr<Child> start(const ChildDescription& description) override;
};

}  // namespace tessfold::posix
