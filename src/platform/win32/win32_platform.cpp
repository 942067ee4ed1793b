#include "platform/platform.h"
#include "platform/win32/win32_environment.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_processes.h"
#include "platform/win32/win32_system.h"

namespace tessfold {

Platform& hostPlatform() {
  static win32::Win32FileSystem files;
  static win32::Win32Environment environment;
  static win32::Win32Processes processes{environment};
  static win32::Win32System system;
  static Platform host{files, environment, processes, system};
  return host;
}

}  // namespace tessfold
