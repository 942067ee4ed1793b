#include "platform/long_path.h"

#include "path/path.h"

namespace tessfold {
namespace {

bool isDriveAbsolute(const Text& path) {
  return path.size() >= 3 && ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z')) &&
         path[1] == u':' && isSeparator(path[2]);
}

// "\\?\" and "\\.\" (either separator): already a long or a device path.
bool isLongOrDevice(const Text& path) {
  return path.size() >= 4 && isSeparator(path[0]) && isSeparator(path[1]) &&
         (path[2] == u'?' || path[2] == u'.') && isSeparator(path[3]);
}

bool isUnc(const Text& path) {
  return path.size() >= 3 && isSeparator(path[0]) && isSeparator(path[1]) && !isSeparator(path[2]) &&
         !isLongOrDevice(path);
}

}  // namespace

Text longPathForm(const Text& path, const std::function<Text(const Text&)>& fullPathOf) {
  if (path.size() < kLongPathFrom || !(isDriveAbsolute(path) || isUnc(path))) return path;
  const Text full = fullPathOf(path);
  if (isUnc(full)) return u"\\\\?\\UNC\\" + full.substr(2);
  if (isDriveAbsolute(full)) return u"\\\\?\\" + full;
  return full;
}

}  // namespace tessfold
