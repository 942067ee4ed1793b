// The application's launcher configuration config/launch4j.ini: its JVM
// arguments, and the "-D" ones among them as launcher properties.
#include "core/exec.h"
#include "core/line_file.h"

namespace tessfold {

const std::vector<Text>& Exec::getLauncherArgs() {
  TESSFOLD_FRAME(kExecType, "getLauncherArgs");
  if (launcherArgs_) return *launcherArgs_;
  const Path file =
      getLauncherDir().resolve(u"config/launch4j.ini").normalize().toAbsolutePath(run_.folders());
  try {
    launcherArgs_ = readLines(files(), file.text(), CommentRule::DropHashLines);
  } catch (const IoFailure& failure) {
    // The path and the reason travel in the cause.
    throw StateFailure(u"Could not load ini file 'launch4j.ini'!", failure);
  }
  return *launcherArgs_;
}

const Properties& Exec::getLauncherProperties() {
  TESSFOLD_FRAME(kExecType, "getLauncherProperties");
  if (launcherProperties_) return *launcherProperties_;
  std::vector<Text> definitions;
  for (const Text& argument : getLauncherArgs()) {
    if (argument.starts_with(u"-D")) definitions.push_back(argument.substr(2));
  }
  // The values go to the child as written, so their quotes stay.
  launcherProperties_ = collectEntries(definitions, QuoteRule::Keep);
  return *launcherProperties_;
}

std::optional<Text> Exec::getLauncherProperty(const Text& key) {
  TESSFOLD_FRAME(kExecType, "getLauncherProperty");
  const Properties& properties = getLauncherProperties();
  const auto entry = properties.find(key);
  if (entry == properties.end()) return std::nullopt;
  return entry->second;
}

}  // namespace tessfold
