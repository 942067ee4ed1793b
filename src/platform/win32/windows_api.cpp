#include "platform/win32/windows_api.h"

#include <vector>

#include "base/failure.h"
#include "base/text.h"
#include "platform/long_path.h"

namespace tessfold::win32 {

namespace {

std::u16string fullPathName(const std::u16string& path) {
  std::vector<wchar_t> buffer(kLongPathFrom * 2);
  for (;;) {
    const DWORD length =
        GetFullPathNameW(wide(path), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    if (length == 0) throwIoFailure(GetLastError(), path);
    if (length < buffer.size()) return fromWide(buffer.data(), length);
    buffer.resize(length);  // the size it needs, its NUL included
  }
}

}  // namespace

std::u16string systemPath(const std::u16string& path) { return longPathForm(path, fullPathName); }

std::u16string systemMessage(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  if (length == 0 || buffer == nullptr) return {};
  std::u16string text = fromWide(buffer, length);
  LocalFree(buffer);
  // The system ends its texts with a full stop and a line break: drop one
  // final line feed, carriage return and full stop.
  for (char16_t last : {u'\n', u'\r', u'.'}) {
    if (!text.empty() && text.back() == last) text.pop_back();
  }
  return text;
}

void throwIoFailure(DWORD error, const std::u16string& path) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      throw NoSuchFileFailure(path);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      throw FileExistsFailure(path);
    case ERROR_ACCESS_DENIED:
      throw AccessDeniedFailure(path);
    default:
      break;
  }
  std::u16string message = systemMessage(error);
  if (message.empty()) message = u"error " + decimalUnsigned(error);
  throw IoFailure(path + u": " + message);
}

}  // namespace tessfold::win32
