#pragma once

#include "platform/file_system.h"
#include "platform/win32/windows_api.h"

namespace tessfold::win32 {

/// A folder listing read with FindFirstFileExW and FindNextFileW, in the
/// order the file system gives.
class Win32Listing final : public Listing {
 public:
  /// Opens the listing of `folder`.
  explicit Win32Listing(const Text& folder);
  ~Win32Listing() override;
  Win32Listing(const Win32Listing&) = delete;
  Win32Listing& operator=(const Win32Listing&) = delete;

  std::optional<Text> next() override;

 private:
  Text folder_;
  HANDLE find_ = INVALID_HANDLE_VALUE;  // closed with FindClose, not CloseHandle
  WIN32_FIND_DATAW entry_{};
  bool entryPending_ = false;  // the first entry, found on opening, is not yet returned
  bool ended_ = false;
};

}  // namespace tessfold::win32
