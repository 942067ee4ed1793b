#include "core/launch.h"

#include <chrono>
#include <exception>
#include <new>

#include "base/text.h"
#include "core/child.h"
#include "core/exec.h"

namespace tessfold {
namespace {

// The run that the terminate handler ends: std::terminate calls its handler
// without arguments, so this is the one place the run is looked up.
RunState* terminatingRun = nullptr;

[[noreturn]] void endWith(RunState& run, const Failure& failure) { Exec::exit(run, 998, &failure); }

// Turns whatever escaped into a failure and ends the run with 998.
[[noreturn]] void handleEscaped(RunState& run, std::exception_ptr escaped) {
  try {
    std::rethrow_exception(escaped);
  } catch (const Failure& failure) {
    endWith(run, failure);
  } catch (const std::bad_alloc&) {
    endWith(run, InternalFailure(u"Out of memory"));
  } catch (const std::exception& other) {
    endWith(run, InternalFailure(ascii(other.what())));
  } catch (...) {
    endWith(run, InternalFailure(u"Unknown failure"));
  }
}

[[noreturn]] void onTerminate() {
  RunState& run = *terminatingRun;
  std::exception_ptr escaped = std::current_exception();
  if (escaped) handleEscaped(run, escaped);
  endWith(run, InternalFailure(u"Terminated"));
}

}  // namespace

void installFailureHandler(RunState& run) {
  terminatingRun = &run;
  std::set_terminate(onTerminate);
  run.platform.system.installCrashHandler();
}

void launch(Platform& platform, const std::function<std::vector<std::u16string>()>& readArguments) {
  RunState run(platform);
  installFailureHandler(run);
  bool childAlive = false;
  // Held until the process ends: the child's input pipe closes only then.
  std::unique_ptr<Child> child;
  try {
    TESSFOLD_FRAME(kExecType, "main");
    Exec exec(run, readArguments());
    exec.recoverMissingFiles();
    child = startChild(platform.processes, exec.createProcessBuilder());
    // The answer of the wait is not used: only the alive test afterwards decides.
    child->waitUpTo(std::chrono::milliseconds(2000));
    childAlive = child->isAlive();
  } catch (...) {
    handleEscaped(run, std::current_exception());
  }
  Exec::exit(run, childAlive ? 0 : 9, nullptr);
}

}  // namespace tessfold
