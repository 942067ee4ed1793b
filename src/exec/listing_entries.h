// Reading the entries of an open folder listing.
#pragma once

#include <optional>
#include <string>

#include "platform/file_system.h"

namespace tessfold {

/// The listing's next entry name, or nothing at the end. An I/O failure while
/// reading is rethrown as an UncheckedIoFailure with it as the cause, so that
/// callers which wrap I/O failures of opening a folder let it pass unchanged.
std::optional<Text> nextEntry(Listing& listing);

}  // namespace tessfold
