// The one seam between the launcher's core and the operating system.
#pragma once

#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/system.h"

namespace tessfold {

struct Platform {
  FileSystem& files;
  Environment& environment;
  Processes& processes;
  System& system;
};

/// The platform that the core works on: the host's, or a test's.
Platform& platform();
/// Makes `current` the platform of the core (tests install a fake).
void installPlatform(Platform& current);
/// The host platform of this build (Win32 or POSIX).
Platform& hostPlatform();

}  // namespace tessfold
