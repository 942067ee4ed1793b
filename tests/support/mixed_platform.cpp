#include "mixed_platform.h"

namespace tessfold::testkit {

Platform mixedPlatform(Platform& base, const PlatformParts& own) {
  return Platform{own.files ? *own.files : base.files, own.environment ? *own.environment : base.environment,
                  own.processes ? *own.processes : base.processes, own.system ? *own.system : base.system};
}

}  // namespace tessfold::testkit
