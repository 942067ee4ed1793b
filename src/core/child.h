// Starting the child from its complete description.
#pragma once

#include <memory>

#include "platform/process.h"

namespace tessfold {

/// Starts the child through `processes`. An element holding U+0000 fails with the I/O failure
/// "invalid null character in command"; a start that the platform refuses
/// fails with "Cannot run program ..." naming the program and folder, the
/// platform's failure as its cause.
std::unique_ptr<Child> startChild(Processes& processes, const ChildDescription& description);

}  // namespace tessfold
