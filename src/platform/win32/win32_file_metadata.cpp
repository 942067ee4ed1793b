#include "platform/win32/win32_file_metadata.h"

namespace tessfold::win32 {

ScopedHandle openMetadata(const Text& path, bool followLinks) {
  // Folders open only with FILE_FLAG_BACKUP_SEMANTICS.
  DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
  if (!followLinks) flags |= FILE_FLAG_OPEN_REPARSE_POINT;
  ScopedHandle handle(CreateFileW(wide(systemPath(path)), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, flags, nullptr));
  if (!handle.valid()) throwIoFailure(GetLastError(), path);
  return handle;
}

FileAttributes followedAttributes(const Text& path) {
  const ScopedHandle handle = openMetadata(path, true);
  FILE_ATTRIBUTE_TAG_INFO information;
  if (!GetFileInformationByHandleEx(handle.get(), FileAttributeTagInfo, &information, sizeof information)) {
    throwIoFailure(GetLastError(), path);
  }
  FileAttributes result;
  result.attributes = information.FileAttributes;
  // A reparse point that the system does not follow keeps its bit and tag.
  if (result.isReparsePoint()) result.reparseTag = information.ReparseTag;
  return result;
}

}  // namespace tessfold::win32
