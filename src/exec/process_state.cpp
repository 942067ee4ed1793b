#include "exec/process_state.h"

#include "platform/platform.h"

namespace tessfold {
namespace {
ProcessState state;
}  // namespace

ProcessState& processState() { return state; }

RunFolders runFolders() { return RunFolders(platform().environment, state.workingFolder); }

void resetProcessStateForTests() { state = ProcessState{}; }

}  // namespace tessfold
