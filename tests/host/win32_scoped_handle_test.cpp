// A handle owned by a scoped handle is closed exactly once, by its last
// owner.
#include <gtest/gtest.h>

#include <utility>

#include "platform/win32/win32_scoped_handle.h"

namespace tessfold::win32 {
namespace {

bool isOpen(HANDLE handle) {
  DWORD flags = 0;
  return GetHandleInformation(handle, &flags) != 0;
}

// Both ends of a new pipe.
std::pair<HANDLE, HANDLE> newPipe() {
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  EXPECT_TRUE(CreatePipe(&readEnd, &writeEnd, nullptr, 0));
  return {readEnd, writeEnd};
}

TEST(ScopedHandle, ClosesWhatItOwnsWhenItsLastOwnerGoes) {
  const auto [readEnd, writeEnd] = newPipe();
  {
    ScopedHandle first(readEnd);
    ScopedHandle second(std::move(first));
    EXPECT_FALSE(first.valid());
    ScopedHandle third;
    third = std::move(second);
    EXPECT_EQ(third.get(), readEnd);
    EXPECT_TRUE(isOpen(readEnd)) << "a move closes nothing";
  }
  EXPECT_FALSE(isOpen(readEnd));
  CloseHandle(writeEnd);
}

TEST(ScopedHandle, AssignmentAndResetCloseTheFormerHandle) {
  const auto [readEnd, writeEnd] = newPipe();
  ScopedHandle owner(readEnd);
  owner = ScopedHandle(writeEnd);
  EXPECT_FALSE(isOpen(readEnd));
  owner.reset();
  EXPECT_FALSE(isOpen(writeEnd));
  EXPECT_FALSE(owner.valid());
}

TEST(ScopedHandle, ReleaseGivesTheHandleUpOpen) {
  const auto [readEnd, writeEnd] = newPipe();
  {
    ScopedHandle owner(readEnd);
    EXPECT_EQ(owner.release(), readEnd);
  }
  EXPECT_TRUE(isOpen(readEnd));
  CloseHandle(readEnd);
  CloseHandle(writeEnd);
}

TEST(ScopedHandle, NullAndInvalidOwnNothing) {
  EXPECT_FALSE(ScopedHandle(nullptr).valid());
  EXPECT_FALSE(ScopedHandle(INVALID_HANDLE_VALUE).valid());
  EXPECT_FALSE(ScopedHandle().valid());
}

}  // namespace
}  // namespace tessfold::win32
