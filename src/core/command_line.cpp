#include "base/text.h"
#include "core/exec.h"

namespace tessfold {

namespace {
constexpr char16_t kMainClass[] = u"com.quorvane.velcard.main.Launcher";
}  // namespace

std::vector<Text> Exec::build() {
  TESSFOLD_FRAME(kExecType, "build");
  std::vector<Text> command;
  // The program path comes first: the runtime search behind it is also where
  // launch4j.ini is first read, so its failures surface here.
  command.push_back(getJreCommand().text());
  const std::vector<Text>& launcherArgs = getLauncherArgs();
  command.insert(command.end(), launcherArgs.begin(), launcherArgs.end());
  command.push_back(u"-Dcom.quorvane.tessfold.java.dir=" + getJavaDir().text());
  command.push_back(u"-Dcom.quorvane.tessfold.root=" + getRootDir().text());
  addProperty(command, kSetupVersionKey);
  command.push_back(u"-cp");
  command.push_back(getLauncherJar());
  command.push_back(kMainClass);
  command.insert(command.end(), args_.begin(), args_.end());
  return command;
}

void Exec::addProperty(std::vector<Text>& command, const Text& key) {
  TESSFOLD_FRAME(kExecType, "addProperty");
  const Properties& settings = getProperties();
  std::optional<Text> value;
  if (const auto entry = settings.find(key); entry != settings.end()) {
    value = entry->second;  // even an empty or blank one: it then suppresses the property
  } else if (key == kSetupVersionKey) {
    value = run_.setupVersion;
  }
  if (value && !isBlank(*value)) command.push_back(u"-D" + key + u"=" + *value);
}

}  // namespace tessfold
