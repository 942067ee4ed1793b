// Reading the target out of the reparse data that FSCTL_GET_REPARSE_POINT
// returns. The layout is parsed here, byte by byte, because mingw's headers
// do not offer REPARSE_DATA_BUFFER together with the rest of the Win32 API.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tessfold::win32 {

/// The substitute name stored in a symbolic link's or a junction's reparse
/// data, with the system's internal prefix removed ("\??\C:\x" gives "C:\x",
/// "\??\UNC\host\share" gives "\\host\share"); a relative link's name as
/// stored. Nothing for any other kind of reparse point or malformed data.
std::optional<std::u16string> storedLinkTarget(std::string_view data);

}  // namespace tessfold::win32
