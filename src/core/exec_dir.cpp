// The executable folder: the base of everything the launcher reads beside
// itself. One level of symbolic link at the folder itself is followed.
#include "core/exec.h"

namespace tessfold {
namespace {

// The folder a symbolic link at `folder` leads to, or nothing when it is no
// link or the link cannot be read: an unreadable link leaves the launcher
// where its executable was found, without a word.
std::optional<Path> linkedFolder(FileSystem& files, const Path& folder) {
  Text stored;
  try {
    if (!files.attributes(folder.text(), false).isSymbolicLink()) return std::nullopt;
    stored = files.linkTarget(folder.text());
  } catch (const IoFailure&) {
    return std::nullopt;
  }
  Path target = Path::parse(stored);
  if (target.isAbsolute()) return target;
  // A relative target is relative to the folder that holds the link, as the
  // system itself reads it; kept relative, it would follow whatever the
  // working folder happens to be.
  const std::optional<Path> holder = folder.getParent();
  if (!holder) return target;
  return holder->resolve(target).normalize();
}

}  // namespace

const Path& Exec::getExecDir() {
  TESSFOLD_FRAME(kExecType, "getExecDir");
  if (execDir_) return *execDir_;
  Path executable;
  try {
    // The host's own path may already have no Windows form.
    const std::optional<Text> location = environment().ownExecutablePath();
    if (!location) throw MissingValueFailure();
    executable = Path::parse(*location);
  } catch (const PathSyntaxFailure& failure) {
    throw StateFailure(u"Could not detect executable directory!", failure);
  }
  std::optional<Path> folder = executable.getParent();
  if (!folder) throw MissingValueFailure();
  execDir_ = std::move(*folder);
  if (std::optional<Path> target = linkedFolder(files(), *execDir_)) execDir_ = std::move(*target);
  return *execDir_;
}

}  // namespace tessfold
