// Starting the child, waiting for it and asking whether it runs.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"

namespace tessfold {

/// The complete description of the child.
struct ChildDescription {
  /// The command line: the program path first, then the arguments.
  std::vector<Text> command;
  /// The child's working folder, a Windows path text.
  Text workingFolder;
  /// Name to value, names compared exactly.
  std::map<Text, Text> environment;
  /// Nothing: output and error are inherited from the launcher. A path: both
  /// go to that file, created or truncated. Standard input is always a new pipe.
  std::optional<Text> outputFile;
};

/// A started child. The launcher never ends it; destroying this object only
/// lets go of the handle.
class Child {
 public:
  virtual ~Child() = default;
  /// Returns when the child has ended or `limit` has passed.
  virtual void waitUpTo(std::chrono::milliseconds limit) = 0;
  /// Whether the child is still running.
  virtual bool isAlive() = 0;
};

class Processes {
 public:
  virtual ~Processes() = default;
  /// Starts the child; an IoFailure (the inner failure, unwrapped) when it
  /// cannot be started. Elements holding U+0000 never reach this call.
  virtual std::unique_ptr<Child> start(const ChildDescription& description) = 0;
};

}  // namespace tessfold
