#include "exec/launch.h"

#include <chrono>
#include <exception>
#include <new>

#include "exec/exec.h"
#include "text/text.h"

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

void installFailureHandler() { std::set_terminate(onTerminate); }

void launch(const std::function<std::vector<std::u16string>()>& readArguments) {
  installFailureHandler();
  try {
    TESSFOLD_FRAME(kExecType, "main");
    Exec exec(readArguments());
    exec.recoverMissingFiles();
  } catch (...) {
    handleEscaped(std::current_exception());
  }
  // Launch steps not built yet end here as if the child had already ended.
  Exec::exit(9, nullptr);
}

}  // namespace tessfold
