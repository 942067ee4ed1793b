#include "platform/win32/win32_pending_copy.h"

#include <utility>

#include "base/failure.h"
#include "path/path.h"
#include "platform/win32/windows_api.h"

namespace tessfold::win32 {
namespace {

// Sets or clears the file's delete disposition through its handle, which
// needs DELETE access. Microsoft's FILE_DISPOSITION_INFO page: TRUE deletes
// the file once its handles are closed, FALSE takes that back (the handle is
// not opened with FILE_FLAG_DELETE_ON_CLOSE, which could not be taken back).
// The process's handles are closed however it ends, so a marked file never
// outlives it.
bool markForDeletion(HANDLE file, bool deletion) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = deletion ? TRUE : FALSE;
  return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

}  // namespace

PendingCopy::PendingCopy(const Text& folder, const Text& target) {
  // The temporary name never grows with the target's name, so that a target
  // whose name has the full 255 units can still be copied.
  Text prefix = folder;
  if (!prefix.empty() && !isSeparator(prefix.back())) prefix += u'\\';
  prefix += u"QuorvaneTessfold-" + decimalUnsigned(GetCurrentProcessId()) + u"-";
  for (unsigned attempt = 1; attempt <= 1000; ++attempt) {
    Text name = systemPath(prefix + decimalUnsigned(attempt) + u".tmp");
    // Shared for deletion alone: MoveFileExW renames the file while this
    // handle is open, which CreateFileW's page allows only with
    // FILE_SHARE_DELETE ("Delete access allows both delete and rename
    // operations"); nobody else reads or writes it meanwhile.
    file_.reset(CreateFileW(wide(name), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file_.valid()) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;  // not ours: another name
      throwIoFailure(error, target);
    }
    systemName_ = std::move(name);
    if (!markForDeletion(file_.get(), true)) {
      const DWORD error = GetLastError();
      file_.reset();
      DeleteFileW(wide(systemName_));
      throwIoFailure(error, target);
    }
    return;
  }
  throw IoFailure(target + u": no free temporary name for the copy");
}

void PendingCopy::keepAs(const Text& target) {
  // Made before the mark is taken back: its failure must find the file still marked.
  const Text systemTarget = systemPath(target);
  // The content reaches the disk before the name does: after a power cut the
  // name leads to the whole file or is missing, and a missing file is
  // restored by the next start. FlushFileBuffers needs GENERIC_WRITE.
  if (!FlushFileBuffers(file_.get())) throwIoFailure(GetLastError(), target);
  // DeleteFileW's page: once a file is marked, opening it fails with access
  // denied; MoveFileExW opens it by name, so the mark goes first.
  if (!markForDeletion(file_.get(), false)) throwIoFailure(GetLastError(), target);
  // Without MOVEFILE_REPLACE_EXISTING the move fails with
  // ERROR_ALREADY_EXISTS where any entry has the target's name.
  if (MoveFileExW(wide(systemName_), wide(systemTarget), 0)) {
    file_.reset();
    return;
  }
  const DWORD error = GetLastError();
  if (!markForDeletion(file_.get(), true)) {
    file_.reset();
    DeleteFileW(wide(systemName_));
  }
  throwIoFailure(error, target);
}

}  // namespace tessfold::win32
