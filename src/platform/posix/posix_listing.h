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

  /// A name's bytes that are not UTF-8 are kept as U+DC80 + byte, so that
  /// the name reaches the same entry when it goes back to the system.
  std::optional<Text> next() override;

 private:
  Text folder_;
  DIR* stream_;
};

}  // namespace tessfold::posix
