#pragma once

#include <dirent.h>

#include <memory>

#include "platform/file_system.h"

namespace tessfold::posix {

/// A folder listing read with readdir, one entry at a time, in the order the
/// file system keeps.
class PosixListing final : public Listing {
 public:
  /// Opens the listing of `folder` (a Windows path text).
  explicit PosixListing(const Text& folder);

  /// A name's bytes that are not UTF-8 are kept as U+DC80 + byte, so that
  /// the name reaches the same entry when it goes back to the system.
  std::optional<Text> next() override;

 private:
  struct CloseStream {
    void operator()(DIR* stream) const noexcept { ::closedir(stream); }
  };

  Text folder_;
  std::unique_ptr<DIR, CloseStream> stream_;
};

}  // namespace tessfold::posix
