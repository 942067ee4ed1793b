#include "platform/platform.h"

namespace tessfold {
namespace {
Platform* installed = nullptr;
}  // namespace

Platform& platform() { return *installed; }

void installPlatform(Platform& current) { installed = &current; }

}  // namespace tessfold
