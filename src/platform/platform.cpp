#include "platform/platform.h"

namespace tessfold {
namespace {
Platform* installed = nullptr;
}  // namespace

Platform& platform() {
  if (installed == nullptr) installed = &hostPlatform();
  return *installed;
}

void installPlatform(Platform& current) { installed = &current; }

}  // namespace tessfold
