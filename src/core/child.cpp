#include "core/child.h"
#include "base/text.h"
#include "core/exec.h"
#include "platform/command_line_text.h"

namespace tessfold {
namespace {

constexpr char kProcessBuilderType[] = "tessfold.ProcessBuilder";

}  // namespace

ChildDescription Exec::createProcessBuilder() {
  TESSFOLD_FRAME(kExecType, "createProcessBuilder");
  ChildDescription child;
  child.command = build();
  if (run_.logEnabled) child.outputFile = getLogDir().resolve(u"Launcher.log").text();
  for (auto& [name, value] : environment().all()) {
    child.environment.emplace(std::move(name), std::move(value));
  }
  prepareEnvironment(child.environment);
  child.workingFolder = getExecDir().text();
  // Logged only once the description is complete.
  for (const Text& element : child.command) log(element);
  return child;
}

void Exec::prepareEnvironment(std::map<Text, Text>& environment) {
  TESSFOLD_FRAME(kExecType, "prepareEnvironment");
  const std::optional<Path> home = getJavaHome();
  if (!home) throw MissingValueFailure();
  environment[u"JAVA_HOME"] = home->text();
  // Only a variable spelled exactly "Path" is extended; "PATH" is left alone.
  const auto path = environment.find(u"Path");
  if (path != environment.end() && !isBlank(path->second)) {
    path->second = getJreBin().text() + u";" + path->second;
  }
}

std::unique_ptr<Child> startChild(Processes& processes, const ChildDescription& description) {
  TESSFOLD_FRAME(kProcessBuilderType, "start");
  if (holdsNullCharacter(description.command)) throw IoFailure(u"invalid null character in command");
  try {
    return processes.start(description);
  } catch (const IoFailure& inner) {
    const Text program = description.command.empty() ? Text() : description.command.front();
    throw IoFailure(u"Cannot run program \"" + program + u"\" (in directory \"" + description.workingFolder +
                        u"\"): " + inner.message().value_or(u"null"),
                    inner);
  }
}

}  // namespace tessfold
