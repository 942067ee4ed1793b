#include "platform/win32/win32_environment.h"

#include <vector>

#include "base/failure.h"
#include "base/text.h"
#include "platform/win32/windows_api.h"

namespace tessfold::win32 {

std::optional<Text> Win32Environment::get(std::u16string_view name) {
  // GetEnvironmentVariableW compares names ignoring case, as the launcher wants.
  const std::u16string key(name);
  std::vector<wchar_t> buffer(256);
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableW(wide(key), buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return Text();  // set to the empty text
    }
    if (length < buffer.size()) return fromWide(buffer.data(), length);
    buffer.resize(length);
  }
}

std::vector<std::pair<Text, Text>> Win32Environment::all() {
  std::vector<std::pair<Text, Text>> variables;
  wchar_t* block = GetEnvironmentStringsW();
  if (block == nullptr) return variables;
  for (const wchar_t* entry = block; *entry != L'\0';) {
    const std::size_t length = wcslen(entry);
    const std::u16string text = fromWide(entry, length);
    // Names such as "=C:" begin with "=": split at the first "=" after it.
    const std::size_t equals = text.find(u'=', 1);
    if (equals != std::u16string::npos)
      variables.emplace_back(text.substr(0, equals), text.substr(equals + 1));
    entry += length + 1;
  }
  FreeEnvironmentStringsW(block);
  return variables;
}

Text Win32Environment::workingFolder() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0) throwIoFailure(GetLastError(), u"current directory");
    if (length < buffer.size()) return fromWide(buffer.data(), length);
    buffer.resize(length);
  }
}

std::optional<Text> Win32Environment::driveCurrentFolder(char16_t driveLetter) {
  const std::u16string root = std::u16string(1, upperCase(driveLetter)) + u":\\";
  const UINT type = GetDriveTypeW(wide(root));
  if (type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR) return std::nullopt;
  const std::u16string current = std::u16string(1, driveLetter) + u":.";
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetFullPathNameW(wide(current), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (length == 0) return std::nullopt;
    if (length < buffer.size()) return fromWide(buffer.data(), length);
    buffer.resize(length);
  }
}

std::optional<Text> Win32Environment::ownExecutablePath() {
  // A full path of 260 units or more fills the buffer and counts as absent.
  wchar_t buffer[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return std::nullopt;
  return fromWide(buffer, length);
}

}  // namespace tessfold::win32
