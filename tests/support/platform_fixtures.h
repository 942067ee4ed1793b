// GoogleTest fixtures that build the platform of a test and one run over it.
#pragma once

#include <gtest/gtest.h>

#include "base/failure.h"
#include "core/run_state.h"
#include "fake_platform.h"
#include "mixed_platform.h"
#include "temp_folder.h"

namespace tessfold::testkit {

/// A test over the fake platform, with a run as at start.
class FakePlatformTest : public ::testing::Test {
 protected:
  /// Calls Exec::exit over `run` and returns the code it ended the process with.
  static int exitWith(RunState& run, int code, const Failure* failure);

  FakePlatform fake;
  FakeFileSystem& files = fake.files;
  FakeEnvironment& env = fake.environment;
  FakeSystem& system = fake.system;
  RunState run{fake.platform};
};

/// A test on real folders: the host's file system, processes and system, with
/// an environment whose executable and working folder lie in a fresh
/// temporary folder, so that the launcher object finds its settings file
/// there instead of beside the test program.
class DiskPlatformTest : public ::testing::Test {
 protected:
  DiskPlatformTest();

  TempFolder temp;
  FakeEnvironment environment;
  Platform platform = mixedPlatform(hostPlatform(), {.environment = &environment});
  RunState run{platform};
};

}  // namespace tessfold::testkit
