#include "platform/win32/win32_listing.h"

#include <cwchar>

#include "path/path.h"
#include "platform/win32/win32_file_metadata.h"

namespace tessfold::win32 {
namespace {

Text searchPattern(const Text& folder) {
  // "C:\" and "C:" (the drive's current folder) take the wildcard directly.
  const bool bare =
      !folder.empty() && (isSeparator(folder.back()) || (folder.size() == 2 && folder[1] == u':'));
  return folder + (bare ? u"*" : u"\\*");
}

}  // namespace

Win32Listing::Win32Listing(const Text& folder) : folder_(folder) {
  find_.reset(FindFirstFileExW(wide(systemPath(searchPattern(folder))), FindExInfoBasic, &entry_,
                               FindExSearchNameMatch, nullptr, 0));
  if (find_.valid()) {
    entryPending_ = true;
    return;
  }
  const DWORD error = GetLastError();
  if (error == ERROR_FILE_NOT_FOUND) {
    // Every folder lists "." and "..", except the root of a volume, where
    // finding nothing means it is empty. What the folder itself is tells
    // which case this is: its attribute read fails when it is missing.
    if (followedAttributes(folder).isDirectory()) {
      ended_ = true;
      return;
    }
    throwIoFailure(ERROR_DIRECTORY, folder);
  }
  throwIoFailure(error, folder);
}

std::optional<Text> Win32Listing::next() {
  while (!ended_) {
    if (!entryPending_ && !FindNextFileW(find_.get(), &entry_)) {
      const DWORD error = GetLastError();
      if (error != ERROR_NO_MORE_FILES) throwIoFailure(error, folder_);
      ended_ = true;
      break;
    }
    entryPending_ = false;
    const Text name = fromWide(entry_.cFileName, std::wcslen(entry_.cFileName));
    if (name != u"." && name != u"..") return name;
  }
  return std::nullopt;
}

}  // namespace tessfold::win32
