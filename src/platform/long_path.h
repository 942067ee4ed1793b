// How an absolute path of 248 UTF-16 units or more reaches a Win32 file call.
// Microsoft's page "Maximum Path Length Limitation" states the rules that
// Wine does not enforce: a Win32 file call takes a path of at most
// MAX_PATH, 260 units with its terminating NUL; a folder being created must
// leave room for an 8.3 name, so 248 units there; the "\\?\" prefix lifts the
// limit to about 32,767 units, but also turns off the expansion of "." and
// ".." and the turning of "/" into "\", so it goes in front of a full path
// only; and a relative path can never have it. The manifest's longPathAware
// lifts the limit only where the machine's LongPathsEnabled policy is set, so
// the long form is used either way. Kept apart from the Win32 backend so that
// the rule is tested on every host.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "base/text.h"

namespace tessfold {

/// From this length on, an absolute path goes to the system in its long form.
inline constexpr std::size_t kLongPathFrom = 248;

/// The text that a Win32 file call gets for `path`. A drive-absolute or UNC
/// path of kLongPathFrom units or more becomes the long form of its full path:
/// "\\?\" in front of it, or "\\?\UNC\" in place of the leading "\\" of a UNC
/// path. `fullPathOf` gives that full path as GetFullPathNameW makes it, with
/// "/" turned into "\" and "." and ".." resolved, since the long form turns
/// that processing off; it is asked only for a path that is converted. Every
/// other path passes unchanged: shorter ones, relative ones (the long form has
/// none), and those already in a long or device form ("\\?\", "\\.\").
Text longPathForm(const Text& path, const std::function<Text(const Text&)>& fullPathOf);

}  // namespace tessfold
