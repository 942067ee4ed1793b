// Opening a file system entry for its metadata alone, shared by the file
// system and its listings.
#pragma once

#include "platform/file_system.h"
#include "platform/win32/win32_scoped_handle.h"

namespace tessfold::win32 {

/// Opens the entry (a folder too) asking only to read its attributes, which
/// any entry that can be seen grants; with `followLinks` false, a link at
/// the path itself is opened rather than what it leads to.
ScopedHandle openMetadata(const Text& path, bool followLinks);

/// The attributes (and the reparse tag, when the reparse bit is set) of what
/// the path leads to, links followed.
FileAttributes followedAttributes(const Text& path);

}  // namespace tessfold::win32
