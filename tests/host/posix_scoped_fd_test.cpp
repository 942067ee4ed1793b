// A descriptor owned by ScopedFd is closed exactly once, by its last owner.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/posix/posix_scoped_fd.h"

namespace tessfold::posix {
namespace {

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

int openNull() {
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  return fd;
}

TEST(ScopedFd, ClosesWhatItOwnsWhenItsLastOwnerGoes) {
  const int fd = openNull();
  {
    ScopedFd first(fd);
    ScopedFd second(std::move(first));
    EXPECT_FALSE(first.valid());
    ScopedFd third;
    third = std::move(second);
    EXPECT_EQ(third.get(), fd);
    EXPECT_TRUE(isOpen(fd)) << "a move closes nothing";
  }
  EXPECT_FALSE(isOpen(fd));
}

TEST(ScopedFd, AssignmentAndResetCloseTheFormerDescriptor) {
  const int former = openNull();
  const int taken = openNull();
  ScopedFd owner(former);
  owner = ScopedFd(taken);
  EXPECT_FALSE(isOpen(former));
  owner.reset();
  EXPECT_FALSE(isOpen(taken));
  EXPECT_FALSE(owner.valid());
}

TEST(ScopedFd, ReleaseGivesTheDescriptorUpOpen) {
  const int fd = openNull();
  {
    ScopedFd owner(fd);
    EXPECT_EQ(owner.release(), fd);
  }
  EXPECT_TRUE(isOpen(fd));
  ::close(fd);
}

}  // namespace
}  // namespace tessfold::posix
