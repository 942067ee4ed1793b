// The settings file QuorvaneTessfold.ini beside the executable.
#include "core/exec.h"
#include "core/line_file.h"

namespace tessfold {

const Properties& Exec::getProperties() {
  TESSFOLD_FRAME(kExecType, "getProperties");
  if (properties_) return *properties_;
  const Path file = getExecDir().resolve(u"QuorvaneTessfold.ini");
  std::vector<Text> lines;
  try {
    lines = readLines(files(), file.text(), CommentRule::DropHashLines);
  } catch (const IoFailure& failure) {
    throw StateFailure(u"Could not read ini file '" + file.text() + u"'!", failure);
  }
  properties_ = collectEntries(lines, QuoteRule::Remove);
  return *properties_;
}

}  // namespace tessfold
