// Making a path absolute against the process's working folder. The working
// folder is read from the platform once and then fixed for the run, so every
// path of a run is made absolute against the same folder.
#include <optional>

#include "failure/failure.h"
#include "path/path.h"
#include "platform/platform.h"
#include "text/text.h"

namespace tessfold {
namespace {

std::optional<Path> cachedWorkingFolder;

const Path& workingFolder() {
  if (!cachedWorkingFolder) cachedWorkingFolder = Path::parse(platform().environment.workingFolder());
  return *cachedWorkingFolder;
}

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

void resetWorkingFolderForTests() { cachedWorkingFolder.reset(); }

Path Path::toAbsolutePath() const {
  TESSFOLD_FRAME("tessfold.Path", "toAbsolutePath");
  if (isAbsolute()) return *this;
  const Path& working = workingFolder();
  switch (kind_) {
    case PathKind::Rooted:
      return Path(working.kind_, working.root_, appendNames(working.root_, names()));
    case PathKind::DriveRelative: {
      const char16_t letter = root_[0];
      if (onDriveOf(working, letter)) {
        if (names().empty()) return working;
        return Path(working.kind_, working.root_, appendNames(working.text_, names()));
      }
      const std::optional<Text> driveFolder = platform().environment.driveCurrentFolder(letter);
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
