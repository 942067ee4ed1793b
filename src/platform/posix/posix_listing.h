#pragma once

#include <dirent.h>

#include "platform/file_system.h"

namespace tessfold::posix {

/// A folder listing read with readdir, one entry at a time, in the order the
/// file system keeps.
class PosixListing final : public Listing {
 public:
  /// Opens the listing of `folder` (a Windows path text).
  explicit PosixListing(const Text& folder);
  ~PosixListing() override;
  PosixListing(const PosixListing&) = delete;
  PosixListing& operator=(const PosixListing&) = delete;

  /// A name that is not UTF-8 cannot be named by the launcher in any later
  /// call, so it is reported as a failure to read the listing rather than
  /// passed over: a silently missing entry would go unnoticed.
  std::optional<Text> next() override;

 private:
  Text folder_;
  DIR* stream_;
};

}  // namespace tessfold::posix
