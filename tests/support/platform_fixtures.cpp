#include "platform_fixtures.h"

#include "core/exec.h"

namespace tessfold::testkit {

int FakePlatformTest::exitWith(RunState& run, int code, const Failure* failure) {
  try {
    Exec::exit(run, code, failure);
  } catch (const FakeExit& exit) {
    return exit.code;
  }
  ADD_FAILURE() << "exit returned";
  return -1;
}

DiskPlatformTest::DiskPlatformTest() {
  environment.executable = temp.text() + u"\\app\\QuorvaneTessfold.exe";
  environment.working = temp.text();
  temp.write("app/QuorvaneTessfold.ini",
             "com.quorvane.tessfold.root=..\\inst\ncom.quorvane.tessfold.java.dir=..\\rt\n");
}

}  // namespace tessfold::testkit
