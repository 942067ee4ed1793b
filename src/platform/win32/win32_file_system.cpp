#include "platform/win32/win32_file_system.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/failure.h"
#include "base/text.h"
#include "path/path.h"
#include "platform/win32/win32_file_metadata.h"
#include "platform/win32/win32_listing.h"
#include "platform/win32/win32_pending_copy.h"
#include "platform/win32/win32_reparse_data.h"
#include "platform/win32/win32_scoped_handle.h"
#include "platform/win32/windows_api.h"

// After <windows.h>, which it needs.
#include <winioctl.h>

namespace tessfold::win32 {
namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

[[noreturn]] void throwLastError(const Text& path) { throwIoFailure(GetLastError(), path); }

ScopedHandle openFile(const Text& path, DWORD access, DWORD disposition) {
  ScopedHandle file(CreateFileW(wide(systemPath(path)), access, kShareAll, nullptr, disposition,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) throwLastError(path);
  return file;
}

// The reparse tag that the folder entry records for a link itself.
std::uint32_t reparseTagOf(const Text& path) {
  WIN32_FIND_DATAW entry;
  const ScopedFindHandle find(
      FindFirstFileExW(wide(systemPath(path)), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0));
  if (!find.valid()) throwLastError(path);
  return entry.dwReserved0;
}

bool leadsToFolder(const Text& path) {
  try {
    return followedAttributes(path).isDirectory();
  } catch (const IoFailure&) {
    return false;  // a dangling link, say
  }
}

// The folder above `path`; nothing above a root.
std::optional<Text> parentOf(const Text& path) {
  std::size_t end = path.size();
  while (end > 0 && isSeparator(path[end - 1])) --end;
  if (end == 0) return std::nullopt;
  const std::size_t cut = path.find_last_of(u"\\/", end - 1);
  if (cut == Text::npos) return std::nullopt;
  // "C:\" and "\" keep their separator: without it they name other folders.
  if (cut == 0 || path[cut - 1] == u':') return path.substr(0, cut + 1);
  return path.substr(0, cut);
}

// Creates the folder `at` when it is missing. True when it is a folder now;
// false when a folder above it is missing or no folder (the system answers
// "path not found" for both). Any other answer throws.
bool makeFolder(const Text& at) {
  if (CreateDirectoryW(wide(systemPath(at)), nullptr)) return true;
  const DWORD error = GetLastError();
  if (error == ERROR_PATH_NOT_FOUND) return false;
  // Made before, or meanwhile by someone else. A drive root answers "access
  // denied" rather than "exists".
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS || error == ERROR_ACCESS_DENIED) {
    if (leadsToFolder(at)) return true;
    if (error != ERROR_ACCESS_DENIED) throw FileExistsFailure(at);
  }
  throwIoFailure(error, at);
}

// Creates the folder and its missing parents: a loop walks up to the first
// folder that it makes or finds, then makes the missing ones downwards. No
// recursion, so that a configured path of any depth (up to the 32,767 units
// of the long form) ends with the system's own answer, never with a stack
// overflow. Where only the folder itself is missing, that is one call.
void makeFolders(const Text& path) {
  // Each missing folder is a beginning of `path`: its length is kept, the
  // deepest first, so that a deep path costs no copy of itself per level.
  std::vector<std::size_t> missing;
  Text at = path;
  while (!makeFolder(at)) {
    const std::optional<Text> parent = parentOf(at);
    if (!parent) throwIoFailure(ERROR_PATH_NOT_FOUND, at);
    missing.push_back(at.size());
    at.resize(parent->size());
  }
  for (auto length = missing.rbegin(); length != missing.rend(); ++length) {
    at.assign(path, 0, *length);
    // A folder above that went meanwhile.
    if (!makeFolder(at)) throwIoFailure(ERROR_PATH_NOT_FOUND, at);
  }
}

// Opens a file whose content is to be read, sharing it with every other use.
// It must be a file on a disk: a device or a pipe can give bytes without end,
// or wait for them for ever. The handle is checked before a byte is read.
ScopedHandle openForReading(const Text& path) {
  ScopedHandle file = openFile(path, GENERIC_READ, OPEN_EXISTING);
  if (GetFileType(file.get()) != FILE_TYPE_DISK) throw IoFailure(path + u": not a regular file");
  return file;
}

// The next bytes of the file into `buffer`; 0 at its end.
DWORD readSome(HANDLE file, std::vector<char>& buffer, const Text& path) {
  DWORD got = 0;
  if (!ReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr)) throwLastError(path);
  return got;
}

void writeAll(HANDLE file, std::string_view bytes, const Text& path) {
  while (!bytes.empty()) {
    const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) throwLastError(path);
    bytes.remove_prefix(written);
  }
}

}  // namespace

