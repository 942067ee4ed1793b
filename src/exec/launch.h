// The launch sequence of one start, with the failure handler around it.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tessfold {

/// Runs the launch steps and ends the process through `Exec::exit` with 0, 9
/// or 998. `readArguments` gives the command-line arguments without the
/// program name; it runs inside the failure handler too.
[[noreturn]] void launch(const std::function<std::vector<std::u16string>()>& readArguments);

/// Installs the last-resort handlers for what escapes C++ exception handling
/// (std::terminate): they end the process through `Exec::exit` with 998.
void installFailureHandler();

}  // namespace tessfold
