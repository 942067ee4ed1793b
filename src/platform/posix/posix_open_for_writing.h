// Opening the files the launcher writes (Launcher.log, the exit log) so that
// nothing waits: the only wait of a start is the bounded one for the child.
#pragma once

#include <sys/types.h>

#include <string>

#include "platform/posix/posix_scoped_fd.h"

namespace tessfold::posix {

/// Opens `path` for writing, with `flags` (O_CREAT, O_TRUNC, O_EXCL) added,
/// without waiting for anything: a named pipe that nobody reads fails at once
/// (ENXIO) instead of waiting for a reader, and a terminal never becomes the
/// launcher's controlling terminal. The descriptor is non-blocking and closed
/// on exec. An I/O failure naming `path` when it cannot be opened.
ScopedFd openForWriting(const std::u16string& path, int flags, mode_t mode = 0666);

/// Makes writes to the descriptor wait again, as a child expects of its
/// standard streams. The flag belongs to the open file, which the child
/// shares, so it is cleared before the child gets the descriptor.
void makeBlocking(const ScopedFd& fd, const std::u16string& path);

}  // namespace tessfold::posix
