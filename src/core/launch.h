// The launch sequence of one start, with the failure handler around it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "platform/platform.h"

namespace tessfold {

/// Runs the launch steps on `platform` and ends the process through
/// `Exec::exit` with 0, 9 or 998. `readArguments` gives the command-line
/// arguments without the program name; it runs inside the failure handler too.
[[noreturn]] void launch(Platform& platform,
                         const std::function<std::vector<std::u16string>()>& readArguments);

/// Installs the last-resort handlers for what escapes C++ exception handling
/// (std::terminate) and for crashes: they end the process with 998, the
/// former through `Exec::exit` over `run`, which must live until the process
/// ends.
void installFailureHandler(RunState& run);

}  // namespace tessfold
