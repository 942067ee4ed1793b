#include "platform/win32/win32_system.h"

#include "platform/win32/windows_api.h"

// ntsecapi.h needs the types of <windows.h> first.
#include <ntsecapi.h>

#include "base/failure.h"
#include "base/text.h"

namespace tessfold::win32 {
namespace {

// Allocates nothing and takes no lock, so that the crash handler can use it.
void writeToStandardError(std::string_view bytes) noexcept {
  // A GUI-subsystem process often has no standard error handle at all.
  HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  if (!isHandle(handle)) return;
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = bytes.size() > 0x10000000 ? 0x10000000 : static_cast<DWORD>(bytes.size());
    if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0) return;
    bytes.remove_prefix(written);
  }
}

LONG WINAPI onCrash(EXCEPTION_POINTERS*) {
  writeToStandardError(kCrashReport);
  ExitProcess(998);
}

}  // namespace

void Win32System::writeStandardError(std::string_view bytes) noexcept { writeToStandardError(bytes); }

void Win32System::exitProcess(int code) { ExitProcess(static_cast<UINT>(code)); }

void Win32System::installCrashHandler() noexcept {
  // No dialog may ever wait for a user: not for a crash, not for a drive
  // without a disk. The mode is the launcher's one thread's, not the
  // process's: Microsoft's GetErrorMode page says that "a child process
  // inherits the error mode of its parent process", and the application must
  // keep its own, so that its crashes still reach Windows Error Reporting.
  // (Wine passes no error mode on, so this shows on Windows alone.)
  SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX, nullptr);
  // Room for the handler after a stack overflow.
  ULONG guarantee = 64 * 1024;
  SetThreadStackGuarantee(&guarantee);
  SetUnhandledExceptionFilter(onCrash);
}

std::uint64_t Win32System::strongRandom() {
  // RtlGenRandom, exported by advapi32.dll as SystemFunction036, rather than
  // BCryptGenRandom: bcrypt.dll is not one of the system's KnownDLLs, so
  // Windows would look for it in the launcher's own folder first and run
  // whatever DLL of that name lies there. advapi32.dll is a KnownDLL, and
  // Microsoft's "Dynamic-link library search order" has the system take a
  // known DLL, and the DLLs it depends on, from its own copy.
  std::uint64_t value = 0;
  if (!RtlGenRandom(&value, sizeof value)) throw IoFailure(u"RtlGenRandom failed");
  return value;
}

}  // namespace tessfold::win32
