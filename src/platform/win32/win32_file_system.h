#pragma once

#include "platform/file_system.h"
#include "platform/win32/win32_scoped_handle.h"

namespace tessfold::win32 {

/// Opens the file for writing, sharing it as `share` says: created when
/// missing, emptied when present, an existing file keeping its attributes.
/// An I/O failure naming `path` otherwise.
ScopedHandle openEmptied(const Text& path, DWORD share);

class Win32FileSystem final : public FileSystem {
 public:
  FileAttributes attributes(const Text& path, bool followLinks) override;
  FileIdentity identity(const Text& path) override;
  Text linkTarget(const Text& path) override;
  std::unique_ptr<Listing> openListing(const Text& folder) override;
  std::string readFile(const Text& path) override;
  void writeFile(const Text& path, std::string_view bytes) override;
  void createNewFile(const Text& path) override;
  void copyNoReplace(const Text& source, const Text& target) override;
  void createDirectories(const Text& path) override;
  Text tempFolder() override;
};

}  // namespace tessfold::win32
