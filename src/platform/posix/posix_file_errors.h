// How the POSIX file system names paths and reports trouble: Windows path
// texts map to host paths, errno values to the launcher's I/O failure kinds.
#pragma once

#include <string>

namespace tessfold::posix {

/// The host path for a Windows path text; a NoSuchFileFailure naming `path`
/// when it lies outside drive Z:, which is all this host has.
std::string hostPath(const std::u16string& path);

/// Throws the I/O failure kind for an errno value: ENOENT and ENOTDIR no such
/// file (the message is `path`), EEXIST file exists, EACCES and EPERM access
/// denied, anything else a general I/O failure with the system's message.
[[noreturn]] void throwIoFailure(int error, const std::u16string& path);

}  // namespace tessfold::posix
