#include "platform/file_system.h"

#include "base/failure.h"

namespace tessfold {

std::optional<FileAttributes> FileSystem::tryAttributes(const Text& path, bool followLinks) {
  try {
    return attributes(path, followLinks);
  } catch (const IoFailure&) {
    return std::nullopt;
  }
}

}  // namespace tessfold
