// The Linux baseline of the launch benchmark: the least a launcher must do.
// It starts the program named by its first argument, with the arguments after
// it and its own environment, and waits for it to end.
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  pid_t child = 0;
  if (posix_spawn(&child, argv[1], nullptr, nullptr, argv + 1, environ) != 0) return 1;
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return 1;
  }
  return 9;
}
