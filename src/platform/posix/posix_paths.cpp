#include "platform/posix/posix_paths.h"

#include "text/text.h"

namespace tessfold::posix {

std::optional<std::string> toPosixPath(const std::u16string& windowsPath) {
  if (windowsPath.size() < 2 || (windowsPath[0] != u'Z' && windowsPath[0] != u'z') ||
      windowsPath[1] != u':') {
    return std::nullopt;
  }
  std::u16string rest = windowsPath.substr(2);
  if (rest.empty() || (rest[0] != u'\\' && rest[0] != u'/')) {
    // "Z:dir" is relative to drive Z:'s current folder, which is the working folder.
    if (rest.empty()) return std::string(".");
    std::string relative = encodeUtf8(rest);
    for (char& c : relative) if (c == '\\') c = '/';
    return relative;
  }
  std::string path = encodeUtf8(rest);
  for (char& c : path) if (c == '\\') c = '/';
  return path;
}

std::u16string toWindowsPath(const std::string& posixPath) {
  std::u16string path = u"Z:" + decodeUtf8(posixPath);
  for (char16_t& c : path) if (c == u'/') c = u'\\';
  return path;
}

}  // namespace tessfold::posix
