#include "platform/posix/posix_paths.h"

#include "base/failure.h"
#include "base/kept_bytes.h"
#include "base/text.h"
#include "path/path.h"

namespace tessfold::posix {
namespace {

std::string hostForm(std::u16string_view rest) {
  std::string path = encodeRestoringBytes(rest);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

}  // namespace

std::optional<std::string> toPosixPath(const std::u16string& windowsPath) {
  const bool hasDrive = windowsPath.size() >= 2 && windowsPath[1] == u':' &&
                        ((windowsPath[0] >= u'A' && windowsPath[0] <= u'Z') ||
                         (windowsPath[0] >= u'a' && windowsPath[0] <= u'z'));
  if (hasDrive) {
    if (windowsPath[0] != u'Z' && windowsPath[0] != u'z') return std::nullopt;
    // "Z:dir" is relative to drive Z:'s current folder, which is the working folder.
    const std::u16string_view rest = std::u16string_view(windowsPath).substr(2);
    return rest.empty() ? std::string(".") : hostForm(rest);
  }
  // No other drive and no UNC share exists on this host.
  if (windowsPath.size() >= 2 && isSeparator(windowsPath[0]) && isSeparator(windowsPath[1]))
    return std::nullopt;
  // Rooted ("\dir") and relative texts: the working folder lies on drive Z:,
  // whose root is "/".
  return hostForm(windowsPath);
}

std::u16string toWindowsPath(const std::string& posixPath) {
  const std::u16string text = decodeKeepingBytes(posixPath);
  if (const std::size_t at = text.find(u'\\'); at != std::u16string::npos) {
    throw PathSyntaxFailure(u"Illegal char <\\> at index " + decimalUnsigned(at) + u": " + text);
  }
  const bool absolute = !posixPath.empty() && posixPath[0] == '/';
  return (absolute ? u"Z:" : u"") + withBackslashes(text);
}

}  // namespace tessfold::posix
