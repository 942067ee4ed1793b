#include "exec/launch.h"

#include <chrono>
#include <exception>
#include <new>

#include "exec/child_start.h"
#include "exec/exec.h"
#include "platform/platform.h"
#include "base/text.h"

namespace tessfold {
namespace {

[[noreturn]] void endWith(const Failure& failure) { Exec::exit(998, &failure); }

// Turns whatever escaped into a failure and ends the run with 998.
[[noreturn]] void handleEscaped(std::exception_ptr escaped) {
  try {
    std::rethrow_exception(escaped);
  } catch (const Failure& failure) {
    endWith(failure);
  } catch (const std::bad_alloc&) {
    endWith(InternalFailure(u"Out of memory"));
  } catch (const std::exception& other) {
    endWith(InternalFailure(ascii(other.what())));
  } catch (...) {
    endWith(InternalFailure(u"Unknown failure"));
  }
}

[[noreturn]] void onTerminate() {
  std::exception_ptr escaped = std::current_exception();
  if (escaped) handleEscaped(escaped);
  endWith(InternalFailure(u"Terminated"));
}

}  // namespace

void installFailureHandler() {
  std::set_terminate(onTerminate);
  platform().system.installCrashHandler();
}

void launch(const std::function<std::vector<std::u16string>()>& readArguments) {
  installFailureHandler();
  bool childAlive = false;
  // Held until the process ends: the child's input pipe closes only then.
  std::unique_ptr<Child> child;
  try {
    TESSFOLD_FRAME(kExecType, "main");
    Exec exec(readArguments());
    exec.recoverMissingFiles();
    child = startChild(exec.createProcessBuilder());
    // The answer of the wait is not used: only the alive test afterwards decides.
    child->waitUpTo(std::chrono::milliseconds(2000));
    childAlive = child->isAlive();
  } catch (...) {
    handleEscaped(std::current_exception());
  }
  Exec::exit(childAlive ? 0 : 9, nullptr);
}

}  // namespace tessfold
