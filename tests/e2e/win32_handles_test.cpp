// Under Wine, which honours the handle list of a process start as Windows
// does: the child gets the three standard handles meant for it and no other
// handle that the launcher could pass on.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>

#include "child_record.h"
#include "hostile_start.h"
#include "installation.h"

namespace tessfold::testkit {
namespace {

// A build tool or installer that starts the launcher with inheritance on and
// waits for the end of its own pipe: the launcher inherits the pipe's write
// end, and the application must not keep it open for as long as it runs.
TEST(Win32Handles, AnInheritedHandleOfTheLauncherDoesNotReachTheChild) {
  Installation installation;
  layOutRunnableInstallation(installation);
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  ASSERT_TRUE(CreatePipe(&readEnd, &writeEnd, &inheritable, 0));
  const std::string value = std::to_string(reinterpret_cast<std::uintptr_t>(writeEnd));
  installation.setVariable(u"TESSFOLD_PROBE_HANDLE", std::u16string(value.begin(), value.end()));

  const ProgramResult result = installation.run();  // with inheritance on
  CloseHandle(writeEnd);
  CloseHandle(readEnd);
  EXPECT_TRUE(endedWith(result, 9));
  const ChildRecord record = awaitChildRecord(installation.path("record.txt"));
  EXPECT_TRUE(record.complete);
  EXPECT_EQ(record.probeHandle, "closed");
  // The handles meant for the child did reach it.
  EXPECT_EQ(record.standardInput, "pipe");
}

}  // namespace
}  // namespace tessfold::testkit
