#include "platform/platform.h"
#include "platform/posix/posix_environment.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_processes.h"
#include "platform/posix/posix_system.h"

namespace tessfold {

Platform& hostPlatform() {
  static posix::PosixFileSystem files;
  static posix::PosixEnvironment environment;
  static posix::PosixProcesses processes;
  static posix::PosixSystem system;
  static Platform host{files, environment, processes, system};
  return host;
}

}  // namespace tessfold
