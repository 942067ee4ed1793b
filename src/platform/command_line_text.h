// The one text that Windows hands a new process as its command line, made
// from the launcher's list of elements.
#pragma once

#include <string>
#include <vector>

namespace tessfold {

/// The program path as a file path: "/" becomes "\", runs of separators become
/// one (except the two that open a UNC or device path) and a trailing
/// separator is dropped.
std::u16string normalizeProgramPath(const std::u16string& path);

/// The command-line text for `command` (program path first). The program path
/// is normalised and enclosed in double quotes when it is empty, or when it
/// holds a space character and is not already enclosed in double quotes. Each
/// further element follows after one blank; it is enclosed in double quotes
/// when it is empty, or when it holds a space character and is not already
/// enclosed in double quotes, and then the backslashes it ends with are
/// doubled before the closing quote. Nothing else is escaped: an element that
/// carries its own quotes reaches the child exactly as written.
std::u16string commandLineText(const std::vector<std::u16string>& command);

/// Whether any element holds U+0000, which no command line can carry.
bool holdsNullCharacter(const std::vector<std::u16string>& command);

}  // namespace tessfold
