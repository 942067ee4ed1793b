// Making a path absolute against the working folder, or against the current
// folder of another drive.
#include <optional>

#include "base/failure.h"
#include "base/text.h"
#include "path/path.h"

namespace tessfold {
namespace {

/// `folder` followed by `names`, with one "\" between them unless the folder
/// already ends with one.
Text appendNames(const Text& folder, std::u16string_view names) {
  Text joined;
  joined.reserve(folder.size() + 1 + names.size());
  joined = folder;
  if (!joined.empty() && joined.back() != u'\\') joined += u'\\';
  joined += names;
  return joined;
}

bool onDriveOf(const Path& folder, char16_t driveLetter) {
  const Text& root = folder.root();
  return root.size() >= 2 && root[1] == u':' && upperCase(root[0]) == upperCase(driveLetter);
}

}  // namespace

Path Path::toAbsolutePath(const CurrentFolders& folders) const {
  TESSFOLD_FRAME(kPathType, "toAbsolutePath");
  if (isAbsolute()) return *this;
  const Path& working = folders.workingFolder();
  switch (kind_) {
    case PathKind::Rooted:
      return Path(working.kind_, working.root_, appendNames(working.root_, names()));
    case PathKind::DriveRelative: {
      const char16_t letter = root_[0];
      if (onDriveOf(working, letter)) {
        if (names().empty()) return working;
        return Path(working.kind_, working.root_, appendNames(working.text_, names()));
      }
      const std::optional<Text> driveFolder = folders.driveCurrentFolder(letter);
      if (!driveFolder) {
        const IoFailure cause(u"Unable to get working directory of drive '" + Text(1, upperCase(letter)) +
                              u"'");
        throw UncheckedIoFailure(cause.message(), cause);
      }
      const Path drive = parse(*driveFolder);
      if (names().empty()) return drive;
      return Path(drive.kind_, drive.root_, appendNames(drive.text_, names()));
    }
    default:
      if (isEmpty()) return working;
      return Path(working.kind_, working.root_, appendNames(working.text_, text_));
  }
}

}  // namespace tessfold
