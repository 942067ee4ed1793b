// The one header that includes <windows.h>, with the launcher's settings, and
// helpers shared by the Win32 backend. Handles are owned through
// win32_scoped_handle.h.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace tessfold::win32 {

/// Whether `handle` names an object: functions that fail, and a process
/// without a standard handle, give either null or INVALID_HANDLE_VALUE.
inline bool isHandle(HANDLE handle) noexcept { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

/// The core's UTF-16 text as a Windows wide string pointer and back.
inline const wchar_t* wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}
inline std::u16string fromWide(const wchar_t* text, std::size_t length) {
  return std::u16string(reinterpret_cast<const char16_t*>(text), length);
}

/// The text that a Win32 file call gets for `path`: an absolute path of 248
/// units or more in its long form, made from the full path that
/// GetFullPathNameW gives (platform/long_path.h), anything else unchanged.
/// An I/O failure naming `path` when GetFullPathNameW fails (a path past
/// 32,767 units, say).
std::u16string systemPath(const std::u16string& path);

/// The system's message text for an error code, without its final line
/// break and full stop; empty when the system has none.
std::u16string systemMessage(DWORD error);

/// Throws the I/O failure kind for a Windows error: 2 and 3 no such file (the
/// message is `path`), 80 and 183 file exists, 5 access denied, anything else
/// a general I/O failure with the system's message.
[[noreturn]] void throwIoFailure(DWORD error, const std::u16string& path);

}  // namespace tessfold::win32
