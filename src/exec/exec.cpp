#include "exec/exec.h"

#include "exec/process_state.h"
#include "failure/report.h"
#include "platform/platform.h"
#include "text/text.h"

namespace tessfold {

Exec::Exec(std::vector<Text> args) : args_(std::move(args)) {
  TESSFOLD_FRAME(kExecType, "<init>");
  ProcessState& state = processState();
  // Only the key's presence counts: an empty level switches logging on too.
  state.logEnabled = getProperties().contains(u"com.quorvane.tessfold.log.level");
  state.setupVersion = kSetupVersion;
}

void Exec::log(std::optional<Text> line) { processState().messages.push_back(std::move(line)); }

void Exec::exit(int code, const Failure* failure) {
  System& system = platform().system;
  if (failure != nullptr) {
    // The report is only shown, never stored: an unpaired surrogate in a
    // message must not cost the reader the rest of it.
    system.writeStandardError(encodeUtf8Lenient(failureReport(*failure)));
  }
  if (code != 0 || processState().logEnabled) {
    system.writeStandardError("Could not start launcher (error='" + std::to_string(code) + "'!\r\n");
  }
  system.exitProcess(code);
  __builtin_unreachable();  // exitProcess does not return
}

}  // namespace tessfold
