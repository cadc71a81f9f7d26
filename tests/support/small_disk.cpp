/*
 * Gives a test a disk that really runs full: a forked child mounts a small tmpfs and runs the body
 * there, and its exit code carries the result back.
 */
#include "support/small_disk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

namespace kvtest {

int on_small_disk(const std::string& folder, const std::string& size, const std::function<int()>& body) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    const std::string options = "size=" + size;
    // Mounts are made private first, or the tmpfs could spread to the host's namespace.
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      _exit(kNoSmallDisk);
    }
    _exit(body());
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

void fill_disk(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  // Whole pages first, then byte by byte into the last page.
  const std::array<char, 4096> page{};
  while (write(fd, page.data(), page.size()) == static_cast<ssize_t>(page.size())) {
  }
  // A page no longer fits whole, but single bytes may still do.
  while (write(fd, page.data(), 1) == 1) {
  }
  close(fd);
}

}  // namespace kvtest
