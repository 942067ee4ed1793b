// The one seam between the launcher's core and the operating system.
#pragma once

#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/system.h"

namespace tessfold {

/// What the core asks of the operating system. `main` builds the host's and
/// hands it down; tests build their own.
struct Platform {
  FileSystem& files;
  Environment& environment;
  Processes& processes;
  System& system;
};

/// The host platform of this build (Win32 or POSIX).
Platform& hostPlatform();

}  // namespace tessfold