FileAttributes Win32FileSystem::attributes(const Text& path, bool followLinks) {
  if (followLinks) return followedAttributes(path);
  // GetFileAttributesW describes a link itself, not what it leads to.
  FileAttributes result;
  result.attributes = GetFileAttributesW(wide(systemPath(path)));
  if (result.attributes == INVALID_FILE_ATTRIBUTES) throwLastError(path);
  if (result.isReparsePoint()) result.reparseTag = reparseTagOf(path);
  return result;
}

FileIdentity Win32FileSystem::identity(const Text& path) {
  const ScopedHandle handle = openMetadata(path, true);
  // The whole file id where the volume gives one: on ReFS the ids have 128
  // bits, and the 64-bit index below is not unique there (Microsoft's
  // BY_HANDLE_FILE_INFORMATION page).
  FILE_ID_INFO id;
  if (GetFileInformationByHandleEx(handle.get(), FileIdInfo, &id, sizeof id)) {
    std::uint64_t halves[2];
    static_assert(sizeof halves == sizeof id.FileId.Identifier);
    std::memcpy(halves, id.FileId.Identifier, sizeof halves);
    return FileIdentity{id.VolumeSerialNumber, halves[0], halves[1]};
  }
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(handle.get(), &information)) throwLastError(path);
  return FileIdentity{
      information.dwVolumeSerialNumber,
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

Text Win32FileSystem::linkTarget(const Text& path) {
  const ScopedHandle handle = openMetadata(path, false);
  std::vector<char> data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
  DWORD size = 0;
  if (!DeviceIoControl(handle.get(), FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(),
                       static_cast<DWORD>(data.size()), &size, nullptr)) {
    throwLastError(path);
  }
  std::optional<Text> target = storedLinkTarget(std::string_view(data.data(), size));
  if (!target) throwIoFailure(ERROR_NOT_A_REPARSE_POINT, path);  // another kind of reparse point
  return *target;
}

std::unique_ptr<Listing> Win32FileSystem::openListing(const Text& folder) {
  return std::make_unique<Win32Listing>(folder);
}

std::string Win32FileSystem::readFile(const Text& path) {
  const ScopedHandle file = openForReading(path);
  std::string content;
  LARGE_INTEGER size;
  if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0) {
    content.reserve(static_cast<std::size_t>(size.QuadPart));
  }
  std::vector<char> buffer(1 << 16);
  while (const DWORD got = readSome(file.get(), buffer, path)) content.append(buffer.data(), got);
  return content;
}

ScopedHandle openEmptied(const Text& path, DWORD share) {
  // Opened as it is and then emptied, not created anew: Microsoft's
  // CreateFileW page has CREATE_ALWAYS with FILE_ATTRIBUTE_NORMAL fail with
  // access denied when the file exists and is hidden or system. (Wine
  // accepts CREATE_ALWAYS there, so this shows on Windows alone.)
  ScopedHandle file(CreateFileW(wide(systemPath(path)), GENERIC_WRITE, share, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid() || !SetEndOfFile(file.get())) throwLastError(path);
  return file;
}

void Win32FileSystem::writeFile(const Text& path, std::string_view bytes) {
  const ScopedHandle file = openEmptied(path, kShareAll);
  writeAll(file.get(), bytes, path);
}

void Win32FileSystem::createNewFile(const Text& path) { openFile(path, GENERIC_WRITE, CREATE_NEW); }

void Win32FileSystem::copyNoReplace(const Text& source, const Text& target) {
  // The source is opened first, so that its failures (missing, locked by
  // another process, denied, a folder, no file on a disk) name it; every
  // later failure but a read names the target. The content is read through
  // this one handle.
  const ScopedHandle input = openForReading(source);
  if (GetFileAttributesW(wide(systemPath(target))) != INVALID_FILE_ATTRIBUTES) {
    throw FileExistsFailure(target);
  }

  PendingCopy copy(parentOf(target).value_or(Text()), target);
  std::vector<char> buffer(1 << 16);
  while (const DWORD got = readSome(input.get(), buffer, source)) {
    writeAll(copy.handle(), std::string_view(buffer.data(), got), target);
  }
  copy.keepAs(target);
}

void Win32FileSystem::createDirectories(const Text& path) { makeFolders(path); }

Text Win32FileSystem::tempFolder() {
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  for (;;) {
    const DWORD length = GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0) throwLastError(u"temporary folder");
    if (length < buffer.size()) {
      Text folder = fromWide(buffer.data(), length);
      // The system ends it with "\"; a root keeps it.
      if (folder.size() > 3 && isSeparator(folder.back())) folder.pop_back();
      return folder;
    }
    buffer.resize(length + 1);
  }
}

}  // namespace tessfold::win32
