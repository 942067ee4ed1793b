// A platform for tests on real folders: the host's file system, processes and
// system, with an environment whose executable and working folder lie in a
// fresh temporary folder, so that the launcher object finds its settings
// file there instead of beside the test program.
#pragma once

#include <gtest/gtest.h>

#include "exec/process_state.h"
#include "fake_platform.h"
#include "path/path.h"
#include "platform/platform.h"
#include "temp_folder.h"

namespace tessfold::testing {

class DiskPlatformTest : public ::testing::Test {
 protected:
  DiskPlatformTest() {
    environment.executable = temp.text() + u"\\app\\QuorvaneTessfold.exe";
    environment.working = temp.text();
    temp.write("app/QuorvaneTessfold.ini",
               "com.quorvane.tessfold.root=..\\inst\ncom.quorvane.tessfold.java.dir=..\\rt\n");
    installPlatform(platform);
    resetProcessStateForTests();
  }
  ~DiskPlatformTest() override {
    installPlatform(hostPlatform());
    resetProcessStateForTests();
  }

  TempFolder temp;
  FakeEnvironment environment;
  Platform platform{hostPlatform().files, environment, hostPlatform().processes, hostPlatform().system};
};

}  // namespace tessfold::testing
