#include "platform/win32/win32_system.h"

#include "platform/win32/windows_api.h"

// bcrypt.h needs the types of <windows.h> first. Only its declarations are
// used: the DLL itself is loaded at run time, below.
#include <bcrypt.h>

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
  // BCryptGenRandom of the system's own bcrypt.dll, loaded only when a random
  // number is needed and only from System32. Neither bcrypt.dll nor
  // cryptbase.dll (to which advapi32's RtlGenRandom forwards) is one of the
  // system's KnownDLLs, so a static import of either would be looked for in
  // the launcher's own folder first ("Dynamic-link library search order"),
  // and a DLL of that name placed there would run inside the launcher. With
  // LOAD_LIBRARY_SEARCH_SYSTEM32, Microsoft's LoadLibraryExW page has the
  // system search System32 alone, for the DLL and for its dependencies.
  static const auto generate = []() -> decltype(&BCryptGenRandom) {
    const HMODULE bcrypt = LoadLibraryExW(L"bcrypt.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (bcrypt == nullptr) return nullptr;
    const FARPROC found = GetProcAddress(bcrypt, "BCryptGenRandom");
    return reinterpret_cast<decltype(&BCryptGenRandom)>(reinterpret_cast<void*>(found));
  }();
  std::uint64_t value = 0;
  if (generate == nullptr || generate(nullptr, reinterpret_cast<PUCHAR>(&value), sizeof value,
                                      BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
    throw IoFailure(u"BCryptGenRandom failed");
  }
  return value;
}

}  // namespace tessfold::win32
