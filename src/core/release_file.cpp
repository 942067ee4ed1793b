// Reading one runtime's release file into its description: the file's
// KEY="value" lines plus JAVA_HOME, the folder that holds the file.

#include <vector>

#include "core/exec.h"
#include "core/line_file.h"

namespace tessfold {

RuntimeRelease Exec::toReleaseMap(const Path& file) {
  TESSFOLD_FRAME(kExecType, "toReleaseMap");
  std::vector<Text> lines;
  try {
    // Release files have no comments: a "#" line is an entry like any other.
    lines = readLines(files(), file.text(), CommentRule::Keep);
  } catch (const IoFailure& failure) {
    throw StateFailure(u"Could not read release file '" + file.text() + u"'!", failure);
  }
  RuntimeRelease release = collectEntries(lines, QuoteRule::Remove);
  const std::optional<Path> home = file.getParent();
  if (!home) throw MissingValueFailure();
  release.insert_or_assign(u"JAVA_HOME", home->text());
  return release;
}

}  // namespace tessfold
