// The host layer maps Windows path texts to POSIX paths as Wine does: drive
// Z: is "/". Other drives and UNC paths do not exist on this host.
#pragma once

#include <optional>
#include <string>

namespace tessfold::posix {

/// "Z:\a\b" (either separator, either letter case) to "/a/b"; rooted and
/// relative texts ("\a", "a\b") as on drive Z:; nothing for another drive or
/// a UNC path. Kept bytes (U+DC80 + byte) become their bytes again; a text
/// with any other unpaired surrogate names no host file: an IoFailure.
std::optional<std::string> toPosixPath(const std::u16string& windowsPath);
/// "/a/b" to "Z:\a\b", and a relative "a/b" to "a\b"; bytes that are not
/// UTF-8 are kept as U+DC80 + byte.
/// A host name may hold "\", which a Windows path would read as a separator
/// and so lead elsewhere: such a path has no Windows form, and a
/// PathSyntaxFailure names it.
std::u16string toWindowsPath(const std::string& posixPath);

}  // namespace tessfold::posix
