// A platform made of another's parts with some put in place by the test: the
// host's disk with a fake environment, say, or the fake platform with a file
// system that fails in one way. Needs no GoogleTest.
#pragma once

#include "platform/platform.h"

namespace tessfold::testkit {

/// The parts a test puts in place; an empty one stays the base platform's.
struct PlatformParts {
  FileSystem* files = nullptr;
  Environment* environment = nullptr;
  Processes* processes = nullptr;
  System* system = nullptr;
};

/// `base` with the given parts in place of its own, for example
/// `mixedPlatform(hostPlatform(), {.environment = &environment})`.
Platform mixedPlatform(Platform& base, const PlatformParts& own);

}  // namespace tessfold::testkit
