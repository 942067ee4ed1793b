#pragma once

#include "platform/file_system.h"
#include "platform/win32/win32_scoped_handle.h"

namespace tessfold::win32 {

/// A folder listing read with FindFirstFileExW and FindNextFileW, in the
/// order the file system gives.
class Win32Listing final : public Listing {
 public:
  /// Opens the listing of `folder`.
  explicit Win32Listing(const Text& folder);

  std::optional<Text> next() override;

 private:
  Text folder_;
  ScopedFindHandle find_;
  WIN32_FIND_DATAW entry_{};
  bool entryPending_ = false;  // the first entry, found on opening, is not yet returned
  bool ended_ = false;
};

}  // namespace tessfold::win32
