#include "exec/process_state.h"

namespace tessfold {
namespace {
ProcessState state;
}  // namespace

ProcessState& processState() { return state; }

void resetProcessStateForTests() { state = ProcessState{}; }

}  // namespace tessfold
